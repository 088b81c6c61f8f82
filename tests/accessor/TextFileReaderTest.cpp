/*
 * Checks how KelTextFileReader turns the raw bytes of a text file into groups of lines, joins
 * groups back into one string and measures the width of a line. Read hands a string's bytes to
 * ReadGroups and returns the groups, with the success flag passed out through an optional pointer.
 * The 128 limit applies both to a line being read and to the joined text, and the double weight of
 * pictogram bytes counts both in that line limit and in the measured width.
 */
#include "editors/exchange/KelTextFileReader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

KelTextLineGroups Read(const std::string& text, bool* result = nullptr)
{
    KelTextLineGroups groups;
    const bool read = KelTextFileReader::ReadGroups(
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), groups);
    if (result) {
        *result = read;
    }
    return groups;
}

TEST(TextFileReader, ReadGroupsSplitsParagraphsAndDropsWhatALineCannotHold)
{
    struct Case {
        const char* name;
        std::string text;
        KelTextLineGroups groups;
    };
    const std::string long200(200, 'x');
    const Case cases[] = {
        {"line ends of a file read in text mode", "a\r\nb\r\n\r\nc", {{"a", "b"}, {"c"}}},
        {"only line ends", "\n\n\n", {}},
        {"three empty lines make one gap", "a\n\n\n\nb\n", {{"a"}, {"b"}}},
        {"tabs vanish; a line of tabs is empty", "a\tb\n\t\t\nc", {{"ab"}, {"c"}}},
        {"a long line keeps its first 128 bytes", long200 + "\nnext", {{std::string(128, 'x'), "next"}}},
        // 64 pictogram bytes fill the 128 units; the shift in and the q after them go with the rest.
        {"pictogram bytes count twice",
         "\x0E" + std::string(100, 'p') + "\x0F" + "q\nr",
         {{"\x0E" + std::string(64, 'p'), "r"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool read = false;
        EXPECT_EQ(Read(c.text, &read), c.groups);
        EXPECT_TRUE(read);
    }
    // Starts as true, the opposite of the value expected, so the false checked below has to come
    // from the reader.
    bool read = true;
    EXPECT_TRUE(Read("", &read).empty());
    EXPECT_FALSE(read) << "a file of no bytes";
}

TEST(TextFileReader, JoinGroupSeparatesLinesAndGroupsAndStopsAt128Bytes)
{
    EXPECT_EQ(KelTextFileReader::JoinGroup({{"ab", "cd"}, {"ef"}}), "ab\ncd\n\nef");
    EXPECT_EQ(KelTextFileReader::JoinGroup({}), "");
    const std::string line100(100, 'a');
    // The second line would pass 128 bytes: the text ends with the line feed put before it.
    EXPECT_EQ(KelTextFileReader::JoinGroup({{line100, std::string(28, 'b')}}), line100 + "\n");
    // 100 bytes, one line feed and 27 bytes make exactly 128, so the second line still fits whole.
    EXPECT_EQ(KelTextFileReader::JoinGroup({{line100, std::string(27, 'b')}}),
              line100 + "\n" + std::string(27, 'b'));
}

TEST(TextFileReader, MeasureWidthCountsPictogramBytesTwice)
{
    struct Case {
        const char* name;
        std::string line;
        int width;
    };
    // An escape takes the two bytes after it as its code, and neither has width. A code other than
    // zero starts pictograms, so "AB" after 01 02 measures 2 + 2 = 4; a zero code ends them,
    // giving 2 + 1 = 3. With fewer than two bytes left after the escape, the rest adds nothing.
    // The explicit lengths matter where the literal holds zero bytes, as a plain C string would
    // end at the first.
    const Case cases[] = {
        {"shift out and in",
         std::string("\x0E"
                     "A"
                     "\x0F"
                     "B"),
         3},
        {"escape with a code",
         std::string("\x1B"
                     "\x01\x02"
                     "AB",
                     5),
         4},
        {"escape with a zero code ends the pictograms",
         std::string("\x0E"
                     "A"
                     "\x1B\0\0"
                     "B",
                     6),
         3},
        {"escape at the end",
         std::string("A"
                     "\x1B"
                     "B"),
         1},
        {"plain", "abc", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KelTextFileReader::MeasureWidth(c.line), c.width);
    }
}

} // namespace
