# Writes the installer's list of files (included by sorvane.nsi): for the
# installation a File line for each file of the staged program folder, and
# for the uninstaller a Delete line for each and an RMDir for each folder,
# deepest first, so that it removes exactly what was installed.
#
# The programs and libraries are stripped of their debugging information
# first (STRIP), which makes the installer a third of the size.
#
#   cmake -DSTAGE=<folder> -DOUTPUT=<files.nsh> [-DSTRIP=<strip>] -P installer_files.cmake
file(GLOB_RECURSE files RELATIVE "${STAGE}" "${STAGE}/*")
list(SORT files)
if(STRIP)
    foreach(file IN LISTS files)
        if(file MATCHES "\\.(exe|dll)$")
            execute_process(COMMAND "${STRIP}" --strip-debug "${STAGE}/${file}" RESULT_VARIABLE result)
            if(NOT result EQUAL 0)
                message(FATAL_ERROR "${STRIP} failed on ${file}")
            endif()
        endif()
    endforeach()
endif()
set(install "")
set(uninstall "")
set(folders "")
foreach(file IN LISTS files)
    get_filename_component(folder "${file}" DIRECTORY)
    string(REPLACE "/" "\\" windows_file "${file}")
    string(REPLACE "/" "\\" windows_folder "${folder}")
    if(folder STREQUAL "")
        string(APPEND install "    SetOutPath \"$INSTDIR\"\n")
    else()
        string(APPEND install "    SetOutPath \"$INSTDIR\\${windows_folder}\"\n")
        # The folder and the folders above it.
        while(NOT folder STREQUAL "")
            string(REPLACE "/" "\\" windows_folder "${folder}")
            list(APPEND folders "${windows_folder}")
            get_filename_component(folder "${folder}" DIRECTORY)
        endwhile()
    endif()
    string(APPEND install "    File \"${STAGE}/${file}\"\n")
    string(APPEND uninstall "    Delete \"$INSTDIR\\${windows_file}\"\n")
endforeach()
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
    string(APPEND uninstall "    RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
file(WRITE "${OUTPUT}" "!ifdef UNINSTALL\n${uninstall}!else\n${install}    SetOutPath \"$INSTDIR\"\n!endif\n")
