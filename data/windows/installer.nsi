; The installer of Korimbe for 64-bit Windows. scripts/package-windows
; gives VERSION, STAGE (the folder of the files to install) and OUTFILE.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestSupportedOS Win10
; Drawn for the system's scale, not stretched blurred above 100 %.
ManifestDPIAware true

!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Korimbe"
; "Open with" for .txt: the program registered by its file name for every
; user, and offered in .txt's list, which keeps the user's default opener.
!define APP "Software\Classes\Applications\korimbe.exe"
!define OPENWITH "Software\Classes\.txt\OpenWithList\korimbe.exe"
; The shell's notice that file associations changed (SHCNE_ASSOCCHANGED).
!define ASSOC_CHANGED "shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)"

Name "Korimbe ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Korimbe"
InstallDirRegKey HKLM "${KEY}" "InstallLocation"
ShowInstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The Start-menu entry is every user's, as the installation is.
Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Korimbe"
  SetOutPath "$INSTDIR"
  ; A reinstall replaces the defaults, which were left read-only.
  SetFileAttributes "$INSTDIR\korim1.ini" NORMAL
  SetFileAttributes "$INSTDIR\korim2.ini" NORMAL
  SetFileAttributes "$INSTDIR\korim3.ini" NORMAL
  File "${STAGE}\korimbe.exe"
  File "${STAGE}\korimbe-cli.exe"
  File "${STAGE}\korim1.ini"
  File "${STAGE}\korim2.ini"
  File "${STAGE}\korim3.ini"
  File "${STAGE}\README.txt"
  ; The defaults beside the program are read-only: an installed copy keeps
  ; each user's settings in %APPDATA%\Korimbe\, even where it could write here.
  SetFileAttributes "$INSTDIR\korim1.ini" READONLY
  SetFileAttributes "$INSTDIR\korim2.ini" READONLY
  SetFileAttributes "$INSTDIR\korim3.ini" READONLY
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${KEY}" "DisplayName" "Korimbe"
  WriteRegStr HKLM "${KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${KEY}" "Publisher" "Korimbe developers"
  WriteRegStr HKLM "${KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKLM "${KEY}" "DisplayIcon" "$INSTDIR\korimbe.exe"
  WriteRegDWORD HKLM "${KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${KEY}" "NoRepair" 1

  CreateShortCut "$SMPROGRAMS\Korimbe.lnk" "$INSTDIR\korimbe.exe" "" "$INSTDIR\korimbe.exe" 0

  WriteRegStr HKLM "${APP}" "FriendlyAppName" "Korimbe"
  WriteRegStr HKLM "${APP}\SupportedTypes" ".txt" ""
  WriteRegStr HKLM "${APP}\DefaultIcon" "" "$INSTDIR\korimbe.exe,0"
  WriteRegStr HKLM "${APP}\shell\open\command" "" '"$INSTDIR\korimbe.exe" "%1"'
  WriteRegStr HKLM "${OPENWITH}" "" ""
  System::Call '${ASSOC_CHANGED}'
SectionEnd

; Only what was installed goes; each user's settings in %APPDATA%\Korimbe\
; stay.
Section "Uninstall"
  SetFileAttributes "$INSTDIR\korim1.ini" NORMAL
  SetFileAttributes "$INSTDIR\korim2.ini" NORMAL
  SetFileAttributes "$INSTDIR\korim3.ini" NORMAL
  Delete "$SMPROGRAMS\Korimbe.lnk"
  ; Only our own keys: .txt itself and its default opener are the user's.
  DeleteRegKey HKLM "${OPENWITH}"
  DeleteRegKey HKLM "${APP}"
  System::Call '${ASSOC_CHANGED}'
  Delete "$INSTDIR\korimbe.exe"
  Delete "$INSTDIR\korimbe-cli.exe"
  Delete "$INSTDIR\korim1.ini"
  Delete "$INSTDIR\korim2.ini"
  Delete "$INSTDIR\korim3.ini"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${KEY}"
SectionEnd
