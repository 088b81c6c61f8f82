/*
 * Checks what happens when files are dropped on a document: which extensions are taken, how late a
 * drop may start, how a bitmap becomes an event in a new block, and what is given back when a step
 * is cancelled or fails. The fixture stands in for the user: program.choice answers the event kind
 * dialog and sheets.sheetAnswer the property sheet. Bitmap files are written to a temporary
 * directory where a test needs real content.
 */
#include "AccessorTestSupport.h"

#include "core/KelTimebase.h"
#include "core/accessor/KelDataAccessor.h"
#include "graphics/codec/KelBitmapFile.h"
#include "resources/strings/KelMessages.h"
#include "tests/graphics/BlockEditSinks.h"
#include "tests/support/KelEditionScope.h"
#include "tests/support/KelTempDir.h"

#include <gtest/gtest.h>

namespace {

// A registered-form bitmap file of 16 x 2.
std::string WriteBmsFile(const KelTempDir& dir, const char* name)
{
    // The header gives the buffer its length and is then written over the start of it; the bytes
    // after it keep the fill value as the picture.
    const KelBitmapFile::Header header{0, 16, 2};
    std::vector<std::uint8_t> raw(header.RawLength(), 0x5A);
    header.WriteTo(raw.data());
    const std::string path = dir / name;
    KelTempDir::WriteBytes(path, std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()));
    return path;
}

class DropFixture : public testing::Test {
protected:
    DropFixture()
    {
        MakeNewDocument(root);
        track = GraphicsTrackOf(root);
    }

    // Members are destroyed in reverse order, so the document goes first, while the program, the
    // sheet sink and the message recorder still exist.
    ProgramStandIn program;
    RecordingEditSink sheets; // the new event's property sheet, answered OK
    KelMessageRecorder messages;
    KelTempDir dir;
    KelDataRoot root;
    KelGraphicsTrack* track = nullptr;
};

TEST_F(DropFixture, DropFileHandlesTheExtensionsOfItsTable)
{
    struct Case {
        const char* name;
        const char* file;
        std::int64_t time;
        bool mainWindow;
        std::int32_t edition;
        bool handled;
    };
    // None of these files is ever written, so a true result says that the extension was taken, not
    // that anything was placed. Script and audio files also need the main window; bitmaps and text
    // do not.
    const Case cases[] = {
        {"an upper-case .BMP", "a.BMP", 1000, false, 16, true},
        {"a text file", "a.text", 1000, false, 16, true},
        {"no drop time", "a.bmp", -1, true, 16, false},
        {"XV-Script on the main window", "a.xvs", 1000, true, 16, true},
        {"XV-Script on another window", "a.xvs", 1000, false, 16, false},
        {"XV-Script in edition 48", "a.xvs", 1000, true, 48, false},
        {"audio on another window", "a.aiff", 1000, false, 16, false},
        {"audio on the main window", "a.WAV", 1000, true, 16, true},
        {"another extension", "a.mid", 1000, true, 16, false},
    };
    // Only its address is used, as a window that differs from the main one.
    int otherWindow = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelEditionScope edition(c.edition);
        void* window = c.mainWindow ? program.GetMainWindow() : &otherWindow;
        EXPECT_EQ(KelDataAccessor(root).DropFile(dir / c.file, c.time, nullptr, -1, window), c.handled);
    }
}

TEST_F(DropFixture, ADropThatWouldEndPastTheLatestTimeCreatesNothing)
{
    const std::string path = WriteBmsFile(dir, "logo.bms");
    // A real choice rather than the default -1, so that an empty track cannot be put down to a
    // cancelled dialog.
    program.choice = 5;
    const int unit = TimebaseCodeToMs(track->GetTimebase());
    // The 3000 of a new block is cut to whole units. With a unit of 80, for example, that is 37 *
    // 80 = 2960, so the latest start would be 2097151 - 2960 = 2094191, and the drop below comes
    // one unit later.
    const std::int64_t latestStart = 0x1FFFFF - unit * (3000 / unit);
    EXPECT_TRUE(KelDataAccessor(root).DropFile(path, latestStart + unit, nullptr, -1, nullptr));
    EXPECT_EQ(track->GetEntryCount(), 0);
    EXPECT_TRUE(track->GetBitmapList().empty());
    // A time far past anything 32 bits hold is refused the same way, not wrapped round.
    EXPECT_TRUE(KelDataAccessor(root).DropFile(path, std::int64_t{1} << 40, nullptr, -1, nullptr));
    EXPECT_EQ(track->GetEntryCount(), 0);
}

