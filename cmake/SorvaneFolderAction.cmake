# The Explorer folder action of the Windows program, in one place for every
# way it is installed (install.cmd and uninstall.cmd of the program folder,
# an installer): "Print Directory Listing" on every folder, for the user alone
# (no administrator rights).
#
#   SORVANE_FOLDER_ACTION_ROOT, SORVANE_FOLDER_ACTION_SUBKEY   the verb's key
#   SORVANE_FOLDER_ACTION_KEY                                  both, as reg.exe names it
#   SORVANE_FOLDER_ACTION_TITLE                                its default value, the menu entry
#   SORVANE_FOLDER_ACTION_COMMAND                              the default value of its
#                                                              "command" subkey, with {program}
#                                                              for the full path of sorvane.exe
#
# The shell puts the folder in for "%1" and starts the command without a
# command interpreter: in double quotes the folder reaches the program whole
# as its one argument, whatever it holds (blanks, "&", "%", "^", "!", letters
# of any language; Windows names hold no double quote). Written into the
# registry as a plain string (REG_SZ), so that "%" in a path is never taken
# for a variable.
set(SORVANE_FOLDER_ACTION_ROOT "HKCU")
set(SORVANE_FOLDER_ACTION_SUBKEY "Software\\Classes\\Directory\\shell\\Sorvane")
set(SORVANE_FOLDER_ACTION_KEY "${SORVANE_FOLDER_ACTION_ROOT}\\${SORVANE_FOLDER_ACTION_SUBKEY}")
set(SORVANE_FOLDER_ACTION_TITLE "Print Directory Listing")
set(SORVANE_FOLDER_ACTION_COMMAND "\"{program}\" \"%1\"")

# install.cmd and uninstall.cmd from their templates, into FOLDER. In
# install.cmd the command stands in a reg.exe argument of a batch file: its
# double quotes escaped for reg.exe, its "%" doubled for the batch file, the
# program's path expanded late (!program!).
function(sorvane_folder_action_scripts folder)
    string(REPLACE "\"" "\\\"" command "${SORVANE_FOLDER_ACTION_COMMAND}")
    string(REPLACE "%" "%%" command "${command}")
    string(REPLACE "{program}" "!program!" command "${command}")
    set(SORVANE_FOLDER_ACTION_BATCH_COMMAND "${command}")
    foreach(script install.cmd uninstall.cmd)
        configure_file(${CMAKE_SOURCE_DIR}/app/windows/${script}.in ${folder}/${script}
                       @ONLY NEWLINE_STYLE CRLF)
    endforeach()
endfunction()
