/*
 * Turns lists of timed entries into plane sequences and compares them with bytes put together by
 * hand. BuildQuorSequences sorts the entries, converts milliseconds to ticks and writes for a
 * plane a run of waits and records, closed by four zero bytes. The helpers V, Cat and BitmapRecord
 * write the expected bytes in the same form, while Display and Bitmap make the input. A value that
 * does not fit the format gives an error text and no planes.
 */
#include "content/builder/QuorNumbers.h"
#include "content/builder/QuorSequences.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes V(std::uint32_t value)
{
    const auto n = VarNum(value);
    return Bytes(n.Bytes().begin(), n.Bytes().end());
}

// In calls such as Cat({{64}, rest}) the inner braces are one byte of value 64 and not 64 zero
// bytes, because a vector prefers its initializer list constructor.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// The argument order differs from the sorting order: blockStart comes last here but is compared
// first after the time.
QuorSequenceEntry Display(std::uint32_t time, QuorDisplayEvent e, std::uint32_t blockIndex = 0,
                          std::uint32_t order = 1, std::uint32_t blockStart = 0)
{
    QuorSequenceEntry entry;
    entry.time = time;
    entry.blockStart = blockStart;
    entry.blockIndex = blockIndex;
    entry.order = order;
    entry.what = std::move(e);
    return entry;
}

QuorDisplayEvent Bitmap(std::uint32_t number, std::uint32_t lifetime = 0, std::uint32_t plane = 32)
{
    QuorDisplayEvent e;
    e.kind = kQuorKindBitmap;
    e.paramNumber = 64;
    e.objectNumber = number;
    e.lifetime = lifetime;
    e.plane = plane;
    return e;
}

// The bitmap record: number 64, L, duration, 0xF0, x 0, y 0, body 2 1 n.
Bytes BitmapRecord(std::uint32_t number, std::uint32_t duration)
{
    // L counts what follows it. With duration 1 that is one byte of duration and six of position
    // and body, so L is 7 and the record has 9 bytes. Duration 300 needs two bytes and makes L 8.
    const Bytes rest = Cat({V(duration), {0xF0, 0, 0, 2, 1, static_cast<std::uint8_t>(number)}});
    return Cat({{64}, V(static_cast<std::uint32_t>(rest.size())), rest});
}

const Bytes kEnd = {0, 0, 0, 0};

// At 10 ms a tick, 1000 ms is a wait of 100 and the lifetime of 3000 ms a duration of 300. The
// closing wait of 300 with a zero entry keeps the sequence running until the bitmap ends, hence
// 400 ticks in total.
TEST(Sequences, OneEventPlaneAtTenMsPerTick)
{
    QuorSequenceOptions options;
    options.msPerTick = 10;
    const QuorSequences seq = BuildQuorSequences({Display(1000, Bitmap(7, 3000))}, options);
    ASSERT_TRUE(seq.error.empty()) << seq.error;
    ASSERT_EQ(seq.planes.size(), 1u);
    EXPECT_EQ(seq.planes.at(32), Cat({V(100), BitmapRecord(7, 300), V(300), {0}, kEnd}));
    EXPECT_EQ(seq.longestTicks, 400u);
}

// One wait holds at most 16511 ticks, written FF 7F. The 40000 ticks here become two full waits
// with a zero entry after each, and the remaining 6978 stand before the record.
TEST(Sequences, LongGapsAreSplit)
{
    QuorSequenceOptions options;
    options.msPerTick = 1;
    const QuorSequences seq = BuildQuorSequences({Display(2 * 16511 + 6978, Bitmap(1))}, options);
    ASSERT_TRUE(seq.error.empty()) << seq.error;
    EXPECT_EQ(seq.planes.at(32), Cat({{0xFF, 0x7F, 0, 0xFF, 0x7F, 0}, V(6978), BitmapRecord(1, 1), kEnd}));
}

