// The text import: a file's paragraphs become blocks of text events, the command asks with dialog 101
// and clears the history; an empty file and a busy track change nothing.
#include "tests/mainframe/FrameTestSupport.h"

#include "app/dialogs/KelConfirmDialogs.h"
#include "core/accessor/KelDataAccessor.h"
#include "editors/exchange/textimport/KelTextFileImport.h"
#include "graphics/KelBlock.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelTextEvent.h"
#include "resources/strings/KelMessages.h"

#include <wx/checkbox.h>

namespace {

// What the tests compare of one block: its start and each text with its x and y. The defaulted
// equality lets whole lists be compared in one expectation.
struct Placed {
    std::uint32_t start;
    std::vector<std::tuple<std::string, int, int>> texts;
    bool operator==(const Placed&) const = default;
};

// Reads the graphics track back in entry order and gives an empty list when there is no such
// track. On the way it checks that each block lasts 3000 and each text is on plane 32, so every
// caller tests that too. It expects the track to hold only blocks, and those only text events.
std::vector<Placed> BlocksOf(KelDataRoot& root)
{
    std::vector<Placed> out;
    KelTrack* track = root.FindTrackOfType(kKelTrackTypeGraphics);
    if (!track) {
        return out;
    }
    for (KelTrackEntry* entry : track->GetEntries()) {
        auto* block = dynamic_cast<KelBlock*>(entry);
        Placed placed{block->GetStartTime(), {}};
        EXPECT_EQ(block->GetLength(), 3000u);
        for (KelEvent* event : block->GetEvents()) {
            auto* text = dynamic_cast<KelTextEvent*>(event);
            EXPECT_EQ(text->GetDisplayPlane(), 32u);
            placed.texts.emplace_back(text->GetTextString(), text->GetCoordinates().x, text->GetCoordinates().y);
        }
        out.push_back(placed);
    }
    return out;
}

class TextImportTest : public FrameCommandsTest {
protected:
    // Copies the characters one to one, so line ends, tabs and control characters reach the reader
    // as written in the test.
    std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
};

TEST_F(TextImportTest, TwoParagraphsBecomeTwoBlocksOnANewGraphicsTrack)
{
    KelTextImportGroups groups;
    // The empty line closes the first paragraph, which gives the groups a, b and c alone. The last
    // line counts although no line end follows it.
    ASSERT_TRUE(KelTextFileReader::ReadGroups(Bytes("a\r\nb\r\n\r\nc"), groups));
    ASSERT_TRUE(KelTextFileImport::BuildEvents(groups, root, true));
    KelTrack* track = root.FindTrackOfType(kKelTrackTypeGraphics);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->GetTrackNumber(), 0);
    // The second block starts at 4000: the first one lasts 3000 and a gap of 1000 follows.
    const std::vector<Placed> expected = {{0, {{"a", 0, 67}, {"b", 127, 87}}}, {4000, {{"c", 0, 67}}}};
    EXPECT_EQ(BlocksOf(root), expected);
}

TEST_F(TextImportTest, LinesAreReadWithoutTabsAndCutAtTheirWidth)
{
    struct Case {
        const char* name;
        std::string text;
        KelTextImportGroups groups;
    };
    // Tabs are dropped before a line is judged empty, so a line of tabs separates paragraphs. A
    // run of empty lines makes no empty group. Of the 200 characters the last 72 are lost and do
    // not flow into the next line.
    const Case cases[] = {
        {"three empty lines give two groups", "p\n\n\n\nq\n", {{"p"}, {"q"}}},
        {"a line of tabs separates", "p\n\t\t\nq", {{"p"}, {"q"}}},
        {"tabs vanish", "a\tb\n", {{"ab"}}},
        {"only line ends", "\n\n\n", {}},
        {"a long line keeps 128", std::string(200, 'x') + "\ny", {{std::string(128, 'x'), "y"}}},
        {"six lines of one paragraph", "1\n2\n3\n4\n5\n6", {{"1", "2", "3", "4", "5", "6"}}},
    };
    for (const Case& c : cases) {
        KelTextImportGroups groups;
        EXPECT_TRUE(KelTextFileReader::ReadGroups(Bytes(c.text), groups)) << c.name;
        EXPECT_EQ(groups, c.groups) << c.name;
    }
    // The literals are split because A and B are hex digits: written in one piece, \x0eA would be
    // read as a single escape. The four bytes measure 3.
    EXPECT_EQ(KelTextFileReader::MeasureWidth("\x0e" "A\x0f" "B"), 3);
    // The later lines of a paragraph stand as the import lays them out.
    KelTextImportGroups six = {{"1", "2", "3", "4", "5", "6"}};
    ASSERT_TRUE(KelTextFileImport::BuildEvents(six, root, true));
    // x goes through 0, 127 and 63 and starts again with the fourth line. y grows by 20 from 67 up
    // to 127 and stays there for lines four to six.
    const std::vector<Placed> expected = {
        {0, {{"1", 0, 67}, {"2", 127, 87}, {"3", 63, 107}, {"4", 0, 127}, {"5", 127, 127}, {"6", 63, 127}}}};
    EXPECT_EQ(BlocksOf(root), expected);
}

