// Resource numbers of the settings application, Options.exe.
#pragma once

namespace zemrick {

// Dialogs.
constexpr unsigned kDialogGeneral = 129;
// Numbers need to differ only within one resource type, as the table looks up type and number
// together.
constexpr unsigned kDialogTouch = 130;
constexpr unsigned kDialogAbout = 133;
constexpr unsigned kDialogAltTab = 140;
constexpr unsigned kDialogFileBrowse = 142;
constexpr unsigned kDialogHideTitle = 144;
constexpr unsigned kDialogInstalledApps = 145;

// Menu bars.
constexpr unsigned kMenuBarSheet = 132;
constexpr unsigned kMenuBarAbout = 137;
constexpr unsigned kMenuBarOkCancel = 143;

// Strings.
constexpr unsigned kStringTools = 32773;
constexpr unsigned kStringCancel = 32778;
constexpr unsigned kStringOk = 32793;

// Commands.
constexpr unsigned kCommandSaveAndExit = 32774;
constexpr unsigned kCommandCancel = 32776;
constexpr unsigned kCommandAbout = 32780;
constexpr unsigned kCommandOk = 32796;
// The OK/Cancel bar sends this number, while the sheet's and the About box's Cancel send
// kCommandCancel; a handler for one does not hear the other.
constexpr unsigned kCommandDialogCancel = 32797;

// General page (dialog 129).
constexpr unsigned kIdStartStop = 1025;
constexpr unsigned kIdHandLabel = 1033;
constexpr unsigned kIdHand = 1023;
constexpr unsigned kIdAreaLabel = 1034;
constexpr unsigned kIdArea = 1024;

// About box (dialog 133).
constexpr unsigned kIdVersion = 1013;
constexpr unsigned kIdHomeLabel = 1016;
constexpr unsigned kIdSupportLabel = 1017;
constexpr unsigned kIdHome = 1018;
constexpr unsigned kIdSupport = 1019;

// Touch page (dialog 130) and Alt-Tab page (dialog 140).
constexpr unsigned kIdList = 1024;
// Shares 1025 with kIdAdd and kIdStartStop. Control numbers must be unique only within one dialog,
// and each of these stands in a different template.
constexpr unsigned kIdBrowseApp = 1025;
constexpr unsigned kIdAddApp = 1033;
constexpr unsigned kIdAdd = 1025;
constexpr unsigned kIdRemove = 1026;
constexpr unsigned kIdRemoveAll = 1027;
// The two choices are the radio buttons of both pages; their numbers also serve kIdHand and, for
// the second, nothing else on the same page.
constexpr unsigned kIdFirstChoice = 1022;
constexpr unsigned kIdSecondChoice = 1023;
constexpr unsigned kIdListLabel = 1032;

// File browser (dialog 142), hide-title dialog (144), installed-programs picker (145).
constexpr unsigned kIdFileTree = 1026;
// Equal to kIdRemoveAll, which belongs to other dialogs.
constexpr unsigned kIdHideTitleEdit = 1027;
constexpr unsigned kIdHideTitlePrompt = 1028;
constexpr unsigned kIdInstalledList = 1031;

}  // namespace zemrick
