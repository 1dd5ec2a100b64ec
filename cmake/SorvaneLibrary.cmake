# sorvane_library(<name> [QT] SOURCES <files...> [POSIX <files...>] [WIN <files...>]
#                 [LIBS <libraries...>])
#
# One folder's library. It links only what lies below it in the house (app
# above engine, settings, viewer and chooser, platform below them; within the
# interpreter its command loop above its rooms), so a call that goes up fails
# to link. POSIX and WIN are the operating system's variants of the folder's
# files. A QT library gets Qt Widgets and Qt's code generator; every other one
# is plain C++, and is checked to stay so (cmake/SorvaneCore.cmake).
function(sorvane_library name)
    cmake_parse_arguments(L "QT" "" "SOURCES;POSIX;WIN;LIBS" ${ARGN})
    add_library(${name} STATIC ${L_SOURCES})
    if(WIN32)
        target_sources(${name} PRIVATE ${L_WIN})
    else()
        target_sources(${name} PRIVATE ${L_POSIX})
    endif()
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${L_LIBS})
    if(L_QT)
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
        target_link_libraries(${name} PUBLIC Qt6::Widgets)
    else()
        set_property(GLOBAL APPEND PROPERTY SORVANE_QT_FREE_TARGETS ${name})
    endif()
endfunction()
