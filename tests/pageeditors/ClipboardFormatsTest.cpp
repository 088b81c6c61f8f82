// The program's clipboard formats on the toolkit's clipboard: every write replaces the whole clipboard,
// the flags name exactly what is there, the readers give back the bytes, a peek needs the whole header.
#include "editors/page/KelClipboardFormats.h"
#include "editors/page/KelWxModelClipboard.h"
#include "editors/page/KelWxMoveSeqClipboard.h"
#include "graphics/KelMoveSeqData.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <array>

namespace {

// Sends the program's event, block and move-step data through the toolkit's real clipboard and
// checks what each write leaves behind. The fixture registers the formats and empties the
// clipboard before each test, so the flags start at zero whatever was copied earlier. The tests
// alternate text, event data, block data and steps, because a write is only shown to replace the
// clipboard when another kind lay there before. The steps go through a separate object onto the
// same clipboard, so each side must notice the other's writes.
class ClipboardFormatsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(formats.Register());
        clipboard.Empty();
    }
    void PutText(const char* text)
    {
        ASSERT_TRUE(wxTheClipboard->Open());
        // The toolkit's clipboard takes ownership of the data object, so it must not be deleted
        // here.
        wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
        wxTheClipboard->Close();
    }

    // Declared before the clipboard, whose initialiser takes it: members are constructed in this
    // order.
    KelClipboardFormats formats;
    KelWxModelClipboard clipboard{formats};
};

TEST_F(ClipboardFormatsTest, EachWriteReplacesTheClipboardAndTheFlagsSayWhatIsThere)
{
    EXPECT_EQ(clipboard.GetAvailableFormats(), 0u);
    PutText("from another program");
    EXPECT_EQ(clipboard.GetAvailableFormats(), KelModelClipboard::kText);
    std::string text;
    ASSERT_TRUE(clipboard.ReadText(text));
    EXPECT_EQ(text, "from another program");

    // Three little-endian 32-bit words, 2, 0 and 1, then two bytes of content that the peek must
    // leave out.
    const std::vector<std::uint8_t> events{2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 9, 9};
    ASSERT_TRUE(clipboard.WriteEventData(events));
    EXPECT_EQ(clipboard.GetAvailableFormats(), KelModelClipboard::kEvent);
    // Starts filled, so a reader that appended instead of replacing would fail the comparison.
    std::vector<std::uint8_t> read{7, 7, 7};
    ASSERT_TRUE(clipboard.ReadEventData(read));
    EXPECT_EQ(read, events);
    std::array<std::uint32_t, 3> header{};
    ASSERT_TRUE(clipboard.PeekEventHeader(header));
    EXPECT_EQ(header, (std::array<std::uint32_t, 3>{2, 0, 1}));

    const std::vector<std::uint8_t> blocks{0, 0, 0, 0, 1, 0, 0, 0, 0x10, 0x27, 0, 0};
    ASSERT_TRUE(clipboard.WriteBlockData(blocks));
    EXPECT_EQ(clipboard.GetAvailableFormats(), KelModelClipboard::kBlock);
    EXPECT_FALSE(clipboard.ReadEventData(read));
    ASSERT_TRUE(clipboard.ReadBlockData(read));
    EXPECT_EQ(read, blocks);
}

TEST_F(ClipboardFormatsTest, APeekOfElevenBytesIsFalseAndLeavesTheHeaderAlone)
{
    // One byte short of the three 32-bit words a header needs.
    ASSERT_TRUE(clipboard.WriteEventData(std::vector<std::uint8_t>(11, 1)));
    std::array<std::uint32_t, 3> header{5, 6, 7};
    EXPECT_FALSE(clipboard.PeekEventHeader(header));
    EXPECT_EQ(header, (std::array<std::uint32_t, 3>{5, 6, 7}));
    EXPECT_FALSE(clipboard.PeekBlockHeader(header));
}

TEST_F(ClipboardFormatsTest, MoveStepsAreTheClipboardsOnlyContentAndPasteBackUnchanged)
{
    KelWxMoveSeqClipboard steps;
    EXPECT_FALSE(steps.HasMoveSeq());
    const std::vector<KelMoveEntry> two = {{6, 10, 20, 1000}, {0, -5, 7, 2500}};
    // Unregistered, the clipboard takes no steps.
    EXPECT_FALSE(KelCopyMoveSteps(steps, two));
    ASSERT_TRUE(steps.Register());
    EXPECT_EQ(steps.Format().GetId(), "VOSK MoveSeq native clipboard format 1.0");

    PutText("left by another program");
    ASSERT_TRUE(KelCopyMoveSteps(steps, two));
    EXPECT_TRUE(steps.HasMoveSeq());
    // The step format has no flag here, so zero shows that the text is gone.
    EXPECT_EQ(clipboard.GetAvailableFormats(), 0u);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(steps.ReadMoveSeq(bytes));
    EXPECT_EQ(bytes, KelWriteMoveSeq(two));
    EXPECT_EQ(KelPasteMoveSteps(steps, 3), two);

    // Event data replaces the steps.
    ASSERT_TRUE(clipboard.WriteEventData(std::vector<std::uint8_t>(12, 0)));
    EXPECT_FALSE(steps.HasMoveSeq());
    EXPECT_TRUE(KelPasteMoveSteps(steps, 0).empty());
}

} // namespace
