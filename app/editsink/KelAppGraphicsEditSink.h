#pragma once
// The graphics edit sink the program installs in the model registry at start. Each method hands the
// request to the window that answers it; what has no window yet keeps the base's answer (Cancel, or
// nothing done). The main frame is asked for at every call: it comes after the sink and goes before it.

#include "graphics/KelGraphicsEditSink.h"

#include <functional>
#include <memory>

class CMainFrame;
class KelAppSettings;
class KelGraphicsTrackPane;
class KelMultiEventSheet;

class KelAppGraphicsEditSink : public KelGraphicsEditSink {
public:
    explicit KelAppGraphicsEditSink(std::function<CMainFrame*()> frame);
    ~KelAppGraphicsEditSink() override;

    bool EditEvent(KelEvent& event, KelWindowRef parent, KelBlock* block, int firstPage) override;
    bool EditBackdropColor(KelBackdropColorEvent& entry, KelWindowRef parent, KelTrack* track) override;
    bool ShowMoveDialog(KelWindowRef parent, KelMoveDialogValues& values) override;
    bool OpenBlockEditor(KelBlock& block, KelDocumentHost* document) override;
    bool ChooseBackdropColor(KelWindowRef parent, std::uint8_t& rgb332) override;
    KelEvent* ChooseTextToMerge(KelWindowRef parent, KelEvent& event) override;
    bool SplitTextDialog(KelWindowRef parent, KelEvent& event, KelFont* font, std::string& before,
                         std::string& after) override;

    bool ShowAttributeSheet(KelWindowRef parent, const KelAttributeSheetRequest& request) override;
    void ApplyAttributeSheet(const KelAttributeSheetRequest& request) override;
    void CloseAttributeSheet(const KelAttributeSheetRequest& request) override;

    bool EditTrackInformation(KelGraphicsTrack& track, KelTrackInfoChoices& choices) override;
    void RegisterObjects(KelGraphicsTrack& track) override;

    std::optional<std::int32_t> AdjustTrackViewRow(KelBlock& block, std::int32_t row) override;

    bool ChooseEventFile(KelWindowRef parent, std::string& path) override;
    bool ChooseEventFileToSave(KelWindowRef parent, std::string& path) override;
    bool ChooseCsvFileToSave(KelWindowRef parent, std::string& path) override;
    bool ChooseCsvFileToOpen(KelWindowRef parent, std::string& path) override;
    bool ChooseObjectFile(KelWindowRef parent, bool image, std::string& path) override;

    void ClearTrackViewSelection() override;
    void SelectBlockRow(KelBlock& block) override;
    void ScrollSelectionIntoView() override;
    void InvalidateBlock(KelBlock& block) override;
    void PostLimitsCheck() override;

private:
    // The main window's graphics track pane, or null while there is none.
    KelGraphicsTrackPane* TrackPane() const;
    // Where the file dialogs keep the last folder: the main window's settings, or none.
    KelAppSettings* Settings() const;

    std::function<CMainFrame*()> m_frame;
    // The "Multiple Events" sheet from its showing to its closing.
    std::unique_ptr<KelMultiEventSheet> m_attributeSheet;
};
