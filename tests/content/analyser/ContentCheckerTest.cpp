/*
 * Runs QuorContentChecker over small contents assembled byte by byte and compares its return code,
 * its report and its error text. Events and sequences are built innermost first, wrapped into
 * chunks, then framed with a size and a CRC, so a test can damage one layer while the others stay
 * valid. The expected code is -1 for a refused file, 1 when banner copies reach the warning limit
 * and 0 otherwise. The limit and some object widths depend on the checker's edition, which is set
 * before each run and not passed to the checker.
 */
#include "content/analyser/QuorContentChecker.h"
#include "content/builder/QuorChunks.h"
#include "content/builder/QuorNumbers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The size counts the body alone, not the eight header bytes. A numbered chunk carries its number
// as the raw fourth character of the id, as in "GTR\x01".
Bytes Chunk(const std::string& id, const Bytes& body)
{
    Bytes out(id.begin(), id.end());
    QuorAppendU32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A braced list becomes a Bytes of exactly those values, so {64} is one byte of value 64, while
// Bytes(n, 'a') in round brackets repeats a byte n times.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// "MMMD" around the chunks, closed by its CRC.
Bytes File(const Bytes& chunks)
{
    // Zeros hold the places of the size and the CRC. The size leaves out the first eight bytes but
    // includes the two CRC bytes, and it has to be in place before the CRC is written, because the
    // CRC covers it.
    Bytes file = Cat({{'M', 'M', 'M', 'D'}, {0, 0, 0, 0}, chunks, {0, 0}});
    QuorPutU32(&file[4], static_cast<std::uint32_t>(file.size() - 8));
    QuorWriteCrc(file);
    return file;
}

// The checker refuses a file without this chunk, so each test that wants to get past the framing
// puts it first.
const Bytes kCnti = Chunk("CNTI", {0, 0x45, 1, 0xFF, 0});

struct Result {
    int code;
    std::string report;
    std::string error;
};

// An empty file reaches the checker as a null stream. The edition is set on each call, so no test
// inherits the one before it.
Result Check(const Bytes& file, int edition = 34)
{
    SetCheckerEdition(edition);
    std::FILE* in = fmemopen(const_cast<std::uint8_t*>(file.data()), file.size(), "rb");
    char* reportText = nullptr;
    std::size_t reportSize = 0;
    char* errorText = nullptr;
    std::size_t errorSize = 0;
    std::FILE* report = open_memstream(&reportText, &reportSize);
    std::FILE* error = open_memstream(&errorText, &errorSize);
    Result r;
    r.code = QuorContentChecker(file.empty() ? nullptr : in, report, error, "current");
    // The buffer and size of an open_memstream are only brought up to date by a flush or a close,
    // so both streams are closed before their text is read. The buffers then belong to the caller,
    // who frees them.
    std::fclose(report);
    std::fclose(error);
    if (in != nullptr) {
        std::fclose(in);
    }
    r.report.assign(reportText, reportSize);
    r.error.assign(errorText, errorSize);
    std::free(reportText);
    std::free(errorText);
    return r;
}

Bytes V(std::uint32_t v)
{
    Bytes out;
    AppendVarNum(out, v);
    return out;
}

// A text event of parameter 64 at the sequence's start with a banner effect.
Bytes BannerEvent(std::uint32_t textBytes, std::uint32_t window, std::uint32_t period, std::uint32_t durationTicks,
                  std::uint8_t flags = 0)
{
    // The expected copy counts are the window divided by the period, rounded up: 160 / 30 gives 6,
    // 100 / 40 gives 3 and 330 / 30 gives exactly 11.
    const Bytes banner = Cat({{flags, 0xFF}, V(window), V(period), {0}, V(0), V(1000)});
    const Bytes rest = Cat({V(durationTicks), {0xF0, 0, 0}, {1}, V(textBytes), Bytes(textBytes, 'a'), {131},
                            V(static_cast<std::uint32_t>(banner.size())), banner});
    // The lengths are taken from the finished inner bytes, so a value that needs one more byte
    // when encoded, such as a window of 160, keeps the framing right.
    return Cat({{64}, V(static_cast<std::uint32_t>(rest.size())), rest});
}

// The sequence waits 30 ticks (3 s) after its events, as the builder's end wait does.
Bytes GraphicsTrack(const Bytes& sequence, std::uint8_t timebase = 24)
{
    return Chunk("GTR\x01",
                 Cat({{0, 0, 0x80, 0, timebase, 0}, Chunk("Gsq\x20", Cat({sequence, V(30), {0}, {0, 0, 0, 0}}))}));
}

TEST(ContentChecker, FramingFailures)
{
    const Bytes good = File(Cat({kCnti, Chunk("MSTR", {1, 2})}));
    Bytes changed = good;
    changed.back() ^= 1;
    // The CRC is left as it was, so it no longer fits either. Expecting the format message
    // therefore also fixes the order: the format is tested before the CRC.
    Bytes notQuor = good;
    notQuor[0] = 'X';
    Bytes longer = good;
    QuorPutU32(&longer[4], 0x7FFFFFF0);
    struct Case {
        const char* name;
        Bytes file;
        const char* says;
    };
    const Case cases[] = {
        {"7 bytes", Bytes(good.begin(), good.begin() + 7), "current:File Header Read Error\n"},
        {"not QUOR", notQuor, "current:Data Format Error (not QUOR File)\n"},
        {"body shorter than its size", longer, "current:File Body Read Error\n"},
        {"changed last byte", changed, "current:CRC Check Error\n"},
        {"no CNTI", File(Chunk("MSTR", {1})), "current:Contents Info Chunk is not found\n"},
        {"no track", File(kCnti), "current:Valid Track Chunk is not found\n"},
        {"chunk past the end", File(Cat({kCnti, Bytes{'M', 'S', 'T', 'R', 0, 0, 0, 9, 1}})),
         "current:QUOR Data is broken\n"},
    };
    for (const Case& c : cases) {
        const Result r = Check(c.file);
        EXPECT_EQ(r.code, -1) << c.name;
        // Each message brings its own newline and the report adds a blank line after it.
        EXPECT_EQ(r.report, std::string(c.says) + "\n") << c.name;
    }
}

TEST(ContentChecker, MasterOnlyAndUnknownChunks)
{
    EXPECT_EQ(Check(File(Cat({kCnti, Chunk("MSTR", {1, 2})}))).code, 0);
    // The zero byte is appended separately because a string made from a literal stops at its first
    // zero. The report writes the id in hex, 4d 41 52 00, and an unknown chunk does not change the
    // return code.
    const Result r = Check(File(Cat({kCnti, Chunk("MSTR", {1}), Chunk(std::string("MAR") + '\0', {7})})));
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.report, "current:Unknown Chunk:4d415200\n");
}

