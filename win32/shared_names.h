// Names that more than one program (or a test standing in for one) must spell the same.
#ifndef VELLUMORA_WIN32_SHARED_NAMES_H
#define VELLUMORA_WIN32_SHARED_NAMES_H

namespace vm::win32 {

// Held by the running wizard: a second wizard gives way to it, and the updater waits until it is
// gone. The installer script spells it too.
constexpr char kWizardMutex[] = "ziruzovadid";

// The wizard's main window class, found by the updater's tests and the wizard driver.
constexpr char kMainWindowClass[] = "kardelmainwindowclass";

// A window property the wizard sets on the progress bar it handed to a plug-in's ExportPostcard
// to ask the export to stop: the plug-in then ends early and writes nothing. A plug-in that does
// not look for it simply runs to its end.
constexpr char kStopExportProperty[] = "VellumoraStopExport";

}  // namespace vm::win32

#endif
