// The Object Registration dialog as a user meets it, from the main frame's command: its controls, files
// chosen and dropped, refusals, sorting, renumbering, deleting, OK and Cancel, the drag of rows onto the
// page, and the designation mode.
#include "tests/graphics/ShownObjectNumbers.h"
#include "tests/mainframe/FrameTestSupport.h"

#include "TestImages.h"
#include "app/commands/KelCommandIds.h"
#include "app/mainframe/KelGraphicsPaneSlot.h"
#include "app/mainframe/KelPanePlaceholder.h"
#include "app/shell/KelAppObjectOpeners.h"
#include "core/KelDocumentHost.h"
#include "core/KelViewHint.h"
#include "graphics/KelBitmapEvent.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelImageEvent.h"
#include "graphics/gui/KelObjectListCtrl.h"
#include "graphics/gui/KelObjectRegistrationUi.h"
#include "sound/KelAacData.h"
#include "sound/KelAacDataList.h"
#include "sound/KelAacTrack.h"
#include "sound/KelSoundParts.h"
#include "sound/gui/KelAacInfoUi.h"
#include "terminal/config/KelDisplayConfig.h"
#include "terminal/config/KelDisplayConfigPart.h"
#include "tests/support/AdtsFrames.h"
#include "views/graphics/KelGraphicsTrackView.h"

#include <png.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcscreen.h>
#include <wx/dnd.h>
#include <wx/listctrl.h>
#include <wx/vlbox.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace Ids = KelObjectRegistrationIds;

// Squares of 8 x 8 pixels that step through the four palette entries: at x 16, y 8 the index is (2
// + 1) % 4 = 3, the last entry. A picture of 8 x 8 or less is entry 0 throughout.
std::vector<std::uint8_t> IndexedPng(int width, int height)
{
    TestPng png;
    png.width = width;
    png.height = height;
    png.colorType = PNG_COLOR_TYPE_PALETTE;
    png.palette = {0, 0, 0, 255, 255, 255, 0, 160, 0, 200, 40, 40};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            png.rows.push_back(static_cast<std::uint8_t>((x / 8 + y / 8) % 4));
        }
    }
    return EncodePng(png);
}

// A PNG without a palette, for the case where the dialog warns about the colour type. Red grows by
// 7 a pixel and wraps at 256, so pixel 37 has 3.
std::vector<std::uint8_t> RgbPng(int width, int height)
{
    TestPng png;
    png.width = width;
    png.height = height;
    png.colorType = PNG_COLOR_TYPE_RGB;
    for (int i = 0; i < width * height; ++i) {
        png.rows.insert(png.rows.end(), {static_cast<std::uint8_t>(i * 7), 90, 200});
    }
    return EncodePng(png);
}

// A plain grey picture; components stays at its default of 3, hence the three bytes a pixel.
std::vector<std::uint8_t> Jpeg()
{
    TestJpeg jpeg;
    jpeg.width = 16;
    jpeg.height = 16;
    jpeg.pixels.assign(16 * 16 * 3, 100);
    return EncodeJpeg(jpeg);
}