TEST(ContentChecker, BannersAtTheCopyLimit)
{
    // Text of 5 bytes: 30 wide. Window 160, period 30: 6 copies each.
    const Bytes two = Cat({V(0), BannerEvent(5, 160, 30, 30), V(0), BannerEvent(5, 160, 30, 30)});
    const Bytes file = File(Cat({kCnti, GraphicsTrack(two)}));
    const Result pellinor = Check(file, 34);
    EXPECT_EQ(pellinor.code, 1) << pellinor.report;
    EXPECT_NE(pellinor.report.find("=====< current >=====\n"), std::string::npos);
    EXPECT_NE(pellinor.report.find("[ 1] Time:0       Event:Text     Win:160   Obj:30(30) Copy:6\n"), std::string::npos)
        << pellinor.report;
    EXPECT_NE(pellinor.report.find("T:0       (    3.0s)   Copy:12    (  1  2 )\n"), std::string::npos)
        << pellinor.report;
    // Two banners but a total of 1: the total matches the number of load lines, one here and three
    // in the test of the columns. A total of one is written without the s.
    EXPECT_NE(pellinor.report.find("[Total] Banner: 1count \n"), std::string::npos) << pellinor.report;
    EXPECT_EQ(Check(file, 16).code, 0) << "12 copies stay below 16";

    // 100 / 30 rounds up to 4 copies, and three such banners make 12, the same sum that warned
    // above. They pass here, so the sum alone does not decide.
    const Bytes narrow = Cat({V(0), BannerEvent(5, 100, 30, 30), V(0), BannerEvent(5, 100, 30, 30),
                              V(0), BannerEvent(5, 100, 30, 30)});
    EXPECT_EQ(Check(File(Cat({kCnti, GraphicsTrack(narrow)})), 34).code, 0) << "4 copies are not counted";
    // 100 / 40 rounds up to 3 copies, and two such banners warn with a sum of only 6.
    const Bytes wide = Cat({V(0), BannerEvent(5, 100, 40, 30), V(0), BannerEvent(5, 100, 40, 30)});
    EXPECT_EQ(Check(File(Cat({kCnti, GraphicsTrack(wide)})), 34).code, 1) << "period 40: 2 x 3 copies";
}

