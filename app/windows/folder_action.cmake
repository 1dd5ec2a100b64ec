# The Explorer folder action, in one place for install.cmd, uninstall.cmd,
# the installer and the tests: the key under HKEY_CURRENT_USER, the menu
# entry's text, and the command Explorer runs, in which PROGRAM stands for
# the full path of sorvane.exe and Explorer puts the chosen folder for %1.
# The shell reads "%" in the command as the start of a placeholder (%1, %L,
# %V, %*, ...) and "%%" as one "%": each "%" of the program's path is
# doubled where PROGRAM is put in.
set(SORVANE_FOLDER_ACTION_KEY "Software\\Classes\\Directory\\shell\\Sorvane")
set(SORVANE_FOLDER_ACTION_NAME "Print Directory Listing")
set(SORVANE_FOLDER_ACTION_COMMAND "\"PROGRAM\" \"%1\"")

# The key and the command as JScript strings (install.js): backslashes and
# quotes escaped; install.js puts the program in for PROGRAM.
string(REPLACE "\\" "\\\\" SORVANE_FOLDER_ACTION_KEY_JS "${SORVANE_FOLDER_ACTION_KEY}")
string(REPLACE "\\" "\\\\" command "${SORVANE_FOLDER_ACTION_COMMAND}")
string(REPLACE "\"" "\\\"" SORVANE_FOLDER_ACTION_COMMAND_JS "${command}")
# The same in an NSIS string in single quotes: "$" doubled, the program from
# the variable $R0 (the installed sorvane.exe with each "%" doubled).
string(REPLACE "$" "$$" command "${SORVANE_FOLDER_ACTION_COMMAND}")
string(REPLACE "PROGRAM" "$R0" SORVANE_FOLDER_ACTION_COMMAND_NSIS "${command}")
unset(command)
