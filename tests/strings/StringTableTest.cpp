/*
 * Checks string lookup by id and language, and the recorder that takes message boxes while it
 * lives, so that a test can script the answers and read back what was shown.
 */
#include "resources/strings/KelMessages.h"
#include "resources/strings/KelStrings.h"

#include <gtest/gtest.h>

TEST(StringTable, LooksUpByIdAndLanguage)
{
    EXPECT_STREQ(KelLoadString(25028), "Memory insufficient.  Cannot continue.");
    EXPECT_STRNE(KelLoadString(25028, KelLanguage::Japanese), KelLoadString(25028, KelLanguage::English));
    // An unknown id gives an empty string, not null.
    EXPECT_STREQ(KelLoadString(999999), "");
    EXPECT_FALSE(KelHasString(999999));
}

TEST(StringTable, IdsAreUniqueAcrossChunks)
{
    EXPECT_TRUE(KelDuplicateStringIds().empty());
}

TEST(Messages, RecorderCapturesIdsAndScriptedAnswers)
{
    KelMessageRecorder recorder;
    recorder.QueueAnswer(kKelAnswerNo);
    EXPECT_EQ(KelMessageBoxId(25010, KelMsgIcon::Information, KelMsgButtons::YesNo), kKelAnswerNo);
    // The one queued answer went to the box before, so this one gets OK.
    EXPECT_EQ(KelMessageBoxId(25015, KelMsgIcon::Error), kKelAnswerOk);
    ASSERT_EQ(recorder.Ids(), (std::vector<std::uint32_t>{25010, 25015}));
    EXPECT_EQ(recorder.Messages()[0].icon, KelMsgIcon::Information);
    EXPECT_EQ(recorder.Messages()[1].text, KelLoadString(25015));
}

TEST(Messages, RecordersNestAndRestore)
{
    KelMessageRecorder outer;
    {
        KelMessageRecorder inner;
        KelMessageBoxId(25028);
        EXPECT_EQ(inner.Messages().size(), 1u);
    }
    KelMessageBoxId(25028);
    // Two boxes were shown, but the inner recorder took the first.
    EXPECT_EQ(outer.Messages().size(), 1u);
}
