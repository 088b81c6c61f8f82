// The move-step clipboard data: its bytes, the reader's ends on data from anywhere, and Copy and Paste
// of the step lists over a clipboard in memory.
#include "graphics/KelMoveSeqClipboard.h"
#include "graphics/KelMoveSeqData.h"
#include "resources/strings/KelMessages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using SeqBytes = std::vector<std::uint8_t>;

// The nine bytes before the records: the five-letter tag and the count, highest byte first. The
// count is written as given, so a test can announce more or fewer records than it adds.
SeqBytes SeqHeader(std::uint32_t count)
{
    return {'M',
            'P',
            'M',
            'O',
            'S',
            static_cast<std::uint8_t>(count >> 24),
            static_cast<std::uint8_t>(count >> 16),
            static_cast<std::uint8_t>(count >> 8),
            static_cast<std::uint8_t>(count)};
}

// One record: its size field, then `fill` as the 16 bytes of the step.
void AddStepRecord(SeqBytes& data, std::uint32_t size, std::uint8_t fill)
{
    // The size goes out highest byte first. It does not change the body, which stays 16 bytes, so
    // a size of 12 or 20 is a false statement about the data that follows.
    for (int shift = 24; shift >= 0; shift -= 8) {
        data.push_back(static_cast<std::uint8_t>(size >> shift));
    }
    data.insert(data.end(), 16, fill);
}

// Keeps the clipboard in memory and can be told to refuse. A refused write still counts in
// `writes` but leaves the data and `held` as they were, so tests can tell a write that failed from
// one never tried.
class MemoryMoveClipboard : public KelMoveSeqClipboard {
public:
    bool HasMoveSeq() const override { return held; }
    bool ReadMoveSeq(SeqBytes& out) const override
    {
        out = data;
        return held;
    }
    bool WriteMoveSeq(std::span<const std::uint8_t> bytes) override
    {
        ++writes;
        if (refuses) {
            return false;
        }
        data.assign(bytes.begin(), bytes.end());
        held = true;
        return true;
    }

    SeqBytes data;
    bool held = false;
    bool refuses = false;
    int writes = 0;
};

TEST(MoveSeqData, TwoStepsAreTheTagABigEndianCountAndPerStepSixteenThenLittleEndianFields)
{
    const std::vector<KelMoveEntry> steps = {{6, -1, 127, 1000}, {0, 2047, -2048, 0}};
    // Count and sizes are big-endian, the step's fields little-endian: 1000 is E8 03 00 00 and
    // -2048 is 00 F8 FF FF. The whole is 9 + 2 * 20 = 49 bytes.
    const SeqBytes expected = {'M',  'P',  'M',  'O',  'S', 0, 0, 0, 2,    0,    0,    0, 16, 6, 0, 0,  0,
                               0xFF, 0xFF, 0xFF, 0xFF, 127, 0, 0, 0, 0xE8, 3,    0,    0, 0,  0, 0, 16, 0,
                               0,    0,    0,    0xFF, 7,   0, 0, 0, 0xF8, 0xFF, 0xFF, 0, 0,  0, 0};
    EXPECT_EQ(KelWriteMoveSeq(steps), expected);
    const KelMoveSeqReadResult read = KelReadMoveSeq(expected, 20);
    EXPECT_EQ(read.end, KelMoveSeqEnd::Complete);
    EXPECT_EQ(read.steps, steps);
}

