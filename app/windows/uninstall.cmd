@echo off
rem Takes "Print Directory Listing" off the folders again (install.cmd put it
rem there). The program folder itself stays: delete it to remove Sorvane.
reg delete "HKCU\Software\Classes\Directory\shell\Sorvane" /f >nul 2>&1
echo "Print Directory Listing" is no longer offered on folders