// A banner event over any body: kind byte, the body after its length.
Bytes BannerOver(std::uint8_t kind, const Bytes& body, std::uint32_t durationTicks, std::uint8_t flags = 0,
                 std::uint32_t window = 2000, std::uint32_t period = 30)
{
    // The default window of 2000 over a period of 30 gives 67 copies, far past the limit, so the
    // event is listed in the report with its object size.
    const Bytes banner = Cat({{flags, 0xFF}, V(window), V(period), {0}, V(0), V(1000)});
    const Bytes rest = Cat({V(durationTicks), {0xF0, 0, 0}, {kind}, V(static_cast<std::uint32_t>(body.size())), body,
                            {131}, V(static_cast<std::uint32_t>(banner.size())), banner});
    return Cat({{64}, V(static_cast<std::uint32_t>(rest.size())), rest});
}

TEST(ContentChecker, ObjectSizesByKindAndEdition)
{
    // Ten bytes: a three-byte escape, two character pairs and another three-byte escape. Edition
    // 34 counts the 2 pairs at 12 each, 24, while edition 48 counts all 10 bytes at 6 each, 60.
    const Bytes jis = {0x1B, 0x24, 0x42, 0x30, 0x21, 0x30, 0x22, 0x1B, 0x28, 0x42};
    const Bytes sjis20 = [] {
        Bytes t;
        for (int i = 0; i < 10; ++i) {
            t.insert(t.end(), {0x82, 0xA0});
        }
        return t;
    }();
    struct Case {
        const char* name;
        std::uint8_t kind;
        Bytes body;
        // With 8 the object is measured by its height: the same Shift-JIS text gives 120 without
        // it and 12 with it.
        std::uint8_t flags;
        int edition;
        const char* object;
    };
    // A text width is 6 per byte, so 20 bytes give 120. The text block of three lines gives 3 x
    // (12 + 4) = 48 in height. Its width of 0 stands for 120, and the second byte of the negative
    // width, 0xF6, is -10, which gives 110.
    const Case cases[] = {
        {"20-byte Shift-JIS text", 1, sjis20, 0, 34, "Event:Text     Win:2000  Obj:120(30)"},
        {"JIS escapes count their pairs", 1, jis, 0, 34, "Obj:24(30)"},
        {"edition 48 counts the bytes", 1, jis, 0, 48, "Obj:60(30)"},
        {"text height", 1, sjis20, 8, 34, "Obj:12(30)"},
        {"text block of width 0, spacing 4, two line feeds", 5, Cat({{0}, V(4), {0xFF}, {'a', '\n', 'b', '\n', 'c'}}),
         8, 34, "Event:TextBlk  Win:2000  Obj:48(30)"},
        {"text block width", 5, Cat({{0}, V(4), {0xFF}, {'a'}}), 0, 34, "Obj:120(30)"},
        {"negative text block width", 5, Cat({{0xEF, 0xF6}, V(4), {0xFF}, {'a'}}), 0, 34, "Obj:110(30)"},
        {"rectangle", 4, Cat({V(40), V(20)}), 0, 34, "Event:Rect     Win:2000  Obj:40(30)"},
        {"image tile", 6, {1, 0, 0, 0xF0, 0, 0}, 8, 34, "Event:ImgTile  Win:2000  Obj:130(30)"},
    };
    for (const Case& c : cases) {
        const Bytes sequence = Cat({V(0), BannerOver(c.kind, c.body, 30, c.flags), V(0),
                                    BannerOver(c.kind, c.body, 30, c.flags), V(0), BannerOver(c.kind, c.body, 30, c.flags)});
        const Result r = Check(File(Cat({kCnti, GraphicsTrack(sequence)})), c.edition);
        EXPECT_NE(r.report.find(c.object), std::string::npos) << c.name << ":\n" << r.report << r.error;
    }
}

TEST(ContentChecker, BannersKeepTheirColumnsAndTimesRound)
{
    // At 100 ms per tick the banners run from 0 to 3000, 0 to 1000 and 500 to 3000 ms, the third
    // starting 5 ticks after the second. The load changes at 500 and at 1000, which cuts the time
    // into three lines.
    const Bytes sequence = Cat({V(0), BannerEvent(5, 160, 30, 30), V(0), BannerEvent(5, 160, 30, 10), V(5),
                                BannerEvent(5, 160, 30, 25)});
    const Result r = Check(File(Cat({kCnti, GraphicsTrack(sequence)})), 34);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.report.find("T:0       (    0.5s)   Copy:12    (  1  2 )\n"), std::string::npos) << r.report;
    EXPECT_NE(r.report.find("T:500     (    0.5s)   Copy:18    (  1  2  3 )\n"), std::string::npos) << r.report;
    // Banner 2 has ended, and its column stays blank so that banner 3 keeps its place under the
    // line above.
    EXPECT_NE(r.report.find("T:1000    (    2.0s)   Copy:12    (  1     3 )\n"), std::string::npos) << r.report;
    EXPECT_NE(r.report.find("[Total] Banner: 3counts \n"), std::string::npos) << r.report;
    // The three load lines add up to 0.5 + 0.5 + 2.0 = 3.0 s. The total is the last start at tick
    // 5 plus the end wait of 30 ticks, 3.5 s.
    EXPECT_NE(r.report.find("[WarningTime / TotalTime]      3.0s /    3.5s\n"), std::string::npos) << r.report;
}

