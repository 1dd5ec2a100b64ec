@echo off
rem Offers "Print Directory Listing" on folders in Explorer, for the current
rem user only: it starts sorvane.exe from this folder on the folder chosen.
rem The names are expanded late, so that folder names with "&" or
rem parentheses in them stay whole.
setlocal DisableDelayedExpansion
set "program=%~dp0sorvane.exe"
set "key=HKCU\Software\Classes\Directory\shell\Sorvane"
setlocal EnableDelayedExpansion
if not exist "!program!" goto missing
reg add "!key!" /ve /d "Print Directory Listing" /f >nul
if errorlevel 1 exit /b 1
reg add "!key!\command" /ve /d "\"!program!\" \"%%1\"" /f >nul
if errorlevel 1 exit /b 1
echo "Print Directory Listing" now starts "!program!"
exit /b 0
:missing
echo There is no "!program!"
exit /b 1