// Whatever ends the reading, the steps read before that point are kept.
TEST(MoveSeqData, TheReaderTrustsNeitherTheCountNorASize)
{
    struct Case {
        const char* name;
        SeqBytes data;
        std::size_t room;
        std::size_t steps;
        KelMoveSeqEnd end;
    };
    // The third record is sound but must not be read: after a wrong size the start of the next
    // record is unknown.
    SeqBytes sizeTwelve = SeqHeader(3);
    AddStepRecord(sizeTwelve, 16, 1);
    AddStepRecord(sizeTwelve, 12, 2);
    AddStepRecord(sizeTwelve, 16, 3);
    SeqBytes countBeyond = SeqHeader(0xFFFFFFFF);
    AddStepRecord(countBeyond, 16, 1);
    SeqBytes cutRecord = SeqHeader(2);
    AddStepRecord(cutRecord, 16, 1);
    AddStepRecord(cutRecord, 16, 2);
    // One byte short, so the second record is dropped whole instead of giving a step with a
    // partial field.
    cutRecord.resize(cutRecord.size() - 1);
    SeqBytes five = SeqHeader(5);
    for (std::uint8_t i = 0; i < 5; ++i) {
        AddStepRecord(five, 16, i);
    }
    // Just the last letter of the tag differs; the records behind it are good, so the tag alone
    // decides the refusal.
    SeqBytes foreign = five;
    foreign[4] = 'X';
    const std::vector<Case> cases = {
        {"empty", {}, 20, 0, KelMoveSeqEnd::ForeignTag},
        {"foreign tag", foreign, 20, 0, KelMoveSeqEnd::ForeignTag},
        {"tag only", {'M', 'P', 'M', 'O', 'S'}, 20, 0, KelMoveSeqEnd::Truncated},
        {"no records", SeqHeader(0), 20, 0, KelMoveSeqEnd::Complete},
        {"second size 12", sizeTwelve, 20, 1, KelMoveSeqEnd::BadSize},
        {"count beyond the records", countBeyond, 20, 1, KelMoveSeqEnd::Truncated},
        {"last record cut", cutRecord, 20, 1, KelMoveSeqEnd::Truncated},
        {"room for two of five", five, 2, 2, KelMoveSeqEnd::Full},
        {"room for exactly five", five, 5, 5, KelMoveSeqEnd::Complete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KelMoveSeqReadResult read = KelReadMoveSeq(c.data, c.room);
        EXPECT_EQ(read.steps.size(), c.steps);
        EXPECT_EQ(read.end, c.end);
    }
    // The steps read are the records in order.
    const KelMoveSeqReadResult read = KelReadMoveSeq(five, 20);
    // Stops the test here if steps are missing, as the next line indexes the fourth. Its fill byte
    // 3 gives 0x03030303.
    ASSERT_EQ(read.steps.size(), 5u);
    EXPECT_EQ(read.steps[3].x, 0x03030303);
}

TEST(MoveSeqPaste, AppendsUpToTwentyRowsAndSaysSoWhenTheListIsFull)
{
    MemoryMoveClipboard clipboard;
    const std::vector<KelMoveEntry> two = {{0, 1, 2, 1000}, {9, 3, 4, 2000}};
    ASSERT_TRUE(KelCopyMoveSteps(clipboard, two));
    EXPECT_EQ(clipboard.data, KelWriteMoveSeq(two));

    struct Case {
        std::size_t rows;
        std::size_t pasted;
        std::vector<std::uint32_t> messages;
    };
    // The list holds 20 rows. 18 + 2 fills it exactly and stays silent; from 19 one step fits and
    // the message tells of the rest, and from 20 none fits.
    for (const Case& c : std::vector<Case>{{0, 2, {}}, {18, 2, {}}, {19, 1, {25029}}, {20, 0, {25029}}}) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows");
        KelMessageRecorder messages;
        const std::vector<KelMoveEntry> pasted = KelPasteMoveSteps(clipboard, c.rows);
        EXPECT_EQ(pasted.size(), c.pasted);
        // Compares just the steps pasted, so a shortened paste has to be the beginning of the
        // copied list, not its end.
        EXPECT_TRUE(std::equal(pasted.begin(), pasted.end(), two.begin()));
        EXPECT_EQ(messages.Ids(), c.messages);
        EXPECT_EQ(KelCanPasteMoveSteps(clipboard, c.rows), c.rows < 20);
    }
}

TEST(MoveSeqPaste, ForeignDataAndOtherSizesEndSilently)
{
    MemoryMoveClipboard clipboard;
    KelMessageRecorder messages;
    // The fields are set directly, as a different program could leave data that the copy function
    // would not write.
    clipboard.held = true;
    clipboard.data = {'H', 'E', 'L', 'L', 'O', 0, 0, 0, 1};
    AddStepRecord(clipboard.data, 16, 1);
    EXPECT_TRUE(KelPasteMoveSteps(clipboard, 0).empty());
    clipboard.data = SeqHeader(2);
    AddStepRecord(clipboard.data, 16, 1);
    // The wrong size ends the paste after the first step. That step is still returned, and unlike
    // a full list this shows no message.
    AddStepRecord(clipboard.data, 20, 2);
    EXPECT_EQ(KelPasteMoveSteps(clipboard, 0).size(), 1u);
    EXPECT_TRUE(messages.Ids().empty());
}

TEST(MoveSeqCopy, NothingSelectedOrARefusingClipboardCopiesNothing)
{
    MemoryMoveClipboard clipboard;
    // An empty selection returns before the clipboard is touched, so the contents of an earlier
    // copy survive.
    EXPECT_FALSE(KelCopyMoveSteps(clipboard, {}));
    EXPECT_EQ(clipboard.writes, 0);
    clipboard.refuses = true;
    const KelMoveEntry step{0, 1, 1, 1};
    EXPECT_FALSE(KelCopyMoveSteps(clipboard, std::span(&step, 1)));
    EXPECT_FALSE(clipboard.held);
}

} // namespace
