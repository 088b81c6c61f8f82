// One user step is one undo group, however many scopes it opens, and its end marks the document.
// Colours stand in for any recorded change: they are replayed on graphics tracks.

#include "DocTestObjects.h"

#include "core/KelUndoScope.h"

#include <gtest/gtest.h>

namespace {

class UndoStepFixture : public ::testing::Test {
protected:
    UndoStepFixture()
    {
        root.SetDocument(&document);
        first = new TestTrack(&root, kKelTrackTypeGraphics);
        second = new TestTrack(&root, kKelTrackTypeGraphics);
        root.AddTrackTail(first, false);
        root.AddTrackTail(second, false);
        document.m_modified = false;
    }

    TestMakers makers;
    TestDocument document;
    TestRoot root;
    TestTrack* first;
    TestTrack* second;
};

} // namespace

TEST_F(UndoStepFixture, AStepInsideAStepIsPartOfIt)
{
    {
        KelUndoScope outer(root, 25028);
        first->SetColorSetting(0x111111, true);
        {
            KelUndoScope inner(root, 25028);
            second->SetColorSetting(0x222222, true);
        }
        // Still the outer step: what follows the inner one is undone with it.
        EXPECT_TRUE(root.IsGroupOpen());
        first->SetColorSetting(0x333333, true);
    }
    EXPECT_EQ(root.GetGroupCount(kKelUndoStack), 1u);
    root.Undo();
    EXPECT_EQ(first->m_color, 0xFFFFFFu);
    EXPECT_EQ(second->m_color, 0xFFFFFFu);
    root.Redo();
    EXPECT_EQ(first->m_color, 0x333333u);
    EXPECT_EQ(second->m_color, 0x222222u);
}

TEST_F(UndoStepFixture, AnInnerStepLeavesTheRedoStackToTheOuterOne)
{
    {
        KelUndoScope step(root, 25028);
        first->SetColorSetting(0x111111, true);
    }
    root.Undo();
    ASSERT_TRUE(root.HasGroups(kKelRedoStack));
    {
        KelUndoScope outer(root, 25028);
        // Joining the open group empties nothing; the outer step already did.
        EXPECT_FALSE(root.HasGroups(kKelRedoStack));
        KelUndoScope inner(root, 25028);
        second->SetColorSetting(0x222222, true);
    }
    EXPECT_EQ(root.GetGroupCount(kKelUndoStack), 1u);
}

TEST_F(UndoStepFixture, AStepMarksTheDocumentModifiedOnlyWhenItRecordedAChange)
{
    const struct {
        const char* name;
        bool record;
        bool modified;
    } cases[] = {
        {"a recorded change", true, true},
        {"a change the step does not record", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        document.m_modified = false;
        {
            KelUndoScope step(root, 25028);
            first->SetColorSetting(0x444444, c.record);
            // The step marks the document once, at its end.
            EXPECT_FALSE(document.m_modified);
        }
        EXPECT_EQ(document.m_modified, c.modified);
    }
}
