/*
 * Stands in for the dialogs and the track view while a test edits blocks, without opening a
 * window. A test fills the answer fields before the edit, the edited code reaches the callbacks
 * through the registry, and the test then reads the counters and lists. Unset answers act like a
 * cancelled dialog, except that sheetAnswer starts as true. Nothing resets the records, so counts
 * add up over the sink's lifetime.
 */
#pragma once
// A graphics edit sink that records what the block edits ask of the windows and answers as the test
// sets it up, installed in a copy of the test registry for its lifetime.

#include "graphics/KelAttributeSheet.h"
#include "graphics/KelEvent.h"
#include "graphics/KelGraphicsEditSink.h"
#include "tests/support/KelTestRegistry.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class RecordingEditSink : public KelGraphicsEditSink {
public:
    RecordingEditSink() { m_registry->SetGraphicsEditSink(this); }

    bool EditEvent(KelEvent& event, KelWindowRef, KelBlock*, int) override
    {
        ++sheets;
        // The callback runs before the answer is returned, so a test can change the event as a
        // user would in the open sheet, and can still have the sheet cancelled through
        // sheetAnswer.
        if (onSheet) {
            onSheet(event);
        }
        return sheetAnswer;
    }
    bool EditBackdropColor(KelBackdropColorEvent&, KelWindowRef, KelTrack*) override { return false; }
    bool ShowMoveDialog(KelWindowRef, KelMoveDialogValues&) override { return false; }
    bool OpenBlockEditor(KelBlock&, KelDocumentHost*) override { return false; }
    KelEvent* ChooseTextToMerge(KelWindowRef, KelEvent&) override { return mergeChoice; }
    bool SplitTextDialog(KelWindowRef, KelEvent&, KelFont*, std::string& before, std::string& after) override
    {
        if (!split) {
            return false;
        }
        before = split->first;
        after = split->second;
        return true;
    }
    std::optional<std::int32_t> AdjustTrackViewRow(KelBlock&, std::int32_t row) override
    {
        ++rowQuestions;
        // The shift is added to the asked row: with a shift of 2, row 5 becomes 7. Without one the
        // caller gets no row at all.
        return viewRowShift ? std::optional<std::int32_t>(row + *viewRowShift) : std::nullopt;
    }
    // These four share one list so that a test can check their order against each other, not just
    // that they happened.
    void ClearTrackViewSelection() override { calls.push_back("clear"); }
    void SelectBlockRow(KelBlock&) override { calls.push_back("select"); }
    void ScrollSelectionIntoView() override { calls.push_back("scroll"); }
    void InvalidateBlock(KelBlock&) override { calls.push_back("invalidate"); }
    void PostLimitsCheck() override { ++limitChecks; }
    bool ShowAttributeSheet(KelWindowRef, const KelAttributeSheetRequest& request) override
    {
        shownPages = request.shown;
        // Taken while the sheet counts as open, to show whether the edit holds its events during
        // the dialog. The -1 marks a request without events, which a count of 0 could not be told
        // from.
        busyWhileShown = request.events.empty() ? -1 : request.events.front()->GetBusyCount();
        return sheetAnswer;
    }
    void ApplyAttributeSheet(const KelAttributeSheetRequest& request) override
    {
        appliedPages = request.applied;
        if (onApply) {
            onApply(request);
        }
    }
    void CloseAttributeSheet(const KelAttributeSheetRequest&) override { ++sheetsClosed; }
    bool ChooseCsvFileToSave(KelWindowRef, std::string& path) override
    {
        ++csvSaveDialogs;
        return Answer(csvSavePath, path);
    }
    bool ChooseCsvFileToOpen(KelWindowRef, std::string& path) override { return Answer(csvOpenPath, path); }
    bool ChooseObjectFile(KelWindowRef, bool, std::string& path) override
    {
        ++objectDialogs;
        return Answer(objectPath, path);
    }
    bool ChooseEventFileToSave(KelWindowRef, std::string& path) override
    {
        ++saveDialogs;
        if (!savePath) {
            return false;
        }
        path = *savePath;
        return true;
    }

    bool sheetAnswer = true;
    int sheets = 0;
    std::function<void(KelEvent&)> onSheet;
    KelEvent* mergeChoice = nullptr;
    std::optional<std::pair<std::string, std::string>> split;
    std::optional<std::int32_t> viewRowShift;
    int rowQuestions = 0;
    int limitChecks = 0;
    std::vector<std::string> calls;
    std::vector<KelMixPageId> shownPages;
    std::vector<KelMixPageId> appliedPages;
    std::function<void(const KelAttributeSheetRequest&)> onApply;
    int busyWhileShown = 0;
    int sheetsClosed = 0;
    std::optional<std::string> savePath;
    int saveDialogs = 0;
    std::optional<std::string> csvSavePath;
    int csvSaveDialogs = 0;
    std::optional<std::string> csvOpenPath;
    std::optional<std::string> objectPath;
    int objectDialogs = 0;

private:
    // Leaves path as it was when nothing was chosen. An empty string that was set still counts as
    // a choice and returns true.
    static bool Answer(const std::optional<std::string>& chosen, std::string& path)
    {
        if (chosen) {
            path = *chosen;
        }
        return chosen.has_value();
    }

    // Declared last, so it is destroyed first: the overlay is gone before the fields that the
    // callbacks use.
    KelRegistryOverlay m_registry;
};