// Bitmaps 2, 3 and 4 share block start 0 and are sorted by block 1, 1, 2 and then by order. Bitmap
// 5 has the lowest block index but comes last, because its block start of 450 counts first.
TEST(Sequences, EqualTimesFollowBlockStartThenBlockThenOrder)
{
    QuorSequenceOptions options;
    options.msPerTick = 100;
    const QuorSequences seq = BuildQuorSequences(
        {Display(500, Bitmap(4), 2, 1, 0), Display(500, Bitmap(3), 1, 2, 0), Display(500, Bitmap(2), 1, 1, 0),
         Display(500, Bitmap(1), 5, 9, 400), Display(500, Bitmap(5), 0, 1, 450)},
        options);
    ASSERT_TRUE(seq.error.empty()) << seq.error;
    EXPECT_EQ(seq.planes.at(32), Cat({V(5), BitmapRecord(2, 1), V(0), BitmapRecord(3, 1), V(0), BitmapRecord(4, 1),
                                      V(0), BitmapRecord(1, 1), V(0), BitmapRecord(5, 1), kEnd}));
}

// Planes 0 and 254 are the ends of the accepted range, as 255 is refused in the last test. Without
// entries or a window no plane is made.
TEST(Sequences, PlanesAreChunksOfTheirOwn)
{
    const QuorSequences seq =
        BuildQuorSequences({Display(0, Bitmap(1, 0, 254)), Display(0, Bitmap(2, 0, 0))}, QuorSequenceOptions{});
    ASSERT_TRUE(seq.error.empty());
    ASSERT_EQ(seq.planes.size(), 2u);
    EXPECT_TRUE(seq.planes.count(0) && seq.planes.count(254));
    EXPECT_TRUE(BuildQuorSequences({}, QuorSequenceOptions{}).planes.empty());
}

// A backdrop change is written when the colour differs from the one shown, starting with
// backdropColor. A control entry's bytes are copied as they are, without a length.
TEST(Sequences, BackdropColoursAndControlEventsGoToPlaneZero)
{
    QuorSequenceOptions options;
    options.msPerTick = 100;
    options.backdropColor = KelColor(0xFFFFFF);
    QuorSequenceEntry same{.time = 100, .what = QuorBackdropEntry{KelColor(0xFFFFFF)}};
    EXPECT_TRUE(BuildQuorSequences({same}, options).planes.empty()) << "the colour already shown";

    QuorSequenceEntry red{.time = 300, .what = QuorBackdropEntry{KelColor(0x0000FF)}};
    QuorSequenceEntry control{.time = 500, .what = QuorControlEntry{{0x50, 0x01, 0x02}}};
    // The entries are passed out of time order. Red at 300 ms still comes first, after 3 ticks,
    // and the control entry follows 2 ticks later.
    const QuorSequences seq = BuildQuorSequences({control, red}, options);
    EXPECT_EQ(seq.planes.at(0), Cat({V(3), {32, 1, 0xE0}, V(2), {0x50, 0x01, 0x02}, kEnd}))
        << "a control event does not move the end time";
}

// Entry times include the delay: 20 ticks of delay and a wait of 30 put the first bitmap at 500
// ms. The second follows after a plain wait of 10, with no further delay.
TEST(Sequences, StartDelayWaitsOnceBeforeAPlanesFirstEntry)
{
    QuorSequenceOptions options;
    options.msPerTick = 10;
    options.startDelay = 200;
    const QuorSequences seq = BuildQuorSequences({Display(500, Bitmap(1)), Display(600, Bitmap(2))}, options);
    ASSERT_TRUE(seq.error.empty()) << seq.error;
    EXPECT_EQ(seq.planes.at(32),
              Cat({V(20), {0}, V(30), BitmapRecord(1, 1), V(10), BitmapRecord(2, 1), kEnd}));
}

// The window is given by two corners but written as a position and a size: 102 - 2 = 100 wide and
// 53 - 3 = 50 high. The record number is 33 and its length 5, three bytes of position and one for
// each size. Planes 16 and 32 appear although there are no entries.
TEST(Sequences, DisplayWindowOpensPlanesSixteenAndThirtyTwo)
{
    QuorSequenceOptions options;
    options.window = QuorDisplayWindow{1, 2, 3, 102, 53};
    const QuorSequences seq = BuildQuorSequences({}, options);
    const Bytes window = Cat({{0, 33}, {static_cast<std::uint8_t>(3 + V(100).size() + V(50).size())}, {0xF1, 2, 3},
                              V(100), V(50), kEnd});
    ASSERT_EQ(seq.planes.size(), 2u);
    EXPECT_EQ(seq.planes.at(16), window);
    EXPECT_EQ(seq.planes.at(32), window);
}