// The helper's end wait of 30 ticks is only 60 ms at this time base, so each sequence adds a wait
// as long as its banner to let it live out its lifetime.
TEST(ContentChecker, SecondsAndTenthsRoundAt50Ms)
{
    // At 2 ms per tick, 11 copies reaching the limit alone: a lifetime of 617 ticks is 1234 ms, written
    // 1.2; one of 1475 ticks gives a load line of 2950 ms, written 3.0.
    const Result shorter = Check(File(Cat({kCnti, GraphicsTrack(Cat({V(0), BannerEvent(5, 330, 30, 617), V(617), {0}}), 1)})), 34);
    EXPECT_NE(shorter.report.find("Copy:11  (  1.2s)\n"), std::string::npos) << shorter.report;
    const Result longer = Check(File(Cat({kCnti, GraphicsTrack(Cat({V(0), BannerEvent(5, 330, 30, 1475), V(1475), {0}}), 1)})), 34);
    EXPECT_NE(longer.report.find("T:0       (    3.0s)   Copy:11"), std::string::npos) << longer.report;
}

TEST(ContentChecker, TimeBaseOutsideTheTableRunsBackwards)
{
    const Bytes sequence = Cat({V(10), BannerEvent(5, 160, 30, 30), V(0), BannerEvent(5, 160, 30, 30)});
    // The same sequence warns with time base 24, so the silence below comes from the time base
    // code alone.
    EXPECT_EQ(Check(File(Cat({kCnti, GraphicsTrack(sequence, 24)})), 34).code, 1);
    for (const std::uint8_t code : {4, 15, 25}) {
        // -1 ms per tick: every time and lifetime is negative, so no banner outlasts its start.
        const Result r = Check(File(Cat({kCnti, GraphicsTrack(sequence, code)})), 34);
        EXPECT_EQ(r.code, 0) << int{code} << ":\n" << r.report;
        EXPECT_EQ(r.report, "") << int{code};
    }
}

TEST(ContentChecker, BannerOverAnObjectWithoutSize)
{
    const Bytes rest = Cat({V(30), {0xF0, 0, 0}, {2, 1, 9}, {131, 7, 0x08, 0xFF}, V(160), V(30), {0}, V(0), V(1)});
    const Bytes event = Cat({{64}, V(static_cast<std::uint32_t>(rest.size())), rest});
    const Result r = Check(File(Cat({kCnti, GraphicsTrack(Cat({V(0), event}))})));
    EXPECT_EQ(r.code, 0);
    // The message goes to the error stream and the file still passes, so a return code of 0 does
    // not mean that the error text is empty.
    EXPECT_EQ(r.error, "current:Height:0 is invalid\n");
}

TEST(ContentChecker, SequencesPastTheirBytes)
{
    struct Case {
        const char* name;
        Bytes sequence;
    };
    // In the first case the record announces 0x7F = 127 bytes and none follow. In the second the
    // high bit of 0x85 promises another byte that is not there.
    const Case cases[] = {
        {"record length beyond the sequence", Cat({V(0), {64, 0x7F}})},
        {"two-byte delta cut short", Bytes{0x85}},
    };
    for (const Case& c : cases) {
        // Built without GraphicsTrack, whose end wait would supply the very bytes that have to be
        // absent. Chunk sizes and CRC are right, so the failure arises while the sequence is read.
        const Bytes gsq = Chunk("Gsq\x20", c.sequence);
        const Bytes gtr = Chunk("GTR\x01", Cat({{0, 0, 0x80, 0, 24, 0}, gsq}));
        const Result r = Check(File(Cat({kCnti, gtr})));
        EXPECT_EQ(r.code, -1) << c.name;
        // rfind at position 0 tests for a prefix, so the wording after the name is left open.
        EXPECT_EQ(r.report.rfind("current:", 0), 0u) << c.name << ": " << r.report;
    }
}

} // namespace
