#include "platform/KelProfileText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kSample = "; settings of the tool\r\n"
                            "orphan=1\r\n"
                            "[Setting]\r\n"
                            "  File Path = C:\\work  \r\n"
                            "Quoted=\"  padded  \"\r\n"
                            "Half=\"open\r\n"
                            "Mixed='x\"\r\n"
                            "Eq=a=b\n"
                            "; a comment = not a key\r\n"
                            "\r\n"
                            "[ main window ]\r\n"
                            "Kind=2\r\n"
                            "[Setting]\r\n"
                            "Late=shadowed\r\n"
                            "[Broken\r\n"
                            "Inside=yes";

} // namespace

TEST(ProfileText, UnchangedFileComesBackByteForByte)
{
    for (const std::string& bytes : {kSample, std::string(), std::string("\n\r\n\r"), std::string("[a]")}) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(KelProfileText(bytes).ToBytes(), bytes);
    }
}

TEST(ProfileText, LookupFollowsTheProfileRules)
{
    const KelProfileText text(kSample);
    struct Case {
        const char* section;
        const char* key;
        bool found;
        const char* value;
    };
    const Case cases[] = {
        {"setting", "file path", true, "C:\\work"}, // names without regard to case, blanks trimmed
        {"SETTING", "Quoted", true, "  padded  "},  // one pair of matching quotes taken off
        {"Setting", "Half", true, "\"open"},        // unmatched quote kept
        {"Setting", "Mixed", true, "'x\""},         // quotes of two kinds are no pair
        {"Setting", "Eq", true, "a=b"},             // the first '=' separates
        {"Setting", "; a comment", false, ""},      // comment lines are no keys
        {"Setting", "Late", false, ""},             // a repeated section is not searched
        {"Main Window", "Kind", true, "2"},         // blanks inside the brackets trimmed
        {"Broken", "Inside", true, "yes"},          // a header without ']' names the rest of its line
        {"", "orphan", false, ""},                  // keys before the first section belong to none
        {"Setting", "Kind", false, ""},
        {"Nowhere", "Kind", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        std::string value = "untouched";
        ASSERT_EQ(text.GetValue(c.section, c.key, value), c.found);
        EXPECT_EQ(value, c.found ? c.value : "untouched");
    }
}

TEST(ProfileText, ChangingOneKeyKeepsEveryOtherLine)
{
    KelProfileText text(kSample);
    text.SetValue("MAIN WINDOW", "kind", "1");
    std::string expected = kSample;
    expected.replace(expected.find("Kind=2"), 6, "Kind=1"); // the file's spelling of the key stays
    EXPECT_EQ(text.ToBytes(), expected);
}

TEST(ProfileText, NewKeysAndSectionsGoWhereTheyBelong)
{
    KelProfileText text("[A]\r\nx=1\r\n\r\n; about B\r\n[B]\r\ny=2");
    text.SetValue("a", "z", "3"); // after the section's last key, before the blank line
    text.SetValue("B", "w", "4"); // the last line had no line end: it gets one
    text.SetValue("C", "v", "5");
    EXPECT_EQ(text.ToBytes(), "[A]\r\nx=1\r\nz=3\r\n\r\n; about B\r\n[B]\r\ny=2\r\nw=4\r\n[C]\r\nv=5\r\n");
}

TEST(ProfileText, ValueWithLineBreakCannotAddLines)
{
    KelProfileText text;
    text.SetValue("S", "k", "one\r\n[Other]\r\nInjected=1");
    EXPECT_EQ(text.ToBytes(), "[S]\r\nk=one\r\n");
    EXPECT_FALSE(text.HasSection("Other"));
}

TEST(ProfileText, DeletesKeepTheRest)
{
    KelProfileText text("[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n[a]\r\nq=4\r\n");
    EXPECT_TRUE(text.DeleteKey("A", "X"));
    EXPECT_FALSE(text.DeleteKey("A", "missing"));
    EXPECT_EQ(text.ToBytes(), "[A]\r\ny=2\r\n[B]\r\nz=3\r\n[a]\r\nq=4\r\n");
    EXPECT_TRUE(text.DeleteSection("a")); // every copy of the section
    EXPECT_EQ(text.ToBytes(), "[B]\r\nz=3\r\n");
    EXPECT_FALSE(text.DeleteSection("A"));
    EXPECT_EQ(text.SectionNames(), std::vector<std::string>{"B"});
    EXPECT_EQ(text.KeyNames("b"), std::vector<std::string>{"z"});
}