// A 1-bit bitmap of 16 x 16 in stripes.
std::vector<std::uint8_t> Bmp()
{
    std::vector<std::uint8_t> b;
    // BMP fields are little-endian: the low byte goes first, and u32 writes its low half before
    // its high half.
    auto u16 = [&b](std::uint32_t v) { b.insert(b.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    b.insert(b.end(), {'B', 'M'});
    // The pixels start at 62: 14 bytes of file header, 40 of info header and 8 for two palette
    // entries. A row of 16 one-bit pixels is 2 bytes padded to 4, so the file has 62 + 64 = 126
    // bytes.
    u32(62 + 16 * 4), u32(0), u32(62), u32(40), u32(16), u32(16), u16(1), u16(1);
    u32(0), u32(0), u32(0), u32(0), u32(2), u32(2), u32(0x000000), u32(0xFFFFFF);
    for (int y = 0; y < 16; ++y) {
        // The high half of each value is zero and serves as the row's padding; the pattern flips
        // every two rows.
        u32(y % 4 < 2 ? 0x0F0F : 0xF0F0);
    }
    return b;
}

// Stands in for the document: it keeps the code of each view hint in order and the last modified
// flag, so a test can tell whether the dialog changed the track.
class RecordingHost : public KelDocumentHost {
public:
    void UpdateAllViews(const KelViewHint& hint) override { hints.push_back(hint.GetCode()); }
    void SetModifiedFlag(bool on) override { modified = on; }
    std::vector<std::uint32_t> hints;
    bool modified = false;
};

// Gives each test a document root with one graphics track, and hooks in place of the file chooser
// and the modal loop. A test fills the track, drives the dialog from inside its own loop through
// Run or RunModalWith, and then looks at the track, the recorded hints and the messages.
class ObjectRegistrationDlgTest : public FrameCommandsTest {
protected:
    void SetUp() override
    {
        FrameCommandsTest::SetUp();
        root.SetDocument(&host);
        // The root takes ownership of the track; the fixture keeps a plain pointer to look at it.
        auto owned = std::make_unique<KelGraphicsTrack>(&root);
        track = owned.get();
        root.AddTrackTail(owned.release(), false);
        // The frame is read when an opener asks for it, not now, because the tests open it later.
        KelRegisterObjectOpeners(*settings, [this] { return frame; });
        // The model's messages reach the boxes as in the program.
        m_previousSink = KelInstallMessageSink(KelGuiMessageSink());
        // Each request is recorded and answered with the files in chosen, which are then cleared.
        // A second request without a new choice therefore gets an empty list.
        KelSetObjectFileHook([this](const KelObjectFileRequest& request) {
            requests.push_back(request);
            std::vector<std::string> answer = chosen;
            chosen.clear();
            return answer;
        });
    }
    void TearDown() override
    {
        // The file hook and the openers hold this fixture's pointer, so they are taken away before
        // the fixture goes.
        KelSetObjectModalHook(nullptr);
        KelSetObjectFileHook(nullptr);
        KelUnregisterObjectOpeners();
        KelInstallMessageSink(m_previousSink);
        FrameCommandsTest::TearDown();
    }
    std::string File(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        // Everything is written below one folder, files; tests compare the last folder used with
        // it.
        const std::string path = m_home / ("files/" + name);
        KelTempDir::WriteBytes(path, std::string(bytes.begin(), bytes.end()));
        return path;
    }
    // Registers a 24 x 16 PNG under the given number, as if done before the dialog opens. With
    // withEvent the block also gets an event showing it, which makes the object one in use.
    void AddImage(int number, bool withEvent)
    {
        auto image = std::make_unique<KelImageData>(number);
        // A failed load leaves this helper and marks the test as failed, but the calling test goes
        // on.
        ASSERT_TRUE(image->LoadFile(File("i" + std::to_string(number) + ".png", IndexedPng(24, 16))));
        track->AddImage(std::move(image));
        // The number is marked as taken too: with 0 and 1 reserved, newly registered files are
        // expected to start at 2.
        track->ReserveObjectNumber(number);
        if (withEvent) {
            auto event = Block().CreateEvent(0x40008);
            // The cast is to a reference, so a type code that gave another kind of event would
            // throw here instead of passing unnoticed.
            dynamic_cast<KelImageEvent&>(*event).SetImageNumber(number, false);
            Block().AddEventTail(event.release(), false);
        }
    }
    // The counterpart of AddImage for bitmaps, with its own event type. Images and bitmaps draw on
    // the same numbers, so a test gives each object a different one.
    void AddBitmap(int number, bool withEvent)
    {
        auto bitmap = std::make_unique<KelBitmapData>(number);
        ASSERT_TRUE(bitmap->LoadFile(File("b" + std::to_string(number) + ".bmp", Bmp())));
        track->AddBitmap(std::move(bitmap));
        track->ReserveObjectNumber(number);
        if (withEvent) {
            auto event = Block().CreateEvent(0x40004);
            dynamic_cast<KelBitmapEvent&>(*event).SetBitmapNumber(number, false);
            Block().AddEventTail(event.release(), false);
        }
    }
    KelGraphicsBlock& Block()
    {
        // The block is made at the first event, so a track without events has no entries; the drag
        // test counts on that. The track owns the block, from 0 to 3000.
        if (!block) {
            auto owned = std::make_unique<KelGraphicsBlock>(&root, track, 0, 3000);
            block = owned.get();
            track->AddEntryTail(owned.release(), false);
        }
        return *block;
    }
    // Opens the dialog from the command; `look` drives it while it runs.
    void Run(std::function<void(wxDialog&)> look)
    {
        // A test that has to set up the frame first calls Open itself, and that frame is then
        // kept.
        if (!frame) {
            Open();
        }
        // The command returns after the dialog has closed, so look may capture the test's locals
        // by reference.
        KelSetObjectModalHook([look](wxDialog& dialog) { return RunModalWith(dialog, look); });
        Command(kCmdObjectRegistration);
    }
    // Runs the dialog modally with `look` inside its loop; a look that ends early leaves it by Cancel.
    static int RunModalWith(wxDialog& dialog, std::function<void(wxDialog&)> look)
    {
        // Queued before ShowModal, which does not return until the dialog ends; the dialog's own
        // event loop then runs look.
        dialog.CallAfter([&dialog, look] {
            look(dialog);
            // After OK or Cancel inside look the dialog is no longer modal and needs no second
            // Cancel. A failed ASSERT returns from look early, and without this the test would
            // hang.
            if (dialog.IsModal()) {
                wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
                dialog.ProcessWindowEvent(cancel);
            }
        });
        return dialog.ShowModal();
    }
    static KelObjectListCtrl& List(wxDialog& dialog)
    {
        // The cast result is used unchecked, so the dialog must have its object list under this
        // id.
        return *dynamic_cast<KelObjectListCtrl*>(dialog.FindWindow(Ids::kList));
    }
    // Sends the button's event straight to the window, so the handler has finished, nested dialogs
    // included, when Click returns. Whether the button is enabled is not looked at; tests ask IsOn
    // for that.
    static void Click(wxWindow& window, int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(window.FindWindow(id));
        window.ProcessWindowEvent(click);
    }
    static bool IsOn(wxDialog& dialog, int id) { return dialog.FindWindow(id)->IsEnabled(); }
    // The object numbers in row order from the top, so that a sort and a renumbering both show in
    // the result.
    static std::vector<std::int32_t> Numbers(wxDialog& dialog)
    {
        std::vector<std::int32_t> out;
        for (std::size_t i = 0; i < List(dialog).GetRowCount(); ++i) {
            out.push_back(List(dialog).GetRow(i)->GetNumber());
        }
        return out;
    }
    // The event goes to the header control itself, with its id and the column set, the way a real
    // click on a title would arrive.
    static void HeaderClick(wxDialog& dialog, int column)
    {
        wxHeaderCtrl* header = List(dialog).GetHeader();
        wxHeaderCtrlEvent click(wxEVT_HEADER_CLICK, header->GetId());
        click.SetEventObject(header);
        click.SetColumn(column);
        header->ProcessWindowEvent(click);
    }
    static void Select(wxDialog& dialog, std::vector<std::size_t> rows)
    {
        // Earlier selections are dropped first, so the rows given are the whole selection.
        List(dialog).SelectOnly(-1);
        for (std::size_t row : rows) {
            List(dialog).SetSelected(row, true);
        }
        // The dialog is told once, after the last row is set, so it updates its buttons from the
        // finished selection.
        wxCommandEvent changed(wxEVT_LISTBOX, Ids::kList);
        dialog.ProcessWindowEvent(changed);
    }
    std::vector<std::int32_t> EventNumbers() const { return ShownObjectNumbers(*track); }
    // Saves what the screen shows beside the test's artefacts when VOSK_SCREENSHOT_DIR names a folder.
    static void Screenshot(wxWindow& window, const std::string& name)
    {
        const char* folder = std::getenv("VOSK_SCREENSHOT_DIR");
        if (!folder) {
            return;
        }
        // The picture is copied from the screen, so the window is brought to the front and given
        // several rounds of events to paint itself.
        window.Raise();
        window.Update();
        for (int i = 0; i < 20; ++i) {
            wxTheApp->ProcessPendingEvents();
            wxYield();
        }
        const wxRect rect = window.GetScreenRect();
        wxBitmap shot(rect.width, rect.height);
        wxMemoryDC memory(shot);
        wxScreenDC screen;
        memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
        // The bitmap is released from the memory DC before it is saved; wxWidgets wants it
        // selected into no DC by then.
        memory.SelectObject(wxNullBitmap);
        shot.SaveFile(wxString(folder) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
    }

    RecordingHost host;
    KelMessageSink* m_previousSink = nullptr;
    // Neither track nor block is owned here: the root owns the track and the track owns the block.
    KelGraphicsTrack* track = nullptr;
    KelGraphicsBlock* block = nullptr;
    // The files the next file request answers with; the hook empties it after use.
    std::vector<std::string> chosen;
    std::vector<KelObjectFileRequest> requests;
};

TEST_F(ObjectRegistrationDlgTest, OpensWithItsListAndButtonsOnceAtATime)
{
    // Set inside the dialog: had the command opened nothing, the checks in look would be skipped
    // and the test would pass without it.
    bool ran = false;
    Run([&](wxDialog& dialog) {
        ran = true;
        EXPECT_EQ(dialog.GetTitle(), "Object Registration");
        wxHeaderCtrl* header = List(dialog).GetHeader();
        ASSERT_EQ(header->GetColumnCount(), 3u);
        const std::pair<const char*, int> columns[] = {{"", 30}, {"Image", 150}, {"Information", 275}};
        for (unsigned i = 0; i < 3; ++i) {
            EXPECT_EQ(List(dialog).GetColumnTitle(int(i)), columns[i].first);
            EXPECT_EQ(List(dialog).GetColumnWidth(int(i)), columns[i].second);
        }
        for (int id : {Ids::kRegistration, Ids::kReplace, Ids::kExport, Ids::kChangeNumber, Ids::kDelete,
                       Ids::kSort, int(wxID_OK), int(wxID_CANCEL)}) {
            EXPECT_NE(dialog.FindWindow(id), nullptr) << id;
        }
        // From the main frame OK needs no row; the row buttons wait for a selection.
        EXPECT_TRUE(IsOn(dialog, wxID_OK));
        EXPECT_FALSE(IsOn(dialog, Ids::kDelete));
        // The track carries this mark while the dialog is open; it must be gone again after
        // Cancel, as checked at the end.
        EXPECT_TRUE(track->IsRegistrationRunning());
        // The icon column keeps its width; the others move.
        for (int column : {0, 1}) {
            wxHeaderCtrlEvent drag(wxEVT_HEADER_BEGIN_RESIZE, header->GetId());
            drag.SetEventObject(header);
            drag.SetColumn(column);
            header->ProcessWindowEvent(drag);
            EXPECT_EQ(drag.IsAllowed(), column != 0) << column;
        }
        // Even a resize event that arrives without the refused start must leave the icon column at
        // 30, not 80.
        wxHeaderCtrlEvent resize(wxEVT_HEADER_RESIZING, header->GetId());
        resize.SetEventObject(header);
        resize.SetColumn(0);
        resize.SetWidth(80);
        header->ProcessWindowEvent(resize);
        EXPECT_EQ(List(dialog).GetColumnWidth(0), 30);

        // The command given again while the dialog is open answers with one message instead of a
        // second dialog.
        messages.clear();
        Command(kCmdObjectRegistration);
        EXPECT_EQ(messages, std::vector<std::uint32_t>{25021});
        Click(dialog, wxID_CANCEL);
    });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(track->IsRegistrationRunning());
}

TEST_F(ObjectRegistrationDlgTest, RegisteredFilesAreListedAndRefusalsRegisterNothing)
{
    AddImage(0, false);
    AddImage(1, false);
    // The limit of 100 x 100 lets the 40 x 30 picture in and later refuses the one 120 wide.
    KelDisplayConfigOf(root).SetMaxImageSize({100, 100});
    // Adding the images may have sent hints; from here on the list holds what the dialog causes.
    host.hints.clear();
    Run([&](wxDialog& dialog) {
        // One choice with mixed types: the files get 2, 3 and 4 in the order chosen, after the 0
        // and 1 already there.
        chosen = {File("a.png", IndexedPng(40, 30)), File("b.bmp", Bmp()), File("c.png", IndexedPng(8, 8))};
        Click(dialog, Ids::kRegistration);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_TRUE(requests[0].multiple);
        EXPECT_EQ(requests[0].defaultExtension, "png");
        EXPECT_TRUE(requests[0].filter.StartsWith("Object Files (*.png; *.jpg; *.jpeg; *.bmp; *.bms)|"));
        EXPECT_TRUE(requests[0].filter.Contains("JPEG Files (Optional)"));
        EXPECT_FALSE(requests[0].filter.EndsWith("||"));
        EXPECT_EQ(Numbers(dialog), (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
        EXPECT_TRUE(List(dialog).GetRow(2)->GetText().starts_with("ID: 2\nFile Name: a.png\nType: PNG\n"));
        EXPECT_TRUE(List(dialog).GetRow(3)->GetText().starts_with("ID: 3\nFile Name: b.bmp\nType: BMP\n"));
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(settings->GetLastFolder(), m_home / "files");

        // The cases build on each other, so their order matters. The list starts at 5 rows: the
        // sound file adds none, two JPEG files make 7, two RGB files make 9, and the oversized
        // picture leaves 9. Two files with the same warning give one message, not two.
        const struct {
            const char* name;
            std::vector<std::string> files;
            std::size_t rows;
            std::vector<std::uint32_t> messages;
        } cases[] = {
            {"a sound file",
             {File("s.wav", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'})},
             5,
             {25037}},
            {"two JPEG files", {File("j.jpg", Jpeg()), File("k.jpeg", Jpeg())}, 7, {40356}},
            {"two PNG files not of 8-bit colour type 3",
             {File("r.png", RgbPng(4, 4)), File("q.png", RgbPng(4, 4))},
             9,
             {40358}},
            {"beyond the terminal", {File("big.png", IndexedPng(120, 10))}, 9, {25022}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            messages.clear();
            chosen = c.files;
            Click(dialog, Ids::kRegistration);
            EXPECT_EQ(List(dialog).GetRowCount(), c.rows);
            EXPECT_EQ(messages, c.messages);
        }
        Screenshot(dialog, "object-registration");
        Click(dialog, wxID_CANCEL);
    });
    // Cancel: the track is as it was.
    EXPECT_EQ(track->GetImageList().size(), 2u);
    EXPECT_TRUE(track->GetBitmapList().empty());
    // The dialog listed nine rows, yet after Cancel the views must not have been told of a changed
    // track.
    EXPECT_EQ(std::find(host.hints.begin(), host.hints.end(), kKelHintTrackChanged), host.hints.end());
}

TEST_F(ObjectRegistrationDlgTest, WithEveryNumberInUseRegistrationIsOffAndDropsAreRefused)
{
    // Takes the numbers 0 to 255; the images need no picture data, as only their numbers count
    // here.
    for (int n = 0; n < 256; ++n) {
        auto image = std::make_unique<KelImageData>(n);
        track->AddImage(std::move(image));
        track->ReserveObjectNumber(n);
    }
    Run([&](wxDialog& dialog) {
        EXPECT_FALSE(IsOn(dialog, Ids::kRegistration));
        // The drop target is called directly, which reaches the dialog even though its
        // registration button is off.
        auto* drop = dynamic_cast<wxFileDropTarget*>(dialog.GetDropTarget());
        ASSERT_NE(drop, nullptr);
        for (const std::string& name : {std::string("x.png"), std::string("y.bmp")}) {
            wxArrayString files;
            files.push_back(wxString::FromUTF8(File(name, name == "x.png" ? IndexedPng(4, 4) : Bmp())));
            drop->OnDropFiles(0, 0, files);
        }
        // One message for each drop, in order: the PNG file's and then the BMP file's.
        EXPECT_EQ(messages, (std::vector<std::uint32_t>{25031, 25051}));
        Click(dialog, wxID_CANCEL);
    });
}

TEST_F(ObjectRegistrationDlgTest, SortRenumbersAndOkCarriesTheEventsAlong)
{
    // The numbers are out of order on purpose: the dialog lists 7, 2, 9 as they were added, images
    // before bitmaps.
    AddImage(7, true);
    AddImage(2, true);
    AddBitmap(9, true);
    // Leaves a group on the root before the dialog opens, so the last check can show that OK has
    // cleared it.
    root.BeginGroup(1);
    root.EndGroup();
    Run([&](wxDialog& dialog) {
        EXPECT_EQ(Numbers(dialog), (std::vector<std::int32_t>{7, 2, 9}));
        Select(dialog, {0});
        // Every object here is shown by an event. One such row alone keeps Delete off; with two
        // selected, the click gives two messages and the three rows stay.
        EXPECT_FALSE(IsOn(dialog, Ids::kDelete));
        Select(dialog, {0, 2});
        Click(dialog, Ids::kDelete);
        EXPECT_EQ(messages, (std::vector<std::uint32_t>{20001, 20000}));
        EXPECT_EQ(List(dialog).GetRowCount(), 3u);
        Click(dialog, Ids::kSort);
        EXPECT_EQ(Numbers(dialog), (std::vector<std::int32_t>{0, 1, 2}));
        Click(dialog, wxID_OK);
    });
    // The events were made for 7, 2 and 9; after the sort and OK they must show 0, 1 and 2, or
    // they would point at numbers that no longer exist.
    EXPECT_EQ(EventNumbers(), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(track->GetImageList().front()->GetNumber(), 0);
    EXPECT_NE(std::find(host.hints.begin(), host.hints.end(), kKelHintTrackChanged), host.hints.end());
    EXPECT_TRUE(host.modified);
    EXPECT_FALSE(root.HasGroups(1));
}

TEST_F(ObjectRegistrationDlgTest, HeaderClicksSortTheRows)
{
    AddImage(5, false);
    AddImage(3, false);
    AddImage(9, false);
    // The file names order the rows differently from the numbers: a, b, c is 5, 9, 3. Each sort
    // key thus gives an order of its own.
    track->FindImage(5)->SetFileName("a");
    track->FindImage(3)->SetFileName("c");
    track->FindImage(9)->SetFileName("b");
    Run([&](wxDialog& dialog) {
        // One order a click: by number up, by number down, by file name up, by file name down.
        const std::vector<std::int32_t> orders[] = {{3, 5, 9}, {9, 5, 3}, {5, 9, 3}, {3, 9, 5}};
        for (const auto& order : orders) {
            HeaderClick(dialog, 1);
            EXPECT_EQ(Numbers(dialog), order);
        }
        // Eight more clicks make twelve; the thirteenth must give the first order again, so the
        // round of sort orders closes within twelve.
        for (int i = 4; i < 12; ++i) {
            HeaderClick(dialog, 1);
        }
        HeaderClick(dialog, 1);
        EXPECT_EQ(Numbers(dialog), (std::vector<std::int32_t>{3, 5, 9}));
        Click(dialog, wxID_CANCEL);
    });
}

TEST_F(ObjectRegistrationDlgTest, ChangeNumberSwapsRefusesOverlapsAndCancelKeepsAll)
{
    AddImage(1, false);
    AddImage(2, false);
    AddImage(5, false);
    AddImage(7, false);
    Run([&](wxDialog& dialog) {
        // Row 1 holds number 2; the inner dialog is expected to open with that same row selected.
        Select(dialog, {1});
        // To Upper on number 2 swaps it with 1.
        KelSetObjectModalHook([](wxDialog& inner) {
            return RunModalWith(inner, [](wxDialog& d) {
                EXPECT_EQ(d.GetId(), Ids::kChangeObjectNumberDialog);
                auto* numbers = dynamic_cast<wxVListBox*>(d.FindWindow(Ids::kNewNumbers));
                EXPECT_EQ(numbers->GetItemCount(), 4u);
                EXPECT_EQ(numbers->GetSelection(), 1);
                Click(d, Ids::kToUpper);
                Click(d, wxID_OK);
            });
        });
        Click(dialog, Ids::kChangeNumber);
        // The two numbers change places while the rows stay where they were: 1, 2, 5, 7 becomes 2,
        // 1, 5, 7.
        EXPECT_EQ(Numbers(dialog), (std::vector<std::int32_t>{2, 1, 5, 7}));

        // 5 to 7 while 7 is there.
        Select(dialog, {2});
        // This hook serves two dialogs, one opened from the other, and tells them apart by id: the
        // number chooser picks 7, while the outer one opens the chooser and tries OK.
        KelSetObjectModalHook([this](wxDialog& inner) {
            return RunModalWith(inner, [this](wxDialog& d) {
                if (d.GetId() == Ids::kChangeNumberDialog) {
                    auto* combo = dynamic_cast<wxChoice*>(d.FindWindow(Ids::kNumberCombo));
                    EXPECT_EQ(combo->GetCount(), 256u);
                    // Entries stand at the index of their number, so index 5 is the present number
                    // and index 7 the one in use.
                    EXPECT_EQ(combo->GetSelection(), 5);
                    combo->SetSelection(7);
                    Click(d, wxID_OK);
                    return;
                }
                // Opens the chooser through the same hook and returns after its OK, with 7 as the
                // new number.
                Click(d, Ids::kChangeNumberButton);
                messages.clear();
                Click(d, wxID_OK);
                EXPECT_EQ(messages, std::vector<std::uint32_t>{3829});
                // The refused OK leaves this dialog open, so it is closed by Cancel.
                Click(d, wxID_CANCEL);
            });
        });
        std::vector<std::string> texts;
        // Replaces the message hook to catch the text as well as the id; it must be in place
        // before the click that brings up the box.
        KelMessageBox::SetHook([&](const KelMessageBoxRequest& r) {
            messages.push_back(r.stringId);
            texts.push_back(r.text.utf8_string());
            return kKelAnswerOk;
        });
        Click(dialog, Ids::kChangeNumber);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], "The number of object (No.7) is overlapped.  Can not change. ");
        EXPECT_EQ(Numbers(dialog), (std::vector<std::int32_t>{2, 1, 5, 7}));
        Click(dialog, wxID_CANCEL);
    });
    // The swap to 2 was made in the dialog's rows; after Cancel the track's first image still has
    // 1.
    EXPECT_EQ(track->GetImageList().front()->GetNumber(), 1);
}

TEST_F(ObjectRegistrationDlgTest, DraggedRowsBecomeEventsOnThePageAndCancelTakesThemBack)
{
    AddImage(4, false);
    AddBitmap(6, false);
    // The frame is opened, sized and shown before the dialog, because the drop is aimed at a real
    // screen position on its page.
    Open();
    frame->SetSize(0, 0, 700, 600);
    frame->Show();
    KelGraphicsTrackView* view = KelGetGraphicsTrackView(frame->GetPane01());
    // Without a track view there is no current time to set, and the new block is then expected to
    // start at 0.
    if (view) {
        view->SetCurrentTime(1234);
    }
    wxTheApp->ProcessPendingEvents();
    Run([&](wxDialog& dialog) {
        dialog.Move(760, 0);
        // A window manager may move the window later than asked, so the test waits until the
        // dialog is clear of the frame, which is 700 wide.
        ASSERT_TRUE(PumpUntil([&] { return dialog.GetScreenPosition().x >= 760; }));
        Select(dialog, {0, 1});
        // A pull with the button held starts the drag (a press would select the row under it alone).
        wxWindow* rows = List(dialog).GetRowsWindow();
        wxMouseEvent pull(wxEVT_MOTION);
        pull.SetPosition({40, 40});
        pull.m_leftDown = true;
        rows->ProcessWindowEvent(pull);

        // The release is sent to the dialog, not to the page, so the page's point is turned into
        // screen coordinates here and into the dialog's own below.
        const wxPoint onPage = frame->GetPane00()->ClientToScreen(wxPoint(5, 5));
        // Two drops of the same two rows: the first makes the block with 2 events, the second adds
        // to that block, giving 4 events and still one entry.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) {
                rows->ProcessWindowEvent(pull);
            }
            wxMouseEvent up(wxEVT_LEFT_UP);
            up.SetPosition(dialog.ScreenToClient(onPage));
            dialog.ProcessWindowEvent(up);
            ASSERT_EQ(track->GetEntries().size(), 1u) << pass;
            EXPECT_EQ(dynamic_cast<KelBlock&>(*track->GetEntries().front()).GetEventCount(), 2 * (pass + 1));
        }
        ASSERT_EQ(track->GetEntries().size(), 1u);
        auto& made = dynamic_cast<KelGraphicsBlock&>(*track->GetEntries().front());
        // The current time of 1234 is expected to come out as a start of 1200.
        EXPECT_EQ(made.GetStartTime(), view ? 1200u : 0u);
        ASSERT_EQ(made.GetEventCount(), 4);
        EXPECT_EQ(made.GetEventAt(0)->GetTypeCode(), 0x40008u);
        EXPECT_EQ(dynamic_cast<KelDisplayObject&>(*made.GetEventAt(0)).GetParameter(), 64);
        // The row is marked as in use as soon as the drop has made an event, while the dialog is
        // still open.
        EXPECT_TRUE(List(dialog).GetRow(0)->referred);
        // A drop onto the dialog itself makes nothing.
        rows->ProcessWindowEvent(pull);
        wxMouseEvent onSelf(wxEVT_LEFT_UP);
        onSelf.SetPosition({30, 30});
        dialog.ProcessWindowEvent(onSelf);
        EXPECT_EQ(made.GetEventCount(), 4);
        Click(dialog, wxID_CANCEL);
    });
    // The block was made by the drop, so Cancel has to remove the block itself and not just its
    // events.
    EXPECT_TRUE(track->GetEntries().empty());
    EXPECT_FALSE(root.HasGroups(1));
}

TEST_F(ObjectRegistrationDlgTest, DesignationModeOneWantsAnImageRowAndDragsNothing)
{
    AddImage(3, false);
    AddBitmap(4, false);
    Open();
    // This mode is not reached from the main frame's command, so the hook is set by hand instead
    // of through Run.
    KelSetObjectModalHook([this](wxDialog& outer) {
        return RunModalWith(outer, [this](wxDialog& dialog) {
            EXPECT_EQ(dialog.GetTitle(), "Image Designation");
            EXPECT_TRUE(IsOn(dialog, wxID_OK) == false);
            // Row 1 is the bitmap, row 0 the image. OK is off without a selection, stays off for
            // the bitmap and comes on for the image.
            Select(dialog, {1});
            EXPECT_FALSE(IsOn(dialog, wxID_OK));
            Select(dialog, {0});
            EXPECT_TRUE(IsOn(dialog, wxID_OK));
            wxWindow* rows = List(dialog).GetRowsWindow();
            wxMouseEvent pull(wxEVT_MOTION);
            pull.SetPosition({40, 40});
            pull.m_leftDown = true;
            rows->ProcessWindowEvent(pull);
            // A drag would have captured the mouse; in this mode the same pull must not.
            EXPECT_FALSE(dialog.HasCapture());
            Click(dialog, wxID_OK);
        });
    });
    KelObjectRegistrationRequest request;
    request.parent = frame;
    request.track = track;
    request.mode = 1;
    const KelObjectRegistrationResult result = KelShowObjectRegistration(request);
    EXPECT_EQ(result.answer, wxID_OK);
    // The result points at the track's own image, not at a copy.
    EXPECT_EQ(result.image, track->FindImage(3));
    EXPECT_EQ(result.bitmap, nullptr);
}

TEST_F(ObjectRegistrationDlgTest, ADesignationWithoutFolderFunctionsUsesTheProgramsLastFolder)
{
    // A property page opens the dialog without the settings; it still starts in the last folder used
    // and stores the chosen file's folder back.
    Open();
    // A folder other than files, so that the one offered and the one stored afterwards can be told
    // apart.
    std::filesystem::create_directories(m_home / "start");
    settings->SetLastFolder(m_home / "start");
    KelSetObjectModalHook([this](wxDialog& dialog) {
        return RunModalWith(dialog, [this](wxDialog& shown) {
            chosen = {File("d.png", IndexedPng(8, 8))};
            Click(shown, Ids::kRegistration);
            Click(shown, wxID_CANCEL);
        });
    });
    KelObjectRegistrationRequest request;
    request.parent = frame;
    request.track = track;
    // The request names no folder functions; parent, track and mode are all it gets.
    request.mode = 2;
    KelShowObjectRegistration(request);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].folder, m_home / "start");
    // The folder of the chosen file is kept although the dialog ended with Cancel.
    EXPECT_EQ(settings->GetLastFolder(), m_home / "files");
}

TEST_F(ObjectRegistrationDlgTest, AacInformationOpensFromItsCommandInBoardMode)
{
    // The play mode is set before the frame opens; the command is then expected to be enabled.
    context.playMode = 1;
    auto data = std::make_unique<KelAacData>();
    ASSERT_TRUE(data->SetData(MakeAdtsFrames(20, 4, 1, 24)));
    data->SetName("voice.aac");
    KelAacDataListOf(root).SetAt(0, std::move(data));
    root.AddTrackTail(new KelAacTrack(&root), false);
    Open();
    // Stays at -1 if the hook is never called, which the last check would show.
    int rows = -1;
    KelSetAacModalHook([&](wxDialog& dialog) {
        EXPECT_EQ(dialog.GetId(), KelAacInfoIds::kDialog);
        rows = dynamic_cast<wxListCtrl*>(dialog.FindWindow(KelAacInfoIds::kList))->GetItemCount();
        // The dialog is not run: the hook reads its list and answers Cancel at once.
        return int(wxID_CANCEL);
    });
    EXPECT_TRUE(Enabled(kCmdAacInformation));
    Command(kCmdAacInformation);
    // The hook refers to a local of this test, so it is removed before the test ends.
    KelSetAacModalHook(nullptr);
    EXPECT_EQ(rows, 5);
}

} // namespace
