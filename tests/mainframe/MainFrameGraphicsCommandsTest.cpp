// The graphics track view's commands in the main window over a real document, as a user reaches them:
// the menu bar's rows (greyed by their rules), the view's keys and its context menu, each checked on the
// document and again after Undo; Create Block and the backdrop colours; Undo and Redo with the tracks'
// selection; and the Graphics Track Information dialog opened from its command through the program's
// edit sink.
#include "GraphicsFrameFixture.h"

#include "BlockEditSinks.h"
#include "app/commands/KelCommandIds.h"
#include "app/editsink/KelAppGraphicsEditSink.h"
#include "core/KelColor.h"
#include "core/KelUndoScope.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "tests/graphics_view/GraphicsViewTestSupport.h"
#include "views/graphics/KelGraphicsTrackInfoDlg.h"
#include "views/graphics/pane/KelGraphicsTrackPane.h"
#include "views/graphics/pane/KelGraphicsViewServices.h"

#include <wx/choice.h>
#include <wx/menu.h>

#include <filesystem>
#include <fstream>

namespace {

// The recording sink with the colour sheet answered.
class ColourSink : public RecordingEditSink {
public:
    bool ChooseBackdropColor(KelWindowRef, std::uint8_t& rgb332) override
    {
        // The same reference carries the question and the answer, so the colour offered is kept
        // before it is overwritten.
        shownColour = rgb332;
        rgb332 = chosen;
        return true;
    }
    std::uint8_t chosen = 0xE0; // red
    // Starts at -1, which no 8-bit colour can equal, so a sheet that was not asked for cannot pass
    // as one that showed black.
    int shownColour = -1;
};

// Opens a frame over a filled document and selects its graphics track. The helpers then reach the
// commands by the menu, the keys, the context menu or the mouse, and the tests read the result
// from the track. The block called first comes from the base fixture.
class FrameGraphicsCommandsTest : public FrameGraphicsViewTest {
protected:
    void SetUp() override
    {
        FrameGraphicsViewTest::SetUp();
        // The clipboard starts empty and is handed over before the frame opens, so Paste can find
        // only what the test itself copied.
        clipboard.held.clear();
        registry->SetClipboard(&clipboard);
        frame = &Open();
        frame->SetSize(1100, 800);
        frame->Show();
        doc = NewDocument();
        Fill(doc->GetDataRoot());
        ASSERT_TRUE(Shows(2));
        track = dynamic_cast<KelGraphicsTrack*>(Root().FindTrackOfType(kKelTrackTypeGraphics));
        ASSERT_NE(track, nullptr);
        track->SetSelected(true);
    }
    KelDataRoot& Root() { return doc->GetDataRoot(); }
    KelGraphicsTrackPane& Pane() { return *View()->GetTrackPane(); }
    // What the menus show after an idle pass.
    bool MenuEnabled(int id)
    {
        // The idle event is handed straight to the view, so the greying rules run at once on the
        // latest selection without an event loop.
        wxIdleEvent idle;
        View()->ProcessWindowEvent(idle);
        return Enabled(id);
    }
    void Key(int code)
    {
        // Key down and key up go straight to the view's handler, so the test does not depend on
        // which window has the keyboard focus.
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        key.SetEventObject(View());
        View()->GetEventHandler()->ProcessEvent(key);
        wxKeyEvent up(wxEVT_KEY_UP);
        up.m_keyCode = code;
        View()->GetEventHandler()->ProcessEvent(up);
    }
    // A context-menu item as the popup sends it: to the view, which hands it up to the frame.
    void ContextCommand(int id)
    {
        // The menu is not attached to a window here, so this pointer owns it. It must live until
        // the event has been handled, because the event names it as its source.
        std::unique_ptr<wxMenu> menu(View()->CreateContextMenu());
        ASSERT_NE(menu->FindItem(id), nullptr);
        wxCommandEvent chosen(wxEVT_MENU, id);
        chosen.SetEventObject(menu.get());
        View()->GetEventHandler()->ProcessEvent(chosen);
    }
    // Clicks the event's bar in the pane, as the mouse does.
    void Click(const KelEvent* event, int flags = 0)
    {
        // The item is looked up again at each click, because an edit or an Undo can have replaced
        // the event and its bar. A failed ASSERT leaves this helper, not the test that called it.
        const KelEventItem* item = Pane().FindEventItem(event);
        ASSERT_NE(item, nullptr);
        const KelRowRect r = item->GetPaneBarRect();
        // Press and release fall on the same point in the middle of the bar, so this is a click
        // and not a drag, and it keeps away from the bar's edges.
        Pane().OnLButtonDown(flags, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        Pane().OnLButtonUp(flags, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    KelGraphicsBlock* Second()
    {
        for (KelTrackEntry* entry : track->GetEntries()) {
            if (entry != first)
                return dynamic_cast<KelGraphicsBlock*>(entry);
        }
        return nullptr;
    }

    // A member of the fixture, because the registry is given its address and uses it beyond SetUp.
    CountingClipboard clipboard;
    KelDocument* doc = nullptr;
    KelGraphicsTrack* track = nullptr;
};

TEST_F(FrameGraphicsCommandsTest, MenuKeysAndContextMenuEditTheDocumentAndUndoPutsItBack)
{
    RecordingEditSink sink;
    // The texts of the first block, in order (Undo puts back copies of what went).
    const auto texts = [&] {
        std::vector<std::string> out;
        for (const KelEvent* event : first->GetEvents())
            out.push_back(dynamic_cast<const KelTextEvent&>(*event).GetTextString());
        return out;
    };
    const std::vector<std::string> both{"Hello", "Wiped text"};
    EXPECT_FALSE(MenuEnabled(kCmdEditDelete)); // nothing selected
    Click(first->GetEventAt(0));
    ASSERT_TRUE(first->GetEventAt(0)->IsSelected());
    EXPECT_TRUE(MenuEnabled(kCmdEditDelete));
    EXPECT_TRUE(MenuEnabled(kCmdAlignLeft));
    EXPECT_FALSE(MenuEnabled(kCmdMergeBlocks)); // an event, not a whole block

    // The menu's Delete.
    Command(kCmdEditDelete);
    EXPECT_EQ(texts(), std::vector<std::string>{"Wiped text"});
    // One Delete asks for one limits check. The sink's counter starts with this test, so the total
    // can be compared directly.
    EXPECT_EQ(sink.limitChecks, 1);
    ASSERT_TRUE(MenuEnabled(kCmdEditUndo));
    Command(kCmdEditUndo);
    ASSERT_EQ(texts(), both);

    // The Delete key on the view.
    Click(first->GetEventAt(0));
    Key(WXK_DELETE);
    EXPECT_EQ(texts(), std::vector<std::string>{"Wiped text"});
    Command(kCmdEditUndo);
    ASSERT_EQ(texts(), both);

    // Copy and Paste from the menu into the selected event's block.
    Click(first->GetEventAt(0));
    Command(kCmdEditCopy);
    ASSERT_TRUE(MenuEnabled(kCmdEditPaste));
    Command(kCmdEditPaste);
    // Two events and the pasted copy make three. The single Undo after it must bring the block
    // back to its two texts.
    EXPECT_EQ(first->GetEventCount(), 3);
    Command(kCmdEditUndo);
    EXPECT_EQ(texts(), both);

    // The context menu's Delete Block on a whole block.
    Pane().ClearSelection();
    Pane().SelectBlock(first);
    ContextCommand(kCmdDeleteBlock);
    EXPECT_EQ(track->GetEntries().size(), 1u);
    Command(kCmdEditUndo);
    EXPECT_EQ(track->GetEntries().size(), 2u);
    ASSERT_TRUE(Shows(2));

    // A command whose rule no longer holds does nothing when it arrives (an accelerator).
    Pane().ClearSelection();
    Command(kCmdDeleteBlock);
    EXPECT_EQ(track->GetEntries().size(), 2u);
}

TEST_F(FrameGraphicsCommandsTest, CreateBlockAndBackdropColoursAtTheRoundedTimeEachOneStep)
{
    ColourSink sink;
    ServicesScope services;
    // GetTrackInfo is read into a local copy, so the new timebase takes effect only once
    // SetTrackInfo hands the copy back.
    KelGraphicsTrackInfo info = track->GetTrackInfo();
    info.timebaseCode = 16; // 10 ms
    track->SetTrackInfo(info);
    // The cursor is deliberately off the 10 ms grid: 12345 goes down to 12340, the start time
    // looked for below, and not up to 12350.
    View()->SetCursorTime(12345);
    ASSERT_TRUE(MenuEnabled(kCmdCreateBlock));
    Command(kCmdCreateBlock);
    ASSERT_EQ(track->GetEntries().size(), 3u);
    KelBlock* made = nullptr;
    for (KelTrackEntry* entry : track->GetEntries()) {
        // The list holds track entries in general, so the cast is checked for null before the
        // start time is read. The new block is recognised by its time because the command gives no
        // pointer back.
        auto* block = dynamic_cast<KelBlock*>(entry);
        if (block && block->GetStartTime() == 12340)
            made = block;
    }
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetLength(), 3000u);
    EXPECT_TRUE(made->IsSelected());
    Command(kCmdEditUndo);
    EXPECT_EQ(track->GetEntries().size(), 2u);

    // Add is grey until the colour sheet is offered; at 3004 ms it replaces the entry of 3000.
    View()->SetCursorTime(3004);
    EXPECT_FALSE(MenuEnabled(kCmdBackdropAdd));
    // Adds its bit and keeps the others. The next MenuEnabled call sends an idle event, and only
    // then is the row asked for again.
    services->sinkWindows |= kKelSinkColorSheet;
    ASSERT_TRUE(MenuEnabled(kCmdBackdropAdd));
    // The count is taken before the command: an unchanged count afterwards, together with the new
    // colour at 3000, tells a replacement from an added entry.
    const std::size_t entries = track->GetItems().size();
    Command(kCmdBackdropAdd);
    // The sheet opens on the colour of the entry being replaced, reduced to the 8-bit form that
    // the sink exchanges.
    EXPECT_EQ(sink.shownColour, ColorToRgb332(0x306030u));
    ASSERT_EQ(track->GetItems().size(), entries);
    KelGraphicsEventOperator op(*track, nullptr);
    ASSERT_NE(op.FindBackdropColorAt(3000), nullptr);
    EXPECT_EQ(op.FindBackdropColorAt(3000)->GetTime(), 3000u);
    // The chosen colour has only 8 bits, so the expected value is the same byte widened again by
    // Rgb332ToColor.
    EXPECT_EQ(op.GetBackdropColorAt(3000).GetValue(), KelColor(Rgb332ToColor(0xE0)).GetValue());
    Command(kCmdEditUndo);
    EXPECT_EQ(op.GetBackdropColorAt(3000).GetValue(), KelColor(0x306030u).GetValue());
    EXPECT_EQ(track->GetItems().size(), entries);

    // Delete asks, and OK removes the entry in one step.
    KelMessageRecorder asked;
    // The answer is queued first, because the question comes up and is answered while Command is
    // still running.
    asked.QueueAnswer(kKelAnswerOk);
    ASSERT_TRUE(MenuEnabled(kCmdBackdropDelete));
    Command(kCmdBackdropDelete);
    EXPECT_EQ(asked.Ids(), std::vector<std::uint32_t>{40300});
    EXPECT_EQ(track->GetItems().size(), entries - 1);
    Command(kCmdEditUndo);
    EXPECT_EQ(track->GetItems().size(), entries);
    // Cancel keeps it.
    asked.QueueAnswer(kKelAnswerCancel);
    Command(kCmdBackdropDelete);
    EXPECT_EQ(track->GetItems().size(), entries);
}

TEST_F(FrameGraphicsCommandsTest, UndoAndRedoReselectOnlyTheGraphicsTrackAndRecountTheUses)
{
    RecordingEditSink sink;
    // A second track of another type, so the test can see that Undo and Redo take the selection
    // away from it.
    KelTrack* other = new KelUnknownTrack(&Root());
    Root().AddTrackTail(other, false);
    // Counting afresh makes the use count in before a true one. It is read while both events are
    // still there, so it includes the one deleted next.
    track->RecountParameterUse();
    KelParamType before;
    track->GetParamType(kKelDefaultParamNumber, before);
    Click(first->GetEventAt(0));
    Command(kCmdEditDelete);

    // Undo has to come first, since Redo needs an undone step. The first pass starts with the
    // graphics track selected and the second without, so both states must survive.
    for (bool graphicsSelected : {true, false}) {
        SCOPED_TRACE(graphicsSelected);
        other->SetSelected(true);
        track->SetSelected(graphicsSelected);
        // Counts the undo must mend.
        track->AddParameterUse(kKelDefaultParamNumber);
        // The Delete before the loop was counted as well, so each pass looks at the difference and
        // not at the total.
        const int checks = sink.limitChecks;
        Command(graphicsSelected ? kCmdEditUndo : kCmdEditRedo);
        EXPECT_FALSE(other->IsSelected());
        EXPECT_EQ(track->IsSelected(), graphicsSelected);
        EXPECT_EQ(sink.limitChecks, checks + 1);
        KelParamType after;
        track->GetParamType(kKelDefaultParamNumber, after);
        EXPECT_EQ(after.useCount, before.useCount - (graphicsSelected ? 0 : 1));
        EXPECT_EQ(Pane().GetSelectedEvents().size(), 0u);
    }
}

// The dialog's controls, by their ids.
template <class T> T* Control(wxWindow& dialog, int id)
{
    // Gives null both when the dialog has no window of that id and when the window is of another
    // class, so callers see one kind of failure.
    return dynamic_cast<T*>(dialog.FindWindow(id));
}

// Puts the program's own edit sink in place and answers what the dialog would ask a user: the
// message boxes, the parameter editor and the file dialog. Each test passes Open a function that
// works the dialog and returns the button pressed, then looks at the track once the command has
// ended.
class TrackInfoDialogTest : public FrameGraphicsCommandsTest {
protected:
    void SetUp() override
    {
        FrameGraphicsCommandsTest::SetUp();
        registry->SetGraphicsEditSink(&sink);
        // Each message box is noted and answered with OK, so none waits for a user. Tests clear
        // boxes before the step whose messages they count.
        KelMessageBox::SetHook([this](const KelMessageBoxRequest& r) {
            boxes.push_back({r.stringId, r.text.utf8_string(), r.caption.utf8_string()});
            return kKelAnswerOk;
        });
        // Acts as the parameter editor closed with OK. The changed name and font size are what the
        // tests later look for in the rows.
        services->editParamSet = [](KelWindowRef, KelParamType& set) {
            set.name = "Changed";
            set.fontSize = 20;
            set.textColor.SetColor(0x0000FF);
            set.number = 0x33; // the dialog keeps the kind
            return true;
        };
        // The process number in the name keeps test programs that run at the same time out of each
        // other's files.
        folder = std::filesystem::path(::testing::TempDir()) / ("vosk_par_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        // The hooks hold functions that refer to this fixture or to a test's locals, so they are
        // taken out before the rest is torn down.
        KelSetTrackInfoModalHook(nullptr);
        KelSetParamFileHook(nullptr);
        std::filesystem::remove_all(folder);
        FrameGraphicsCommandsTest::TearDown();
    }
    // Opens the dialog from its command; `run` works it and gives the answer.
    void Open(const std::function<int(KelGraphicsTrackInfoDlg&)>& run)
    {
        // The hook runs inside Command below, so a function that captures the test's locals by
        // reference is still valid when it is called. When Open returns, the answer has already
        // taken effect on the track.
        KelSetTrackInfoModalHook(run);
        ASSERT_TRUE(MenuEnabled(kCmdGraphicsTrackInfo));
        Command(kCmdGraphicsTrackInfo);
    }
    void Answer(const std::string& path)
    {
        // The path is captured by value because the hook outlives this call. Both arguments are
        // ignored, so the same answer serves Save and Load until another one is set.
        KelSetParamFileHook([path](bool, const std::string&) { return std::optional<std::string>(path); });
    }
    static void SelectTimebase(KelGraphicsTrackInfoDlg& dialog, int index)
    {
        auto* combo = Control<wxChoice>(dialog, kKelTrackInfoTimebase);
        // SetSelection changes the choice without sending an event, so the event a user's pick
        // would cause is built and sent by hand.
        combo->SetSelection(index);
        wxCommandEvent changed(wxEVT_CHOICE, kKelTrackInfoTimebase);
        changed.SetEventObject(combo);
        changed.SetInt(index);
        combo->GetEventHandler()->ProcessEvent(changed);
    }

    struct Box {
        std::uint32_t id;
        std::string text, caption;
    };
    // The sink takes a function instead of the pointer itself, because the frame does not exist
    // yet when the fixture is constructed.
    KelAppGraphicsEditSink sink{[this] { return frame; }};
    ServicesScope services;
    std::vector<Box> boxes;
    std::filesystem::path folder;
};

TEST_F(TrackInfoDialogTest, ShowsTheCombosTheRowsAndWarnsAtEveryTimebaseChange)
{
    Open([&](KelGraphicsTrackInfoDlg& dialog) -> int {
        EXPECT_EQ(dialog.GetId(), 164);
        const struct {
            int id;
            unsigned count;
            const char* first;
        } combos[] = {{kKelTrackInfoFormatType, 1, "Handy phone standard"},
                      {kKelTrackInfoPlayerType, 1, "Cellular terminal "},
                      {kKelTrackInfoColorType, 1, "Standard Color"},
                      {kKelTrackInfoTimebase, 13, "1 millisecond"},
                      {kKelTrackInfoCharCode, 15, "Shift-JIS (Japanese)"}};
        for (const auto& c : combos) {
            SCOPED_TRACE(c.id);
            auto* combo = Control<wxChoice>(dialog, c.id);
            // ASSERT macros return nothing and cannot stand in a function that returns int, so a
            // missing control is reported here and its checks are skipped.
            if (!combo) {
                ADD_FAILURE() << "no combo";
                continue;
            }
            EXPECT_EQ(combo->GetCount(), c.count);
            EXPECT_EQ(combo->GetString(0), c.first);
        }
        EXPECT_FALSE(Control<wxChoice>(dialog, kKelTrackInfoCharCode)->IsEnabled());
        EXPECT_EQ(Control<wxChoice>(dialog, kKelTrackInfoCharCode)->GetString(8), "UTF-8 (Unicode)");
        // Row 0 is the default set. From row 1 on the kind is 3Fh plus the row: row 1 gives 40h,
        // row 3 gives 42h and row 64 gives 7Fh.
        EXPECT_EQ(dialog.GetCellText(0, 0), "Default");
        EXPECT_EQ(dialog.GetCellText(0, 1), "00h");
        EXPECT_EQ(dialog.GetCellText(1, 1), "40h");
        EXPECT_EQ(dialog.GetCellText(64, 1), "7fh");
        EXPECT_EQ(dialog.GetCellText(3, 4), "Text Horizontal");
        EXPECT_EQ(dialog.GetCellText(3, 15), "No");

        // Change waits for a row.
        wxWindow* change = dialog.FindWindow(kKelTrackInfoChange);
        EXPECT_FALSE(change->IsEnabled());
        dialog.SelectRow(3);
        EXPECT_TRUE(change->IsEnabled());
        dialog.Change();
        EXPECT_EQ(dialog.GetCellText(3, 0), "Changed");
        // The editor's answer set the number to 33h, yet the row still shows its own 42h.
        EXPECT_EQ(dialog.GetCellText(3, 1), "42h");

        // Each timebase change warns at once, with the dialog's own caption.
        boxes.clear();
        SelectTimebase(dialog, 12);
        SelectTimebase(dialog, 0);
        EXPECT_EQ(boxes.size(), 2u);
        // A failed EXPECT does not stop the function, so the size is tested again before the boxes
        // are indexed.
        if (boxes.size() == 2) {
            // The two figures differ by a factor of 100. As 16511 is also the beginning of
            // 1651100, the second search includes the bracket and the space to tell them apart.
            EXPECT_NE(boxes[0].text.find("1651100"), std::string::npos) << boxes[0].text;
            EXPECT_NE(boxes[1].text.find("(16511 "), std::string::npos) << boxes[1].text;
            EXPECT_EQ(boxes[0].caption, "Graphics Track Information");
            EXPECT_EQ(boxes[0].id, 20009u);
        }
        return wxID_CANCEL;
    });
    // Cancel: the change did not reach the track.
    KelParamType set;
    // 66 is 42h, the kind of row 3, which was changed in the dialog.
    track->GetParamType(66, set);
    EXPECT_NE(set.name, "Changed");
}

TEST_F(TrackInfoDialogTest, SaveThenLoadReproducesTheRowsAndABadFileChangesNone)
{
    const KelGraphicsTrackInfo original = track->GetTrackInfo();
    const std::string saved = (folder / "sets.par").string();
    Open([&](KelGraphicsTrackInfoDlg& dialog) -> int {
        dialog.SelectRow(5);
        dialog.Change();
        // Taken after row 5 was changed, so the saved file differs from the track and a Load that
        // merely went back to the track's sets would be noticed.
        const KelParamSets before = dialog.GetSets();
        Answer(saved);
        dialog.Save();
        EXPECT_TRUE(std::filesystem::exists(saved));

        // Row 7 is changed after saving, so Load has something to put back.
        dialog.SelectRow(7);
        dialog.Change();
        Answer(saved);
        dialog.Load();
        EXPECT_EQ(dialog.GetSets(), before);

        // Not a parameter set file.
        const std::string wrong = (folder / "wrong.par").string();
        // The stream is a temporary that closes at the end of the statement, so the four bytes are
        // on disk before Load reads them.
        std::ofstream(wrong, std::ios::binary) << "XXXX";
        dialog.Change(); // row 7 again
        const KelParamSets changed = dialog.GetSets();
        boxes.clear();
        Answer(wrong);
        dialog.Load();
        EXPECT_EQ(dialog.GetSets(), changed);
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes.empty() ? 0u : boxes[0].id, 25010u);

        // Cut short in its eighth record: the seven before are read and it says so.
        std::ifstream in(saved, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // Finds where the eighth record begins. After 8 bytes at the front, each record has 4
        // bytes and then 17 items of 8 bytes plus the length held in an item's fifth byte; an item
        // with length 4 thus takes 12.
        std::size_t end = 8;
        for (int record = 0; record < 7; ++record) {
            end += 4;
            for (int item = 0; item < 17; ++item)
                end += 8 + static_cast<unsigned char>(bytes[end + 4]);
        }
        const std::string cut = (folder / "cut.par").string();
        // Even with empty items a record takes 4 + 17 * 8 = 140 bytes, so 20 bytes past its
        // beginning is always inside the eighth.
        std::ofstream(cut, std::ios::binary) << bytes.substr(0, end + 20);
        boxes.clear();
        Answer(cut);
        dialog.Load();
        EXPECT_EQ(dialog.GetSets()[5], before[5]);
        EXPECT_EQ(dialog.GetSets()[7], changed[7]); // the eighth row kept its own
        EXPECT_EQ(boxes.size(), 1u);
        return wxID_CANCEL;
    });
    // Cancel after the loads: the track is as it was.
    EXPECT_EQ(track->GetTrackInfo(), original);
    // The last folder is the file's.
    EXPECT_EQ(settings->GetLastFolder(), folder.string());
}

TEST_F(TrackInfoDialogTest, PasteKeepsTheRowsKindAndBackdropAndCancelLeavesTheTrack)
{
    const KelGraphicsTrackInfo before = track->GetTrackInfo();
    Open([&](KelGraphicsTrackInfoDlg& dialog) -> int {
        EXPECT_TRUE(dialog.HasClipboardFormat());
        dialog.SelectRow(6); // 45h
        dialog.Change();
        dialog.CopyParameter();
        dialog.SelectRow(17); // 50h
        EXPECT_TRUE(dialog.CanPasteParameter());
        // Copied before the paste, which must take over the name and font size but leave this
        // colour and the row's number alone.
        const KelColor backdrop = dialog.GetSets()[17].backdropColor;
        dialog.PasteParameter();
        EXPECT_EQ(dialog.GetCellText(17, 1), "50h");
        EXPECT_EQ(dialog.GetCellText(17, 0), "Changed");
        EXPECT_EQ(dialog.GetSets()[17].fontSize, 20);
        EXPECT_EQ(dialog.GetSets()[17].backdropColor, backdrop);
        return wxID_CANCEL;
    });
    EXPECT_EQ(track->GetTrackInfo(), before);
}

TEST_F(TrackInfoDialogTest, OkAppliesClearsTheHistoryAndRefitsTheEvents)
{
    Click(first->GetEventAt(1));
    Command(kCmdEditDelete);
    Command(kCmdEditUndo);
    // Makes sure there is something to clear, so that the checks after OK do not pass on a history
    // that was empty all along.
    ASSERT_TRUE(Root().HasGroups(2));
    Open([&](KelGraphicsTrackInfoDlg& dialog) -> int {
        dialog.SelectRow(10);
        dialog.Change();
        SelectTimebase(dialog, 6); // 40 ms
        return wxID_OK;
    });
    KelParamType set;
    // Row 10 is kind 3Fh + 10 = 49h, which is 73.
    track->GetParamType(73, set);
    EXPECT_EQ(set.name, "Changed");
    EXPECT_EQ(set.number, 73);
    EXPECT_EQ(track->GetTimebase(), 18);
    EXPECT_FALSE(Root().HasGroups(1));
    EXPECT_FALSE(Root().HasGroups(2));
    // 900 ms on a 40 ms base.
    EXPECT_EQ(first->GetEventAt(1)->GetDisplayTime(), 880u);
}

TEST_F(TrackInfoDialogTest, TheSinkAdjustsRowsThroughTheViewAndPostsTheLimitsCheck)
{
    EXPECT_EQ(sink.AdjustTrackViewRow(*first, 29), std::optional<std::int32_t>(29));
    int checks = 0;
    frame->Bind(wxEVT_KEL_CHECK_IMAGE_LIMIT, [&](wxCommandEvent&) { ++checks; });
    sink.PostLimitsCheck();
    EXPECT_EQ(checks, 0); // posted, not run inside the edit
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(checks, 1);
    // With no frame to ask, the sink must answer that it has no row instead of giving back the 29
    // it was handed.
    KelAppGraphicsEditSink without{[] { return static_cast<CMainFrame*>(nullptr); }};
    EXPECT_EQ(without.AdjustTrackViewRow(*first, 29), std::nullopt);
}

} // namespace
