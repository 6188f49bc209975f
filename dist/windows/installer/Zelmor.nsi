; The installer of both screen savers for 64-bit Windows, for all users:
; Zelmor.scr and TheZelmor.scr go into System32, where Windows' screen-saver
; settings list them, the licence, the user's guide and the uninstaller into
; Program Files\Zelmor, a link to each settings dialog into the Start menu
; and an entry into the installed programs. It can make one of the two the
; user's screen saver.
;
; Built by the Windows build (target ZelmorSetup), which defines VERSION
; (three numbers), ZELMOR_SCR, THEZELMOR_SCR, LICENSE_FILE (with CRLF line
; ends), GUIDE_FILE (the user's guide, which the programs' links open from
; the folder InstallLocation names), ICON_FILE,
; WIZARD_BITMAP (164 x 314, beside the welcome and finish pages) and OUTFILE.
;
; Switches besides NSIS' own (/S silent, /D=FOLDER):
;   /SCREENSAVER=Zelmor or /SCREENSAVER=TheZelmor  makes it the screen saver
;   /SCREENSAVER=none                              leaves it as it is
; and of the uninstaller:
;   /REMOVESETTINGS  removes the user's settings files as well

Unicode true
Target amd64-unicode
RequestExecutionLevel admin
ManifestDPIAware true
SetCompressor /SOLID lzma

!define PRODUCT "Zelmor and TheZelmor"
!define PUBLISHER "The Zelmor authors"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zelmor"
!define DESKTOP_KEY "Control Panel\Desktop"
; Where the installer remembers, for the uninstaller, how the user's screen
; saver was before it chose one of these.
!define USER_KEY "Software\Zelmor\Setup"
!define MENU_FOLDER "$SMPROGRAMS\Zelmor"
!define SPI_SETSCREENSAVEACTIVE 17
!define SPIF_UPDATE_AND_SEND 3

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Zelmor"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} screen savers setup"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (c) 2026 the Zelmor authors, MIT licence"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh
!include Sections.nsh

!define MUI_ICON "${ICON_FILE}"
!define MUI_UNICON "${ICON_FILE}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD_BITMAP}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
; Nothing to choose takes room.
SpaceTexts none

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE_FILE}"
Page custom ScreenSaverPage ScreenSaverPageLeave
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "Zelmor and TheZelmor have been installed. Choose them in Windows' \
  screen-saver settings; their own settings are in the Start menu, under Zelmor."
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_COMPONENTSPAGE_TEXT_TOP "Both screen savers will be removed. Your settings \
  stay for a later install unless you tick them too."
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; The program chosen as the screen saver, Zelmor or TheZelmor; empty for none.
Var ScreenSaver
Var NoneButton
Var ZelmorButton
Var TheZelmorButton

; Installing into System32 and writing HKLM takes an administrator.
!macro RequireAdministrator
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    MessageBox MB_OK|MB_ICONSTOP "Administrator rights are needed to install or remove ${PRODUCT}." /SD IDOK
    SetErrorLevel 740
    Quit
  ${EndIf}
!macroend

; The value of /NAME= on the command line into OUT; the error flag is set
; when it is absent.
!macro GetSwitch NAME OUT
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/${NAME}" ${OUT}
!macroend

Function .onInit
  !insertmacro RequireAdministrator
  SetRegView 64
  StrCpy $ScreenSaver ""
  !insertmacro GetSwitch "SCREENSAVER=" $0
  ${IfNot} ${Errors}
    ${If} $0 == "Zelmor"
      StrCpy $ScreenSaver "Zelmor"
    ${ElseIf} $0 == "TheZelmor"
      StrCpy $ScreenSaver "TheZelmor"
    ${ElseIf} $0 != "none"
      MessageBox MB_OK|MB_ICONSTOP "/SCREENSAVER= takes Zelmor, TheZelmor or none." /SD IDOK
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

Function ScreenSaverPage
  !insertmacro MUI_HEADER_TEXT "Screen saver" "Choose whether one of them becomes your screen saver."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 24u "Both screen savers will be listed in Windows' screen-saver settings. \
    You can also make one of them your screen saver now."
  Pop $0
  ${NSD_CreateRadioButton} 10u 34u 100% 12u "&Keep my current screen saver"
  Pop $NoneButton
  ${NSD_CreateRadioButton} 10u 50u 100% 12u "Use &Zelmor"
  Pop $ZelmorButton
  ${NSD_CreateRadioButton} 10u 66u 100% 12u "Use &TheZelmor"
  Pop $TheZelmorButton
  ${If} $ScreenSaver == "Zelmor"
    ${NSD_Check} $ZelmorButton
  ${ElseIf} $ScreenSaver == "TheZelmor"
    ${NSD_Check} $TheZelmorButton
  ${Else}
    ${NSD_Check} $NoneButton
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function ScreenSaverPageLeave
  StrCpy $ScreenSaver ""
  ${NSD_GetState} $ZelmorButton $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $ScreenSaver "Zelmor"
  ${EndIf}
  ${NSD_GetState} $TheZelmorButton $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $ScreenSaver "TheZelmor"
  ${EndIf}
