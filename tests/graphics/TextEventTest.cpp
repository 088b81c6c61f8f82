// Text, text block and rectangle events: records against byte fixtures, sizes, CSV lines, placement,
// layout and drags.

#include "VisibleEventFixture.h"

#include "core/KelTaggedRecord.h"
#include "graphics/KelRectangleEvent.h"
#include "graphics/KelTextBlockEvent.h"
#include "resources/strings/KelMessages.h"

#include "tests/support/KelReadShowingReport.h"

#include <gtest/gtest.h>

namespace {

// Puts a new event into the fixture's block and returns a plain pointer to it. release() hands the
// event to the block, so the caller must not delete it.
template <class Event> Event* AddTo(VisibleFixture& f)
{
    auto event = std::make_unique<Event>(&f.doc.root, f.doc.block);
    Event* raw = event.get();
    f.doc.block->InsertEventSorted(event.release(), false, false);
    return raw;
}

template <class Event>
std::unique_ptr<Event> ReadBack(const std::vector<std::uint8_t>& bytes, VisibleFixture& f,
                                KelLoadReport* report = nullptr)
{
    KelArchive archive(bytes);
    // The report has to be attached before Read(), which enters the unknown terminal names into
    // it. Null stands for no report.
    archive.AttachLoadReport(report);
    auto event = std::make_unique<Event>(&f.doc.root, f.doc.block);
    // The event is given the block as parent but is not inserted into it, so the caller keeps
    // ownership and the block's event list is unchanged.
    event->SetParent(f.doc.block);
    event->Read(archive);
    // Bytes left over would mean that writer and reader disagree on the length of the record.
    EXPECT_EQ(archive.GetBytesLeft(), 0u);
    return event;
}

// The bytes behind the display object's records.
std::vector<std::uint8_t> Tail(const std::vector<std::uint8_t>& bytes, std::size_t size)
{
    // The size must not exceed the number of bytes, since the start would then lie before the
    // first one.
    return {bytes.end() - static_cast<std::ptrdiff_t>(size), bytes.end()};
}

} // namespace