TEST_F(TextImportTest, AnEmptyFileShowsItsMessageAndChangesNothing)
{
    KelMessageRecorder recorder;
    const std::string path = m_home / "empty.txt";
    KelTempDir::WriteBytes(path, "");
    KelTextImportGroups groups = {{"a"}};
    // Something is imported first, so that the comparison after the failed import has content that
    // could have been lost.
    ASSERT_TRUE(KelTextFileImport::BuildEvents(groups, root, true));
    const auto before = BlocksOf(root);
    EXPECT_TRUE(KelTextFileImport::ImportFile(path, root, true) == false);
    EXPECT_EQ(recorder.Ids(), std::vector<std::uint32_t>{25010});
    EXPECT_EQ(BlocksOf(root), before);
    recorder.Clear();
    // A file that cannot be found has its own message, 25012, apart from 25010 for an empty one.
    EXPECT_FALSE(KelTextFileImport::ImportFile(m_home / "missing.txt", root, true));
    EXPECT_EQ(recorder.Ids(), std::vector<std::uint32_t>{25012});
}

TEST_F(TextImportTest, ParagraphsThatWouldEndAfterTheLastTimeAreLeftOutWithOneMessage)
{
    KelMessageRecorder recorder;
    // Blocks start 4000 apart, so the 524th starts at 523 * 4000 = 2092000. The next would end at
    // 2099000 and is left out with all after it: 600 - 524 = 76. The import still succeeds.
    const KelTextImportGroups groups(600, KelTextLineGroup{"p"});
    ASSERT_TRUE(KelTextFileImport::BuildEvents(groups, root, true));
    const std::vector<Placed> blocks = BlocksOf(root);
    ASSERT_EQ(blocks.size(), 524u); // the last one starts at 2092000 and ends at 2095000
    EXPECT_EQ(blocks.back().start, 2092000u);
    ASSERT_EQ(recorder.Ids(), std::vector<std::uint32_t>{25090});
    EXPECT_NE(recorder.Messages()[0].text.find("76 paragraphs"), std::string::npos);
}

TEST_F(TextImportTest, TheCommandAsksWithItsDialogClearsTheHistoryAndRefusesWhileATrackIsBusy)
{
    const std::string path = m_home / "notes.txt";
    KelTempDir::WriteBytes(path, "one\ntwo\n\nthree\n");
    // The path is captured by copy, because the context belongs to the fixture and keeps this
    // function beyond the test body.
    context.chooseFile = [path](const wxString&, const wxString&) { return wxString::FromUTF8(path); };
    int shown = 0;
    std::string caption;
    std::string text;
    std::vector<bool> enabled;
    std::vector<bool> ticked;
    // Takes the place of the modal loop, which would wait for a user. It fills the controls, sends
    // the init event by hand, notes what a user would see, reads the controls back and answers OK.
    // The cast to a reference throws if the command brings up another dialog.
    context.runModal = [&](wxDialog& dialog) {
        ++shown;
        auto& confirm = dynamic_cast<KelImportConfirmDlg&>(dialog);
        confirm.TransferDataToWindow();
        wxInitDialogEvent init(dialog.GetId());
        confirm.GetEventHandler()->ProcessEvent(init);
        caption = confirm.GetTitle().utf8_string();
        text = confirm.GetShownText().utf8_string();
        for (auto option : {KelImportConfirmDlg::kContents, KelImportConfirmDlg::kClearPlay,
                            KelImportConfirmDlg::kClearGraphics}) {
            enabled.push_back(confirm.GetBox(option)->IsEnabled());
            ticked.push_back(confirm.GetBox(option)->GetValue());
        }
        confirm.TransferDataFromWindow();
        return wxID_OK;
    };
    // The graphics track has to exist beforehand, so that there is a track to mark as busy.
    KelDataAccessor(root).EnsureGraphicsTrack();
    Open();
    KelTrack* graphics = root.FindTrackOfType(kKelTrackTypeGraphics);
    graphics->AddBusy();
    Command(kCmdImportText);
    graphics->ReleaseBusy();
    EXPECT_EQ(messages, std::vector<std::uint32_t>{20005});
    // The refusal comes before the question: the dialog has not been shown while the track is
    // busy.
    EXPECT_EQ(shown, 0);

    Command(kCmdImportText);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(caption, "Import Text file");
    EXPECT_EQ(text, "Import text file?");
    // In the order of the loop above: contents, clear play, clear graphics. Clearing the graphics
    // is the one choice the user can change, and it starts ticked.
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(ticked, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(BlocksOf(root).size(), 2u);
    EXPECT_FALSE(root.HasGroups(1));
    EXPECT_FALSE(root.HasGroups(2));
}

TEST(ImportConfirmDialog, AnEmptyMessageKeepsItsOwnTextAndADisabledBoxKeepsItsValue)
{
    KelImportConfirmDlg dialog(nullptr);
    // Ticked first and then disabled: the value has to survive the way into the controls and back
    // although the box cannot be clicked.
    dialog.SetCheck(KelImportConfirmDlg::kClearPlay, true);
    dialog.SetEnabled(KelImportConfirmDlg::kClearPlay, false);
    dialog.TransferDataToWindow();
    wxInitDialogEvent init(dialog.GetId());
    dialog.GetEventHandler()->ProcessEvent(init);
    EXPECT_EQ(dialog.GetShownText(), "Graphics track will be cleared. \n\nImport OK?");
    dialog.TransferDataFromWindow();
    EXPECT_TRUE(dialog.GetCheck(KelImportConfirmDlg::kClearPlay));
    EXPECT_FALSE(dialog.GetBox(KelImportConfirmDlg::kClearPlay)->IsEnabled());
    EXPECT_EQ(dialog.GetId(), 101);
}

} // namespace