TEST(Sequences, TimingCompensationTakesTheTicksWritten)
{
    QuorSequenceOptions options;
    options.msPerTick = 40;
    const std::vector<QuorSequenceEntry> entries = {Display(50, Bitmap(1)), Display(100, Bitmap(2))};
    const QuorSequences plain = BuildQuorSequences(entries, options);
    options.timingCompensation = true;
    const QuorSequences kept = BuildQuorSequences(entries, options);
    // Without it 50 ms gives 1 tick and the next 50 ms 1 tick; with it the second gap is 100 - 40 = 60 ms.
    EXPECT_EQ(plain.planes.at(32), Cat({V(1), BitmapRecord(1, 1), V(1), BitmapRecord(2, 1), kEnd}));
    // Two entries give the same bytes either way, so the case with three below is the one that
    // tells the modes apart.
    EXPECT_EQ(kept.planes.at(32), Cat({V(1), BitmapRecord(1, 1), V(1), BitmapRecord(2, 1), kEnd}));
    const std::vector<QuorSequenceEntry> three = {Display(50, Bitmap(1)), Display(100, Bitmap(2)),
                                                  Display(130, Bitmap(3))};
    options.timingCompensation = false;
    // The index is that of the third wait: a wait of one byte and a record of nine, twice, fill
    // bytes 0 to 19.
    EXPECT_EQ(BuildQuorSequences(three, options).planes.at(32)[BitmapRecord(1, 1).size() * 2 + 2], 0)
        << "30 ms is no tick";
    options.timingCompensation = true;
    // By then 2 ticks, or 80 ms, have been written. The compensation measures from there, so the
    // time lost to rounding is made up in later waits.
    EXPECT_EQ(BuildQuorSequences(three, options).planes.at(32)[BitmapRecord(1, 1).size() * 2 + 2], 1)
        << "130 - 80 ms is one tick";
}

// The effect bytes of a bitmap record: what follows the body.
Bytes EffectsOf(const QuorDisplayEvent& e, const QuorSequenceOptions& options)
{
    const QuorSequences seq = BuildQuorSequences({Display(0, e)}, options);
    EXPECT_TRUE(seq.error.empty()) << seq.error;
    const Bytes& plane = seq.planes.at(e.plane);
    // The duration must follow the builder's rule, at least one tick, or the head would differ in
    // size and the cut would fall in the wrong place.
    const Bytes head = BitmapRecord(e.objectNumber, std::max<std::uint32_t>(e.lifetime / options.msPerTick, 1));
    // delta 0, number, L (one byte for these small records), then the head's rest and the effects.
    const std::size_t bodyEnd = 1 + head.size();
    // Reads L from index 2, which holds while the first wait and L take one byte each. A wipe
    // makes L 10, so its three effect bytes lie at 10 to 12.
    const std::size_t recordEnd = 1 + 2 + plane[2];
    return Bytes(plane.begin() + static_cast<long>(bodyEnd), plane.begin() + static_cast<long>(recordEnd));
}

