; The Windows installer, sparkdrift-<version>-setup.exe, a 64-bit program for every user of the machine:
;   - sparkdrift.scr into the system folder (System32), where the display settings list screen savers;
;   - its uninstaller in Program Files\Sparkdrift, registered in Add/Remove Programs;
;   - on the last page (or with /CURRENT on the command line, for a silent /S run), Sparkdrift as the
;     current user's screen saver, the one it replaces kept for the uninstaller to put back.
; The uninstaller removes the program, the settings files it may have written (beside it, and the
; current user's), its registry entries, and puts the previous screen saver back if Sparkdrift is
; still the current one.
; makensis -DVERSION=1.2.3 -DCOMPANY=... -DCOPYRIGHT=... -DPROGRAM=sparkdrift.scr -DLICENSE=LICENSE
;          -DICON=sparkdrift.ico -DOUTPUT=setup.exe sparkdrift.nsi
; Any warning (an undefined name among them) fails the build.
!pragma warning error all

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include FileFunc.nsh
!include LogicLib.nsh
!include MUI2.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Sparkdrift"
!define DESKTOP_KEY "Control Panel\Desktop"
!define SAVER "$SYSDIR\sparkdrift.scr"

Name "Sparkdrift"
OutFile "${OUTPUT}"
InstallDir "$PROGRAMFILES64\Sparkdrift"
BrandingText "Sparkdrift ${VERSION}"
VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey ProductName "Sparkdrift"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey FileDescription "Sparkdrift screen saver setup"
VIAddVersionKey CompanyName "${COMPANY}"
VIAddVersionKey LegalCopyright "Copyright (c) ${COPYRIGHT}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Make Sparkdrift the current screen saver"
!define MUI_FINISHPAGE_RUN_FUNCTION MakeCurrentScreenSaver
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Tells running programs that the screen-saver setting changed: SPI_SETSCREENSAVEACTIVE with
; SPIF_UPDATEINIFILE | SPIF_SENDCHANGE.
!macro AnnounceScreenSaver active
  System::Call 'user32::SystemParametersInfoW(i 17, i ${active}, p 0, i 3)'
!macroend

Function .onInit
  SetRegView 64
FunctionEnd

Function MakeCurrentScreenSaver
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${If} $0 != "${SAVER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "PreviousScreenSaver" $0
  ${EndIf}
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "${SAVER}"
  !insertmacro AnnounceScreenSaver 1
FunctionEnd

Section "Sparkdrift"
  SetOutPath "$SYSDIR"
  File "/oname=sparkdrift.scr" "${PROGRAM}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Sparkdrift screen saver"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "${SAVER},0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  ${GetSize} "$SYSDIR" "/M=sparkdrift.scr /S=0K /G=0" $1 $2 $3
  IntOp $0 $0 + $1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0

  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/CURRENT" $1
  ${IfNot} ${Errors}
    Call MakeCurrentScreenSaver
  ${EndIf}
SectionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Uninstall"
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${If} $0 == "${SAVER}"
    ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "PreviousScreenSaver"
    ${If} $1 == ""
      DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
      !insertmacro AnnounceScreenSaver 0
    ${Else}
      WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" $1
      !insertmacro AnnounceScreenSaver 1
    ${EndIf}
  ${EndIf}

  Delete "${SAVER}"
  ; The settings: beside the program when an administrator's run could write there, else the user's.
  ; A save leaves its lock file beside the settings, and a killed save its copy.
  Delete "$SYSDIR\sparkdrift.ini"
  Delete "$SYSDIR\sparkdrift.ini.lock"
  Delete "$SYSDIR\sparkdrift.ini.saving*"
  SetShellVarContext current
  Delete "$APPDATA\Sparkdrift\sparkdrift.ini"
  Delete "$APPDATA\Sparkdrift\sparkdrift.ini.lock"
  Delete "$APPDATA\Sparkdrift\sparkdrift.ini.saving*"
  RMDir "$APPDATA\Sparkdrift"

  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
