// The load report: what readers leave in it and how the caller that started the load shows it.

#include "core/KelArchive.h"
#include "core/KelLoadReport.h"
#include "core/KelTaggedRecord.h"
#include "resources/strings/KelMessages.h"

#include <gtest/gtest.h>

TEST(LoadReport, ShowsNoticesInOrderWithTheirArgumentsThenTheTerminalWarningOnce)
{
    KelLoadReport report;
    report.Add(25053, KelMsgIcon::Information);
    report.Add(25201, KelMsgIcon::Warning, {3});
    // Terminal names are collected apart from the notices. A repeated name is kept once, in the
    // order of first appearance.
    report.NoteUnknownTerminal("Phone A");
    report.NoteUnknownTerminal("Phone B");
    report.NoteUnknownTerminal("Phone A");
    EXPECT_EQ(report.GetUnknownTerminals(), (std::vector<std::string>{"Phone A", "Phone B"}));
    EXPECT_TRUE(report.Holds(25201));
    EXPECT_FALSE(report.Holds(25010));

    KelMessageRecorder messages;
    KelShowLoadReport(report);
    // 25300 was never added: showing the report appends it as a single warning for all unknown
    // terminals, after the notices.
    ASSERT_EQ(messages.Ids(), (std::vector<std::uint32_t>{25053, 25201, 25300}));
    const std::vector<KelMessage>& shown = messages.Messages();
    EXPECT_EQ(shown[0].icon, KelMsgIcon::Information);
    EXPECT_EQ(shown[1].icon, KelMsgIcon::Warning);
    // The argument 3 must have replaced the placeholder in the text.
    EXPECT_NE(shown[1].text.find('3'), std::string::npos) << shown[1].text;
    EXPECT_EQ(shown[1].text.find("%d"), std::string::npos) << shown[1].text;
    EXPECT_EQ(shown[2].icon, KelMsgIcon::Warning);
    EXPECT_NE(shown[2].text.find("\"Phone A, Phone B\""), std::string::npos) << shown[2].text;

    // Shown once: nothing is left for a second caller.
    EXPECT_TRUE(report.IsEmpty());
    messages.Clear();
    KelShowLoadReport(report);
    EXPECT_TRUE(messages.Ids().empty());
}

TEST(LoadReport, RecordReadersEndTheLoadWithTheirMessageAndShowNothing)
{
    // The last case has a valid tag and header, but its item promises more bytes than the single
    // one that follows.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::uint32_t id;
        KelMsgIcon icon;
    } cases[] = {
        {"wrong tag", {'X', 'Y', 'Z', 'W', 0, 0, 0, 0}, 25010, KelMsgIcon::Information},
        {"header cut", {'T', 'E', 'S', 'T', 1, 0}, 25010, KelMsgIcon::Information},
        {"item past the end",
         {'T', 'E', 'S', 'T', 1, 0, 0, 0, 7, 0, 0, 0, 9, 0, 0, 0, 1},
         25010,
         KelMsgIcon::Information},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KelMessageRecorder messages;
        KelArchive archive(c.bytes);
        try {
            // The constructor belongs inside the try as well, since a fault in the tag or header
            // can surface before the first NextItem.
            KelRecordReader reader(archive, "TEST");
            while (reader.NextItem()) {
            }
            ADD_FAILURE() << "read";
        } catch (const KelLoadError& error) {
            // The error carries the notice to whoever started the load.
            EXPECT_EQ(error.GetNotice(), (KelLoadNotice{c.id, c.icon, {}}));
        }
        // Readers must not show anything themselves, or the user would see the message twice.
        EXPECT_TRUE(messages.Ids().empty());
    }
    KelMessageRecorder messages;
    // The exception can be caught as KelUserException and as KelLoadError, so handlers for either
    // type receive it; the second call reads the notice.
    EXPECT_THROW(KelFailUnreadableVersion(), KelUserException);
    try {
        KelFailUnreadableVersion();
    } catch (const KelLoadError& error) {
        EXPECT_EQ(error.GetNotice(), (KelLoadNotice{25015, KelMsgIcon::Error, {}}));
    }
    EXPECT_TRUE(messages.Ids().empty());
}
