# The Explorer folder action, in one place for install.cmd, uninstall.cmd,
# the installer and the tests: the key under HKEY_CURRENT_USER, the menu
# entry's text, and the command Explorer runs, in which PROGRAM stands for
# the full path of sorvane.exe and Explorer puts the chosen folder for %1.
set(SORVANE_FOLDER_ACTION_KEY "Software\\Classes\\Directory\\shell\\Sorvane")
set(SORVANE_FOLDER_ACTION_NAME "Print Directory Listing")
set(SORVANE_FOLDER_ACTION_COMMAND "\"PROGRAM\" \"%1\"")

# The command as cmd writes it with reg add /d: quotes escaped for reg,
# "%" doubled for the batch file, the program path from the variable
# "program" (delayed expansion).
string(REPLACE "\"" "\\\"" command "${SORVANE_FOLDER_ACTION_COMMAND}")
string(REPLACE "%" "%%" command "${command}")
string(REPLACE "PROGRAM" "!program!" SORVANE_FOLDER_ACTION_COMMAND_CMD "${command}")
# The same in an NSIS string in single quotes: "$" doubled, the program in
# the installation folder.
string(REPLACE "$" "$$" command "${SORVANE_FOLDER_ACTION_COMMAND}")
string(REPLACE "PROGRAM" "$INSTDIR\\sorvane.exe" SORVANE_FOLDER_ACTION_COMMAND_NSIS "${command}")
unset(command)