// Font and terminal are written by name when they differ from what the document or track provides;
// otherwise the flag alone is written. The four cases cover each combination of the two names, and
// each time the announced archive size has to match the bytes written.
TEST(TextEvent, RoundTripsWithEverySizeInEveryNameCombination)
{
    VisibleFixture f;
    KelTextEvent* event = AddTo<KelTextEvent>(f);
    event->SetText("ab\t\"c\"");
    event->SetParamValueB(2);
    const struct {
        const char* name;
        bool documentHasFont;
        const KelDisplayConfig* trackTerminal;
        bool fontName;
        bool terminalName;
    } cases[] = {
        {"both as the document", true, &f.environment.rootTerminal, false, false},
        {"no document font", false, &f.environment.rootTerminal, true, false},
        {"other terminal", true, &f.environment.installedB, false, true},
        {"no track terminal", false, nullptr, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Using the event's own font as the document's is what makes the name unnecessary. With no
        // document font there is nothing to fall back on, and the name is written.
        f.environment.documentFont = c.documentHasFont ? event->GetFont() : nullptr;
        f.environment.trackTerminal = c.trackTerminal;
        const std::vector<std::uint8_t> bytes = WriteObject(*event);
        EXPECT_EQ(bytes.size(), event->GetArchiveSize());
        // The 8 bytes skipped are the record's tag and item count. An item is an id, a length and
        // then its data, so the length stands 4 bytes into the item.
        const std::size_t textItem = event->KelDisplayObject::GetArchiveSize() + 8;
        // The text is stored as it is, with a tab and quotes and no terminator: a, b, tab, quote,
        // c, quote make 6 bytes.
        EXPECT_EQ(ReadU32At(bytes, textItem + 4), 6u);
        // This passes the text item, 8 bytes of head and 6 of text, and the 36 bytes of items
        // between it and the font item.
        const std::size_t fontItem = textItem + 8 + 6 + 36;
        EXPECT_EQ(ReadU32At(bytes, fontItem + 8), c.fontName ? 1u : 0u);
        // The length counts the 4 bytes of the flag as well, so an item without a name has length
        // 4, not 0.
        EXPECT_EQ(ReadU32At(bytes, fontItem + 4), c.fontName ? 4 + event->GetFont()->GetName().size() : 4u);

        // Reading under another terminal makes the difference visible: a record without a name
        // takes the track's terminal of that moment, one with a name keeps the terminal it was
        // written for.
        f.environment.trackTerminal = &f.environment.installedB;
        auto back = ReadBack<KelTextEvent>(bytes, f);
        EXPECT_EQ(back->GetTextString(), "ab\t\"c\"");
        EXPECT_EQ(back->GetParamValueB(), 2);
        EXPECT_EQ(back->GetFontSize(), 12);
        EXPECT_EQ(back->GetDisplayConfig(),
                  c.terminalName ? &f.environment.rootTerminal : &f.environment.installedB);
    }
}

// An event naming a terminal that is not installed takes the track's terminal, yet keeps the
// unknown name. Saving it again writes the same bytes, so a document does not lose the name by
// passing through an installation without that terminal.
TEST(TextEvent, UnknownTerminalFallsBackAndIsWrittenBack)
{
    VisibleFixture f;
    // With no track terminal the name is sure to be written, and the offset computed below counts
    // on that.
    f.environment.trackTerminal = nullptr;
    KelTextEvent* event = AddTo<KelTextEvent>(f);
    std::vector<std::uint8_t> bytes = WriteObject(*event);
    // Replace item 5 by one naming a terminal nobody has installed.
    const std::size_t item5 = bytes.size() - 12 - (12 + f.environment.rootTerminal.GetName().size());
    bytes.resize(item5);
    const std::string name = "Gone Phone";
    Bytes tail;
    // The length is 14, the flag's 4 bytes and the 10 of the name. One item replaces another, so
    // the item count in the record's head stays right.
    tail.U32(5).U32(4 + static_cast<std::uint32_t>(name.size())).U32(1);
    tail.data.insert(tail.data.end(), name.begin(), name.end());
    tail.Item32(6, 12);
    bytes.insert(bytes.end(), tail.data.begin(), tail.data.end());

    f.environment.trackTerminal = &f.environment.installedB;
    KelLoadReport report;
    auto back = ReadBack<KelTextEvent>(bytes, f, &report);
    EXPECT_EQ(back->GetDisplayConfig(), &f.environment.installedB);
    EXPECT_EQ(back->GetUnknownTerminalName(), name);
    EXPECT_EQ(report.GetUnknownTerminals(), std::vector<std::string>{name});
    const std::vector<std::uint8_t> again = WriteObject(*back);
    EXPECT_EQ(again.size(), back->GetArchiveSize());
    EXPECT_EQ(Tail(again, tail.data.size()), tail.data);

    KelMessageRecorder messages;
    EXPECT_TRUE(KelShowLoadWarnings(report));
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25300});
    // The warnings of a report are shown once: the second call finds nothing left to show and
    // returns false.
    EXPECT_FALSE(KelShowLoadWarnings(report));
}

TEST(TextEvent, NameItemsShorterThanTheirFlagAreRefused)
{
    VisibleFixture f;
    KelTextEvent* event = AddTo<KelTextEvent>(f);
    for (std::uint32_t id : {4u, 5u}) {
        SCOPED_TRACE(id);
        std::vector<std::uint8_t> bytes = WriteObject(*event);
        const std::size_t record = event->KelDisplayObject::GetArchiveSize();
        // The display object's records stay valid and the text record after them is replaced, so
        // the refusal can come from the short item alone.
        bytes.resize(record);
        Bytes txte;
        // One item with a length of 2, while the flag at its start needs 4 bytes. Reading the flag
        // regardless would run past the item.
        txte.Tag("TXTE").U32(1).U32(id).U32(2).U16(1);
        bytes.insert(bytes.end(), txte.data.begin(), txte.data.end());
        KelMessageRecorder messages;
        KelArchive archive(bytes);
        // This event is a local object without a parent, so the failed read leaves nothing behind
        // in the fixture's block.
        KelTextEvent back(&f.doc.root, nullptr);
        EXPECT_THROW(KelReadShowingReport(archive, [&] { back.Read(archive); }), KelUserException);
        EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25010});
    }
}