TEST_F(DropFixture, APlacedBitmapIsOneUndoStepWithItsNewBlock)
{
    const std::string path = WriteBmsFile(dir, "LOGO.BMS");
    program.choice = 6;
    const int unit = TimebaseCodeToMs(track->GetTimebase());
    KelDataAccessor(root).DropImageFile(path, ".bms", 1000 + unit / 2, nullptr, nullptr);
    EXPECT_EQ(program.selectModes, std::vector<int>{3});
    ASSERT_EQ(track->GetEntryCount(), 1);
    auto* block = dynamic_cast<KelGraphicsBlock*>(track->GetEntryAt(0));
    ASSERT_NE(block, nullptr);
    // The drop time is rounded down to a whole unit: with a unit of 100, a drop at 1050 would
    // start the block at 1000.
    EXPECT_EQ(block->GetStartTime(), static_cast<std::uint32_t>(unit * ((1000 + unit / 2) / unit)));
    ASSERT_EQ(block->GetEventCount(), 1);
    const KelEvent* event = block->GetEvents().front();
    EXPECT_EQ(event->GetTypeCode(), kKelTypeBitmapTileEvent);
    EXPECT_EQ(event->GetDisplayTime(), 0u);
    EXPECT_EQ(sheets.sheets, 1) << "the new event's property sheet";
    ASSERT_EQ(track->GetBitmapList().size(), 1u);
    // The name is stored without its extension and with its case unchanged.
    EXPECT_EQ(track->GetBitmapList().front()->GetFileName(), "LOGO");
    EXPECT_EQ(track->GetBusyCount(), 0);

    EXPECT_EQ(root.GetGroupCount(kKelUndoStack), 1u);
    root.Undo();
    EXPECT_EQ(track->GetEntryCount(), 0);
}

TEST_F(DropFixture, ACancelledPlacementTakesTheFileAndTheNewBlockBack)
{
    const std::string path = WriteBmsFile(dir, "logo.bms");
    struct Case {
        const char* name;
        int choice;
        bool sheetAnswer;
        int sheetsShown;
    };
    // A choice of -1 ends the drop before any sheet is shown. With 6 the sheet does appear, and
    // its refusal has to undo the registered bitmap as well as the block.
    const Case cases[] = {
        {"the kind dialog cancelled", -1, true, 0},
        {"the property sheet cancelled", 6, false, 1},
    };
    // Both rows use the same document, so anything the first one left behind would make the second
    // fail too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program.choice = c.choice;
        sheets.sheets = 0;
        sheets.sheetAnswer = c.sheetAnswer;
        KelDataAccessor(root).DropImageFile(path, ".bms", 1000, nullptr, nullptr);
        EXPECT_EQ(sheets.sheets, c.sheetsShown);
        EXPECT_EQ(track->GetEntryCount(), 0);
        EXPECT_TRUE(track->GetBitmapList().empty());
        EXPECT_FALSE(track->IsObjectNumberUsed(0)) << "the number went back";
        EXPECT_EQ(track->GetBusyCount(), 0);
    }
}

TEST_F(DropFixture, AFailedRegistrationGivesItsObjectNumberBack)
{
    KelGraphicsTrack& graphics = *track;
    const std::string missing = dir / "missing.bms";
    const std::string broken = dir / "broken.bms";
    // The file exists but holds only two bytes, so it fails later than the missing one, when it is
    // read as a bitmap. The explicit length is needed because the first byte is zero, which would
    // end a plain C string.
    KelTempDir::WriteBytes(broken, std::string_view("\x00\x01", 2));
    for (const std::string& path : {missing, broken}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(KelDataAccessor(root).RegisterBitmapFile(path, graphics, nullptr), -1);
        EXPECT_FALSE(graphics.IsObjectNumberUsed(0));
    }
    EXPECT_EQ(KelDataAccessor(root).RegisterImageFile(dir / "missing.png", ".png", graphics, nullptr), -1);
    EXPECT_FALSE(graphics.IsObjectNumberUsed(0));
}

TEST_F(DropFixture, NoFreeObjectNumberShowsNoMoreBitmaps)
{
    // Takes every number from 0 to 255. The file itself is good, so the failure can only come from
    // the lack of a number.
    for (int n = 0; n < 256; ++n) {
        ASSERT_TRUE(track->ReserveObjectNumber(n));
    }
    const std::string path = WriteBmsFile(dir, "logo.bms");
    int owner = 0;
    EXPECT_EQ(KelDataAccessor(root).RegisterBitmapFile(path, *track, &owner), -1);
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25051});
    // The caller's window becomes the owner before the message is shown, and null is set again
    // afterwards.
    EXPECT_EQ(program.owners, (std::vector<void*>{&owner, nullptr}));
}

} // namespace
