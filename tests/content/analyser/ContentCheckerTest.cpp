#include "content/analyser/QuorContentChecker.h"
#include "content/builder/QuorChunks.h"
#include "content/builder/QuorNumbers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Chunk(const std::string& id, const Bytes& body)
{
    Bytes out(id.begin(), id.end());
    QuorAppendU32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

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
    Bytes file = Cat({{'M', 'M', 'M', 'D'}, {0, 0, 0, 0}, chunks, {0, 0}});
    QuorPutU32(&file[4], static_cast<std::uint32_t>(file.size() - 8));
    QuorWriteCrc(file);
    return file;
}

const Bytes kCnti = Chunk("CNTI", {0, 0x45, 1, 0xFF, 0});

struct Result {
    int code;
    std::string report;
    std::string error;
};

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
    const Bytes banner = Cat({{flags, 0xFF}, V(window), V(period), {0}, V(0), V(1000)});
    const Bytes rest = Cat({V(durationTicks), {0xF0, 0, 0}, {1}, V(textBytes), Bytes(textBytes, 'a'), {131},
                            V(static_cast<std::uint32_t>(banner.size())), banner});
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
        EXPECT_EQ(r.report, std::string(c.says) + "\n") << c.name;
    }
}

TEST(ContentChecker, MasterOnlyAndUnknownChunks)
{
    EXPECT_EQ(Check(File(Cat({kCnti, Chunk("MSTR", {1, 2})}))).code, 0);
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
    EXPECT_NE(pellinor.report.find("[Total] Banner: 1count \n"), std::string::npos) << pellinor.report;
    EXPECT_EQ(Check(file, 16).code, 0) << "12 copies stay below 16";

    const Bytes narrow = Cat({V(0), BannerEvent(5, 100, 30, 30), V(0), BannerEvent(5, 100, 30, 30),
                              V(0), BannerEvent(5, 100, 30, 30)});
    EXPECT_EQ(Check(File(Cat({kCnti, GraphicsTrack(narrow)})), 34).code, 0) << "4 copies are not counted";
    const Bytes wide = Cat({V(0), BannerEvent(5, 100, 40, 30), V(0), BannerEvent(5, 100, 40, 30)});
    EXPECT_EQ(Check(File(Cat({kCnti, GraphicsTrack(wide)})), 34).code, 1) << "period 40: 2 x 3 copies";
}

TEST(ContentChecker, BannerOverAnObjectWithoutSize)
{
    const Bytes rest = Cat({V(30), {0xF0, 0, 0}, {2, 1, 9}, {131, 7, 0x08, 0xFF}, V(160), V(30), {0}, V(0), V(1)});
    const Bytes event = Cat({{64}, V(static_cast<std::uint32_t>(rest.size())), rest});
    const Result r = Check(File(Cat({kCnti, GraphicsTrack(Cat({V(0), event}))})));
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.error, "current:Height:0 is invalid\n");
}

TEST(ContentChecker, SequencesPastTheirBytes)
{
    struct Case {
        const char* name;
        Bytes sequence;
    };
    const Case cases[] = {
        {"record length beyond the sequence", Cat({V(0), {64, 0x7F}})},
        {"two-byte delta cut short", Bytes{0x85}},
    };
    for (const Case& c : cases) {
        const Bytes gsq = Chunk("Gsq\x20", c.sequence);
        const Bytes gtr = Chunk("GTR\x01", Cat({{0, 0, 0x80, 0, 24, 0}, gsq}));
        const Result r = Check(File(Cat({kCnti, gtr})));
        EXPECT_EQ(r.code, -1) << c.name;
        EXPECT_EQ(r.report.rfind("current:", 0), 0u) << c.name << ": " << r.report;
    }
}

} // namespace