// A line holds quoted fields, with quotes in the text doubled and CR LF written as LF. Text with
// an emoji marker cannot be exported and throws. Reading takes time, lifetime, text and font size
// from the third field on.
TEST(TextEvent, CsvLineQuotesTextAndRefusesEmojiMarkers)
{
    VisibleFixture f;
    KelTextEvent* event = AddTo<KelTextEvent>(f);
    event->SetDisplayTime(500, false, f.doc.block);
    event->SetLifetime(1500);
    const struct {
        std::string text;
        std::string field;
    } cases[] = {
        {"", ""},
        {"say \"hi\"\r\nnow", "say \"\"hi\"\"\nnow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        event->SetText(c.text);
        std::string line;
        event->GetCsvLine(line, 1, 2);
        EXPECT_EQ(line, "\"1\",\"2\",\"500\",\"1500\",\"" + c.field + "\",\"12\"");
    }
    event->SetText("EMOJI:0x1");
    std::string line;
    EXPECT_THROW(event->GetCsvLine(line, 0, 0), KelUserException);

    EXPECT_TRUE(event->ReadCsvLine({"0", "0", "700", "800", "new", "16"}, f.doc.block));
    EXPECT_EQ(event->GetTextString(), "new");
    EXPECT_EQ(event->GetFontSize(), 16);
    EXPECT_EQ(event->GetDisplayTime(), 700u);
    // The font size is missing here. The line is refused before its text is taken, so the event
    // still has the text of the line before.
    EXPECT_THROW(event->ReadCsvLine({"0", "0", "1", "2", "late"}, f.doc.block), KelUserException);
    EXPECT_EQ(event->GetTextString(), "new");
}

// Bits 0 and 1 of the flags choose the vertical system, bits 2 and 3 the horizontal one. Standard
// adds to the inner area's corner: 63 + 10 = 73. Symmetrical counts back from its far corner: 183
// - 10 - 24 = 149. Layout spreads 0 to 127 over the whole 240, so 127 gives 240 - 24 = 216. System
// 3 puts the text at 0, 0 whatever the coordinates are.
TEST(TextEvent, PlacementFollowsTheCoordinateSystems)
{
    VisibleFixture f;
    f.environment.geometry = {{240, 200}, {63, 63, 183, 183}, {240, 200}};
    KelTextEvent* event = AddTo<KelTextEvent>(f);
    event->SetText("abcd"); // 4 half cells of 6 = 24 by 12
    const struct {
        std::uint32_t flags;
        int x;
        int y;
        KelRect rect;
    } cases[] = {
        {0, 10, 5, {73, 68, 97, 80}},
        {(1 << 2) | 1, 10, 5, {149, 166, 173, 178}},
        {(2 << 2) | 2, 127, 0, {216, 0, 240, 12}},
        {(3 << 2) | 3, 10, 10, {0, 0, 24, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        event->SetCoordinateFlags(c.flags);
        event->SetCoordinates(c.x, c.y);
        EXPECT_EQ(event->GetDisplayRect(), c.rect);
    }
    event->SetParamValueA(2);
    EXPECT_TRUE(event->GetDisplayRect().IsEmpty());
}

TEST(TextEvent, SettersRecordOnlyRealChangesAndParameterComparison)
{
    VisibleFixture f;
    KelTextEvent* event = AddTo<KelTextEvent>(f);
    EXPECT_FALSE(event->DiffersFromOwnParameter());
    event->SetText("x");
    // Drops what the insertion and the first SetText() recorded, so the checks below see the
    // repeated call alone.
    f.doc.root.document.Clear();
    event->SetText("x");
    EXPECT_TRUE(f.doc.root.document.hints.empty());
    EXPECT_FALSE(f.doc.root.document.m_modified);
    event->SetParamValueA(1);
    // One real change sends two hints with the same code.
    EXPECT_EQ(f.doc.root.document.Codes(), (std::vector<std::uint32_t>{0x20002, 0x20002}));
    EXPECT_TRUE(event->DiffersFromOwnParameter());
    KelTextEvent loose(&f.doc.root, nullptr);
    // An event outside a block has no parameter to compare with and counts as different.
    EXPECT_TRUE(loose.DiffersFromOwnParameter());
}

// Leading tabs set a line's alignment and are not part of its text: none is left, one centre, two
// right. At 6 pixels per half cell a width of 24 holds four characters, so "abcdef" breaks after
// "abcd", and the remainder keeps the alignment of its line. A newline at the end adds an empty
// line, while empty text gives no line at all.
TEST(TextBlockEvent, LaysOutLinesWithTheirAlignment)
{
    VisibleFixture f;
    KelTextBlockEvent* block = AddTo<KelTextBlockEvent>(f);
    const struct {
        std::string text;
        int width;
        KelTextBlockLineList lines;
    } cases[] = {
        {"ab\n\tcd", 0, {{kKelAlignLeft, "ab"}, {kKelAlignCentre, "cd"}}},
        {"ab\n", 0, {{kKelAlignLeft, "ab"}, {kKelAlignLeft, ""}}},
        {"\t\tr", 0, {{kKelAlignRight, "r"}}},
        {"\tabcdef\ng", 24, {{kKelAlignCentre, "abcd"}, {kKelAlignCentre, "ef"}, {kKelAlignLeft, "g"}}},
        {"abcdef", 12, {{kKelAlignLeft, "ab"}, {kKelAlignLeft, "cd"}, {kKelAlignLeft, "ef"}}},
        {"", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        block->SetBlockWidth(c.width);
        block->SetText(c.text);
        EXPECT_EQ(block->GetLines(), c.lines);
    }
    EXPECT_EQ(block->GetDisplayRect().Height(), 0);
}

TEST(TextBlockEvent, EffectiveWidthAndDragSpacing)
{
    VisibleFixture f;
    KelTextBlockEvent* block = AddTo<KelTextBlockEvent>(f);
    // Zero means the full width of 240, and a negative value is taken off it: 240 - 10 = 230. The
    // result never falls below 1, however large the deduction. Positive values are used as they
    // are.
    for (const auto& [stored, effective] : {std::pair{0, 240}, {-10, 230}, {-5000, 1}, {100, 100}}) {
        SCOPED_TRACE(stored);
        block->SetBlockWidth(stored);
        EXPECT_EQ(block->GetEffectiveWidth(), effective);
    }
    block->SetBlockWidth(100);
    KelRect rect{0, 0, 100, 24};
    // Starts at a value the drag does not produce here, so the check shows that the output was
    // written.
    int spacing = -1;
    // No lines: the height carries no spacing.
    EXPECT_EQ(block->ApplyDragWithSpacing(kKelHitBottomRight, rect, 5000, 90, 1, &spacing),
              kKelHitBottomRight);
    // The right edge stops at 2047, far short of the 5000 dragged to.
    EXPECT_EQ(rect.right, 2047);
    EXPECT_EQ(spacing, 0);
    block->SetText("a\nb");
    rect = {0, 0, 100, 24};
    block->ApplyDragWithSpacing(kKelHitBottomRight, rect, 100, 40, 1, &spacing);
    // Two lines of 12 need 24 pixels. Dragged to 40, the 16 left over are shared among the two
    // lines, 8 for each.
    EXPECT_EQ(spacing, 8);
}

TEST(TextBlockEvent, RecordStoresTheColourRedLow)
{
    VisibleFixture f;
    KelTextBlockEvent* block = AddTo<KelTextBlockEvent>(f);
    block->SetBlockWidth(-10);
    block->SetSpacing(3);
    block->SetBackgroundColor(KelColor(KelMakeColor(0xFF, 0, 0)));
    const std::vector<std::uint8_t> bytes = WriteObject(*block);
    EXPECT_EQ(bytes.size(), block->GetArchiveSize());
    Bytes expected;
    expected.Tag("TEBE").U32(3).Item32(0, static_cast<std::uint32_t>(-10)).Item32(1, 3).Item32(2, 0x0000FF);
    // The record is 44 bytes: tag, item count and three items of 12. Red is 0x0000FF here, with
    // the red byte lowest, whereas the CSV line below writes it first, as 0xFF0000.
    EXPECT_EQ(Tail(bytes, 44), expected.data);
    auto back = ReadBack<KelTextBlockEvent>(bytes, f);
    EXPECT_EQ(back->GetBlockWidth(), -10);
    EXPECT_EQ(back->GetBackgroundColor().GetValue(), 0x0000FFu);

    std::string line;
    block->GetCsvLine(line, 1, 2);
    EXPECT_EQ(line, "\"1\",\"2\",\"0\",\"3000\",\"\",\"-10\",\"3\",\"0xFF0000\"");
    // A negative width and lower case digits in the colour are both accepted.
    EXPECT_TRUE(block->ReadCsvLine({"0", "0", "0", "100", "t", "-20", "1", "0x00ff00"}, f.doc.block));
    EXPECT_EQ(block->GetBackgroundColor().GetValue(), KelMakeColor(0, 0xFF, 0));
    EXPECT_EQ(block->GetBlockWidth(), -20);
    // The colour needs six digits. The failure leaves the whole text as it was, "t" instead of
    // "u", so a bad last field must be found before the earlier ones are applied.
    EXPECT_THROW(block->ReadCsvLine({"0", "0", "0", "100", "u", "1", "1", "0xFF00"}, f.doc.block),
                 KelUserException);
    EXPECT_EQ(block->GetTextString(), "t");
}

TEST(RectangleEvent, NewRecordAndCsv)
{
    VisibleFixture f;
    KelRectangleEvent* rect = AddTo<KelRectangleEvent>(f);
    EXPECT_EQ(rect->GetSize().cx, 40);
    EXPECT_EQ(rect->GetSize().cy, 30);
    EXPECT_EQ(rect->GetColor().GetValue(), 0xFFFFFFu);
    rect->SetColor(KelColor(KelMakeColor(0xFF, 0, 0)));
    rect->SetDisplayTime(1000, false, f.doc.block);
    rect->SetLifetime(3000);
    std::string line;
    rect->GetCsvLine(line, 1, 2);
    EXPECT_EQ(line, "\"1\",\"2\",\"1000\",\"3000\",\"40\",\"30\",\"0xFF0000\"");

    const std::vector<std::uint8_t> bytes = WriteObject(*rect);
    EXPECT_EQ(bytes.size(), rect->GetArchiveSize());
    Bytes expected;
    expected.Tag("RCTE").U32(3).Item32(0, 40).Item32(1, 30).Item32(2, 0x0000FF);
    EXPECT_EQ(Tail(bytes, 44), expected.data);
    auto back = ReadBack<KelRectangleEvent>(bytes, f);
    EXPECT_EQ(back->GetColor(), rect->GetColor());

    // As with the text block, the bad colour at the end keeps the size before it from being taken:
    // the width stays 40, not 5.
    EXPECT_THROW(rect->ReadCsvLine({"0", "0", "0", "1", "5", "5", "0xFF00"}, f.doc.block), KelUserException);
    EXPECT_EQ(rect->GetSize().cx, 40);

    KelPixelCanvas canvas(100, 100, 0);
    rect->Draw(canvas, 1, {100, 100}, {0, 0, 100, 100}, 1);
    EXPECT_EQ(canvas.GetPixel(0, 0), 0xFF0000u);
    // The right edge is exclusive: a width of 40 from 0 covers columns 0 to 39.
    EXPECT_EQ(canvas.GetPixel(40, 0), 0u);
    KelPixelCanvas keyed(100, 100, 0);
    rect->SetTransparent(true);
    // When the transparent colour is the rectangle's own, none of it is painted and the canvas
    // keeps its 0.
    rect->SetTransparentColor(rect->GetColor());
    rect->Draw(keyed, 1, {100, 100}, {0, 0, 100, 100}, 1);
    EXPECT_EQ(keyed.GetPixel(0, 0), 0u);
}

TEST(RectangleEvent, PlacementAndDrags)
{
    VisibleFixture f;
    KelRectangleEvent* rect = AddTo<KelRectangleEvent>(f);
    const struct {
        std::uint32_t flags;
        KelPlacementGeometry geometry;
        int x;
    } cases[] = {
        {0, {{240, 240}, {63, 63, 183, 183}, {}}, 73},
        {1 << 2, {{240, 240}, {63, 63, 183, 183}, {}}, 133},
        {2 << 2, {{120, 120}, {63, 63, 183, 183}, {}}, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        f.environment.geometry = c.geometry;
        rect->SetCoordinateFlags(c.flags);
        // Standard and symmetrical take 10 as pixels: 63 + 10 = 73 and 183 - 10 - 40 = 133. Layout
        // takes 127 as the far end of the free space: 120 - 40 = 80.
        rect->SetCoordinates(c.flags == 0 || c.flags == (1 << 2) ? 10 : 127, 0);
        EXPECT_EQ(rect->GetDisplayRect().left, c.x);
    }
    KelRect r{0, 0, 40, 30};
    EXPECT_EQ(rect->ApplyDrag(kKelHitBottomRight, r, 400, 30, 1, 0), kKelHitBottomRight);
    // The drag to 400 stops at 319.
    EXPECT_EQ(r, (KelRect{0, 0, 319, 30}));
    r = {0, 0, 40, 30};
    // The top left corner is pulled past the opposite one at 40, 30. The corners change places to
    // keep the rectangle upright, and the returned handle becomes bottom right, so the rest of the
    // drag moves the corner under the pointer.
    EXPECT_EQ(rect->ApplyDrag(kKelHitTopLeft, r, 50, 40, 1, 0), kKelHitBottomRight);
    EXPECT_EQ(r, (KelRect{40, 30, 50, 40}));
}

// A rectangle takes the place of a bitmap text. Unwiped, it has the bitmap's height and its width
// cut to the area, 200 to 120. Wiped, it is as wide as the last reveal offset, 150, and starts
// that far left of its position, at 30 - 150 = -120, to slide in to 30.
TEST(RectangleEvent, StandsInForBitmapText)
{
    VisibleFixture f;
    f.environment.bitmaps[7] = {0, 0, 200, 16};
    f.environment.areaSize = {120, 160};
    // Answers with fixed values and refers to the event without owning it, so the event has to
    // outlive the source.
    struct Source : KelBitmapTextSource {
        explicit Source(KelDisplayObject& e) : event(e) {}
        const KelDisplayObject& GetDisplayObject() const override { return event; }
        int GetBitmapNumber() const override { return 7; }
        std::int32_t GetXValue() const override { return 5; }
        const std::vector<std::int32_t>* GetRevealOffsets() const override { return &offsets; }
        KelPoint GetPositionPair() const override { return {30, 40}; }
        KelDisplayObject& event;
        std::vector<std::int32_t> offsets{50, 150};
    };
    KelRectangleEvent* text = AddTo<KelRectangleEvent>(f);
    text->SetWipeSequenceList({400, 0});
    text->SetWipeSequenceDesignation(1);
    Source source(*text);
    f.doc.root.document.Clear();
    auto plain = KelRectangleEvent::FromBitmapText(source, false);
    EXPECT_EQ(plain->GetSize().cx, 120);
    EXPECT_EQ(plain->GetSize().cy, 16);
    EXPECT_EQ(plain->GetCoordinates(), (KelPoint{5, 40}));
    auto wiped = KelRectangleEvent::FromBitmapText(source, true);
    EXPECT_EQ(wiped->GetSize().cx, 150);
    EXPECT_EQ(wiped->GetCoordinates(), (KelPoint{-120, 40}));
    KelMoveRecord move;
    wiped->GetMoveRecord(move);
    // The first entry lasts for the 400 of the wipe list, and the second takes the other 2600 of
    // 3000.
    EXPECT_EQ(move.entries, (std::vector<KelMoveEntry>{{0, -120, 40, 400}, {0, 30, 40, 2600}}));
    EXPECT_FALSE(f.doc.root.document.m_modified);
}
