// The six exports. The dialog, the processor and the counters come with their own work; until then
// the edit dialog ends as a Cancel with the result cells holding the script it was given, the control
// export reports that nothing was processed and the count answers -1.
#include "libs/xvd_xvsdlg/XvdXvsDll.h"

#include "libs/xvd_xvsdlg/XvsLibraryFrame.h"

// C linkage keeps the export names unmangled, and default visibility keeps them exported when the
// library is built with hidden symbols.
#define XVD_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The code is stored in any case, but an unrecognised one leaves the dialog's previous header in
// place.
void StoreLanguage(CScriptEditDlg& dlg, std::int32_t languageCode)
{
    dlg.languageCode = languageCode;
    if (const char* header = XvsHeaderOf(languageCode)) {
        dlg.header = header;
    }
}

// Every result other than kCancel counts as OK.
std::int32_t EndRun(std::int32_t result)
{
    return result == CScriptEditDlg::kCancel ? kXvsDialogCancel : kXvsDialogOk;
}

// Counts bytes without the terminating zero.
std::int32_t Length(const std::string& s)
{
    return static_cast<std::int32_t>(s.size());
}

} // namespace

// The frame is built on first use and shared by the exports, so what one call stores in the dialog
// is still there for the next, such as a GetDlgData after an OpenDlg.
XvsLibraryFrame& XvsFrame()
{
    static XvsLibraryFrame frame;
    return frame;
}

const char* XvsHeaderOf(std::int32_t languageCode)
{
    switch (languageCode) {
    case kXvsLanguageKana:
        return "XV#J";
    case kXvsLanguageKorean:
        return "XV#K";
    case kXvsLanguageRomaji:
        return "XV#G";
    case kXvsLanguageChinese:
        return "XV#C";
    default:
        return nullptr;
    }
}

// The pointer refers to a member of the static frame, so the caller must not free it.
XVD_EXPORT void* XvdXvsDll_GetDlgObj()
{
    return &XvsFrame().dialog;
}

// Each output may be null and is then skipped. The returned strings point into the dialog's own
// std::string storage, so a later change to the script or path can invalidate them.
XVD_EXPORT void XvdXvsDll_GetDlgData(std::int32_t* unchanged, const char** text, const char** path,
                                     std::int32_t* voiceIndex, std::int32_t* volume, std::int32_t* limits)
{
    const CScriptEditDlg& dlg = XvsFrame().dialog;
    if (unchanged) {
        *unchanged = dlg.unchanged;
    }
    if (text) {
        *text = dlg.GetScript().c_str();
    }
    if (path) {
        *path = dlg.filePath.c_str();
    }
    if (voiceIndex) {
        *voiceIndex = dlg.voiceIndex;
    }
    if (volume) {
        *volume = dlg.volume;
    }
    if (limits) {
        *limits = dlg.limits;
    }
}

// Loads the dialog from the arguments, runs it modally and returns only OK or Cancel; the edited
// values are fetched afterwards through GetDlgData.
XVD_EXPORT std::int32_t XvdXvsDll_OpenDlg(std::int32_t unchanged, const char* text, const char* path,
                                          const char* emulatorPath, std::int32_t volume,
                                          std::int32_t languageCode, std::int32_t imeOpen)
{
    CScriptEditDlg& dlg = XvsFrame().dialog;
    StoreLanguage(dlg, languageCode);
    dlg.saveOnClose = languageCode == kXvsLanguageChinese;
    // The constant equals kXvsKindZu5 combined with kXvsExtendedSyntax, so kana (0x2000000) gives
    // 0x52100000.
    dlg.modeWord = static_cast<std::uint32_t>(languageCode) | 0x50100000u;
    dlg.unchanged = unchanged;
    // Null strings become empty ones, since a std::string must not be built from a null pointer.
    dlg.SetScript(text ? text : "");
    dlg.filePath = path ? path : "";
    dlg.volume = volume;
    dlg.imeOpen = imeOpen;
    dlg.emulatorPath = emulatorPath ? emulatorPath : "";
    dlg.title = "Script Edit Dialog";
    return EndRun(dlg.DoModal());
}

XVD_EXPORT std::int32_t XvdXvsDll_CtrlScriptEditDlg(XvsScriptRecord* record, const void* voiceData,
                                                    std::int32_t voiceDataSize, const char* emulatorPath,
                                                    std::int32_t deviceType, std::int32_t generation)
{
    if (!record) {
        return kXvsDialogCancel;
    }
    CScriptEditDlg& dlg = XvsFrame().dialog;
    StoreLanguage(dlg, record->languageCode);
    std::uint32_t mode = static_cast<std::uint32_t>(record->languageCode) | kXvsExtendedSyntax;
    // Generation picks the kind bits: for Korean (0x3000000), 5 gives 0x53100000, 7 gives
    // 0x73100000 and any other value leaves 0x03100000.
    if (generation == 5) {
        mode |= kXvsKindZu5;
    } else if (generation == 7) {
        mode |= kXvsKindTq7;
    }
    dlg.modeWord = mode;
    dlg.unchanged = 1;
    dlg.SetScript(record->scriptText ? record->scriptText : "");
    dlg.filePath = record->filePath ? record->filePath : "";
    dlg.emulatorPath = emulatorPath ? emulatorPath : "";
    // Only the pointer and size are stored here, with no copy, so the voice data has to stay alive
    // while the dialog uses it.
    dlg.voiceData = voiceData;
    dlg.voiceDataSize = voiceDataSize;
    dlg.hostMode = true;
    // Only the low byte counts: 0x105 is stored as 5.
    dlg.deviceType = deviceType & 0xFF;
    dlg.name = record->name ? record->name : "";
    dlg.title = "XV-Script Edit";
    dlg.volume = 100;
    // The result cells are filled after the run, because editing may reallocate the strings and
    // leave earlier pointers dangling.
    const std::int32_t result = dlg.DoModal();
    // Whatever the outcome, the result cells describe the dialog's script, name and path.
    record->resultText = dlg.GetScript().c_str();
    record->resultLength = Length(dlg.GetScript());
    record->resultName = dlg.name.c_str();
    record->resultNameLength = Length(dlg.name);
    record->resultPath = dlg.filePath.c_str();
    record->resultPathLength = Length(dlg.filePath);
    return EndRun(result);
}

XVD_EXPORT std::int32_t XvdXvsDll_CtrlXVScript(XvsScriptRecord* record, std::int32_t operation,
                                               std::int32_t* parameter)
{
    (void)parameter;
    if (!record) {
        return 0;
    }
    // Operations 0 to 10 run on the processor; any other number runs nothing and succeeds.
    const bool known = operation >= 0 && operation <= 10;
    // The result cells are set for every operation number, known or not, and point at the shared
    // processor's result string.
    const CScriptProcessor& processor = XvsFrame().processor;
    record->resultText = processor.result.c_str();
    record->resultLength = Length(processor.result);
    // Operation 10 returns kNotProcessed, while 11 and -1 both return 0, the same value a null
    // record gets.
    return known ? CScriptProcessor::kNotProcessed : 0;
}

// The record is not looked at, so null is accepted and gives the same answer.
XVD_EXPORT std::int32_t XvdXvsDll_CntXVScript(XvsScriptRecord* record)
{
    (void)record;
    return -1;
}