TEST(Sequences, EffectRecords)
{
    QuorSequenceOptions options;
    options.msPerTick = 20;
    struct Case {
        const char* name;
        void (*set)(QuorDisplayEvent&);
        Bytes effects;
    };
    // An effect is a number, a length and its data, with times in ticks of 20 ms. In the two blink
    // rows 100 and 200 ms divide to 5 and 10, but 50 and 99 ms, being below 100, both become 6.
    // The fade of 400 and 600 ms in a lifetime of 2000 leaves 1000 ms, or 50 ticks, in the middle;
    // with a lifetime of 200 that part is 0 and does not go negative.
    const Case cases[] = {
        {"blink below 100 ms", [](QuorDisplayEvent& e) { e.blink = KelBlinkRecord{1, 50, 200, 3}; },
         {133, 3, 6, 10, 3}},
        {"colour blink", [](QuorDisplayEvent& e) { e.colorBlink = KelColorBlinkRecord{1, 100, 99, 2}; },
         {134, 3, 5, 6, 2}},
        {"wipe", [](QuorDisplayEvent& e) { e.wipeTime = 1000; }, {129, 1, 50}},
        {"fade keeps the rest of the lifetime",
         [](QuorDisplayEvent& e) {
             e.lifetime = 2000;
             e.fade = KelFadeRecord{1, 2, 400, 3, 600};
         },
         {135, 4, 0x23, 20, 50, 30}},
        {"fade longer than the lifetime",
         [](QuorDisplayEvent& e) {
             e.lifetime = 200;
             e.fade = KelFadeRecord{1, 0, 400, 1, 600};
         },
         {135, 4, 0x01, 20, 0, 30}},
        {"parameter change", [](QuorDisplayEvent& e) { e.paramChanges = {{16, 0xE0}, {50, 1}}; },
         {128, 4, 16, 0xE0, 50, 1}},
        {"move",
         [](QuorDisplayEvent& e) {
             e.move.step = 100;
             e.move.entries = {{1, 10, -1, 400}};
         },
         {132, 7, 5, 1, 0xF1, 10, 0xEF, 0xFF, 20}},
        {"effects in table order",
         [](QuorDisplayEvent& e) {
             e.fade = KelFadeRecord{1, 0, 0, 0, 0};
             e.wipeTime = 40;
         },
         {129, 1, 2, 135, 4, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        QuorDisplayEvent e = Bitmap(9);
        c.set(e);
        EXPECT_EQ(EffectsOf(e, options), c.effects) << c.name;
    }
}

// The fourth step shows the difference. After three steps of 1 tick 120 ms are written, and 200 -
// 120 = 80 ms gives 2 ticks. Without compensation a step of 50 ms is 1 tick wherever it stands.
TEST(Sequences, WipeStepsWithAndWithoutCompensation)
{
    QuorSequenceOptions options;
    options.msPerTick = 40;
    QuorDisplayEvent e = Bitmap(1);
    e.wipeSteps = {50, 50, 50};
    EXPECT_EQ(EffectsOf(e, options), (Bytes{130, 4, 3, 1, 1, 1}));
    options.wipeStepCompensation = true;
    EXPECT_EQ(EffectsOf(e, options), (Bytes{130, 4, 3, 1, 1, 1}));
    e.wipeSteps = {50, 50, 50, 50};
    EXPECT_EQ(EffectsOf(e, options), (Bytes{130, 5, 4, 1, 1, 1, 2}));
}

TEST(Sequences, BodiesByKind)
{
    struct Case {
        const char* name;
        void (*set)(QuorDisplayEvent&);
        Bytes head; // coordinate byte, x, y
        Bytes body;
    };
    // Coordinates outside the one-byte range are written as twelve bits of two's complement behind
    // a high digit of E: 300 is 0x12C and gives E1 2C, and -1 gives EF FF. The low digit of the
    // coordinate byte carries the flags, so 5 gives F5. For the image tile x = 99 is ignored, and
    // the tile's own position stands in the body.
    const Case cases[] = {
        {"text",
         [](QuorDisplayEvent& e) {
             e.kind = kQuorKindText;
             e.text = {'h', 'i'};
             e.coordinateFlags = 5;
             e.x = -1;
             e.y = 300;
         },
         {0xF5, 0xEF, 0xFF, 0xE1, 0x2C},
         {1, 2, 'h', 'i'}},
        {"image", [](QuorDisplayEvent& e) { e.kind = kQuorKindImage; e.objectNumber = 200; }, {0xF0, 0, 0}, {3, 1, 200}},
        {"rectangle",
         [](QuorDisplayEvent& e) {
             e.kind = kQuorKindRectangle;
             e.width = 200;
             e.height = 10;
             e.color = 0x1C;
         },
         {0xF0, 0, 0},
         Cat({{4, static_cast<std::uint8_t>(V(200).size() + 2)}, V(200), {10, 0x1C}})},
        {"text block",
         [](QuorDisplayEvent& e) {
             e.kind = kQuorKindTextBlock;
             e.blockWidth = -8;
             e.spacing = 2;
             e.color = 0xFF;
             e.text = {'a'};
         },
         {0xF0, 0, 0},
         {5, 5, 0xEF, 0xF8, 2, 0xFF, 'a'}},
        {"image tile keeps its position in the body",
         [](QuorDisplayEvent& e) {
             e.kind = kQuorKindImageTile;
             e.objectNumber = 3;
             e.tileFlags = 6;
             e.tileX = 5;
             e.tileY = 7;
             e.x = 99;
         },
         {0xF0, 0, 0},
         {6, 6, 3, 0, 0, 0xF6, 5, 7}},
        {"bitmap tile", [](QuorDisplayEvent& e) { e.kind = kQuorKindBitmapTile; e.objectNumber = 4; }, {0xF0, 0, 0},
         {7, 6, 4, 0, 0, 0xF0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Starts from a default event, so the expected number 64, duration 1 and plane 32 rest on
        // the defaults of QuorDisplayEvent.
        QuorDisplayEvent e;
        c.set(e);
        const QuorSequences seq = BuildQuorSequences({Display(0, e)}, QuorSequenceOptions{});
        ASSERT_TRUE(seq.error.empty()) << c.name << ": " << seq.error;
        const Bytes rest = Cat({V(1), c.head, c.body});
        EXPECT_EQ(seq.planes.at(32), Cat({V(0), {64}, V(static_cast<std::uint32_t>(rest.size())), rest, kEnd})) << c.name;
    }
}

// Zero is raised to a duration of 1 in the record, but no closing wait follows as it does for a
// real lifetime.
TEST(Sequences, LifetimeZeroLastsOneTick)
{
    const QuorSequences seq = BuildQuorSequences({Display(0, Bitmap(3, 0))}, QuorSequenceOptions{});
    EXPECT_EQ(seq.planes.at(32), Cat({V(0), BitmapRecord(3, 1), kEnd}));
}

TEST(Sequences, ValuesTheFormatCannotHoldRefuseTheTrack)
{
    struct Case {
        const char* name;
        std::uint32_t time;
        void (*set)(QuorDisplayEvent&);
        const char* says;
    };
    // The values lie just outside their limits: 2048 and -2049 no longer fit twelve signed bits,
    // 256 no longer fits a byte, and 16512 is one more than a two-byte number holds. Times are
    // written as ticks times 100 ms.
    const Case cases[] = {
        {"duration above 16511 ticks", 0, [](QuorDisplayEvent& e) { e.lifetime = 16512 * 100; }, "duration"},
        {"object number above 255", 0, [](QuorDisplayEvent& e) { e.objectNumber = 256; }, "object number"},
        {"x beyond 2047", 0, [](QuorDisplayEvent& e) { e.x = 2048; }, "x"},
        {"y below -2048", 0, [](QuorDisplayEvent& e) { e.y = -2049; }, "y"},
        {"parameter number 62", 0, [](QuorDisplayEvent& e) { e.paramNumber = 62; }, "parameter number"},
        {"parameter number 128", 0, [](QuorDisplayEvent& e) { e.paramNumber = 128; }, "parameter number"},
        {"plane 255", 0, [](QuorDisplayEvent& e) { e.plane = 255; }, "plane"},
        {"before the start delay", 100, [](QuorDisplayEvent&) {}, "current time"},
        {"move step above 255 ticks", 0,
         [](QuorDisplayEvent& e) {
             e.move.step = 25600;
             e.move.entries = {{0, 0, 0, 0}};
         },
         "move step"},
        {"wipe time above 16511 ticks", 0, [](QuorDisplayEvent& e) { e.wipeTime = 16512 * 100; }, "wipe time"},
    };
    for (const Case& c : cases) {
        QuorSequenceOptions options;
        // The delay is chosen by the case's name, so a renamed case must be renamed here too. With
        // 500 ms of delay the entry at 100 ms would need a negative wait.
        options.startDelay = std::string(c.name) == "before the start delay" ? 500 : 0;
        QuorDisplayEvent e = Bitmap(1);
        c.set(e);
        // Block index 2 is reported as block 3, since the message counts from one.
        const QuorSequences seq = BuildQuorSequences({Display(c.time, e, 2)}, options);
        EXPECT_TRUE(seq.planes.empty()) << c.name;
        EXPECT_NE(seq.error.find(c.says), std::string::npos) << c.name << ": " << seq.error;
        EXPECT_NE(seq.error.find("Block 3 at " + std::to_string(c.time) + " ms"), std::string::npos) << seq.error;
    }
}

} // namespace
