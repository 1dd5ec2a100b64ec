# sorvane_add_fuzzer(NAME <name> SOURCES <files...> [LIBS <libs...>])
#
# A libFuzzer target (clang only). Seeds live in fuzz/corpus/<name>/;
# tools/fuzz.sh runs every target for a bounded time.
function(sorvane_add_fuzzer)
    if(NOT SORVANE_FUZZ)
        return()
    endif()
    cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${F_NAME} ${F_SOURCES})
    set_target_properties(${F_NAME} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    set_property(GLOBAL APPEND PROPERTY SORVANE_FUZZERS ${F_NAME})
endfunction()