FunctionEnd

; Size in KB of the installed files, for the installed programs' list.
Function InstalledSize
  ${GetSize} "$SYSDIR" "/M=Zelmor.scr /S=0K /G=0" $0 $1 $2
  ${GetSize} "$SYSDIR" "/M=TheZelmor.scr /S=0K /G=0" $1 $2 $3
  IntOp $0 $0 + $1
  ${GetSize} "$INSTDIR" "/S=0K" $1 $2 $3
  IntOp $0 $0 + $1
  Push $0
FunctionEnd

Section "-Install"
  SetShellVarContext all
  ; A 64-bit installer sees the real System32 as $SYSDIR.
  SetOutPath "$SYSDIR"
  File "${ZELMOR_SCR}"
  File "${THEZELMOR_SCR}"

  SetOutPath "$INSTDIR"
  File "/oname=LICENSE.txt" "${LICENSE_FILE}"
  File "/oname=guide.html" "${GUIDE_FILE}"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateDirectory "${MENU_FOLDER}"
  CreateShortcut "${MENU_FOLDER}\Zelmor settings.lnk" "$SYSDIR\Zelmor.scr" "/c" \
    "$SYSDIR\Zelmor.scr" 0 SW_SHOWNORMAL "" "Zelmor screen saver settings"
  CreateShortcut "${MENU_FOLDER}\TheZelmor settings.lnk" "$SYSDIR\TheZelmor.scr" "/c" \
    "$SYSDIR\TheZelmor.scr" 0 SW_SHOWNORMAL "" "TheZelmor screen saver settings"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} screen savers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$SYSDIR\Zelmor.scr,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  Call InstalledSize
  Pop $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0

  ${If} $ScreenSaver != ""
    Call UseScreenSaver
  ${EndIf}
SectionEnd

; Makes $ScreenSaver the user's screen saver and switches screen savers on.
; The first time it remembers whether they were on ("" when the value was
; absent), for the uninstaller to put back.
Function UseScreenSaver
  ClearErrors
  ReadRegStr $0 HKCU "${USER_KEY}" "FormerScreenSaveActive"
  ${If} ${Errors}
    ClearErrors
    ReadRegStr $0 HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
    WriteRegStr HKCU "${USER_KEY}" "FormerScreenSaveActive" $0
  ${EndIf}
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$SYSDIR\$ScreenSaver.scr"
  WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
  System::Call "user32::SystemParametersInfoW(i ${SPI_SETSCREENSAVEACTIVE}, i 1, p 0, \
    i ${SPIF_UPDATE_AND_SEND})"
FunctionEnd

; The uninstaller.

Section "un.${PRODUCT}" UnProgramsSection
  SectionIn RO
  SetShellVarContext all
  Call un.ForgetScreenSaver
  DeleteRegKey HKCU "${USER_KEY}"
  DeleteRegKey /ifempty HKCU "Software\Zelmor"
  Delete /REBOOTOK "$SYSDIR\Zelmor.scr"
  Delete /REBOOTOK "$SYSDIR\TheZelmor.scr"
  Delete "${MENU_FOLDER}\Zelmor settings.lnk"
  Delete "${MENU_FOLDER}\TheZelmor settings.lnk"
  RMDir "${MENU_FOLDER}"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\guide.html"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

Section /o "un.Your settings files" UnSettingsSection
  SetShellVarContext current
  Delete "$APPDATA\Zelmor\zelmor.ini"
  RMDir "$APPDATA\Zelmor"
  Delete "$APPDATA\TheZelmor\TheZelmor.ini"
  RMDir "$APPDATA\TheZelmor"
SectionEnd

Function un.onInit
  !insertmacro RequireAdministrator
  SetRegView 64
  !insertmacro GetSwitch "REMOVESETTINGS" $0
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${UnSettingsSection}
  ${EndIf}
FunctionEnd

; The long form of the path on top of the stack (Windows' settings may
; write the short one), or the path itself when it names nothing.
Function un.LongPath
  Exch $0
  System::Call "kernel32::GetLongPathNameW(w r0, w .r1, i ${NSIS_MAX_STRLEN}) i .r2"
  ${If} $2 > 0
    StrCpy $0 $1
  ${EndIf}
  Exch $0
FunctionEnd

; The user's screen saver goes when it is one of these two, before their
; files go.
Function un.ForgetScreenSaver
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${If} $0 == ""
    Return
  ${EndIf}
  Push $0
  Call un.LongPath
  Pop $0
  ${If} $0 == "$SYSDIR\Zelmor.scr"
  ${OrIf} $0 == "$SYSDIR\TheZelmor.scr"
    DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    Call un.RestoreScreenSaveActive
  ${EndIf}
FunctionEnd

; Screen savers on or off as before the installer switched them on: the
; value goes when there was none.
Function un.RestoreScreenSaveActive
  ClearErrors
  ReadRegStr $0 HKCU "${USER_KEY}" "FormerScreenSaveActive"
  ${If} ${Errors}
    Return
  ${ElseIf} $0 == ""
    DeleteRegValue HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
  ${Else}
    WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" $0
  ${EndIf}
FunctionEnd
