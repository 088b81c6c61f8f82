/*
 * Checks which request a message box is built from: its icon, caption, parent and text. A hook
 * takes the place of the real box, stores the request and returns a prepared answer, so no test
 * waits for a user. The hook, the modeless owner and the default parent are global to
 * KelMessageBox, so the fixture resets them after each test. The style test needs no hook, as it
 * only computes flags.
 */
#include "app/base/KelMessageBox.h"
#include "app/base/KelPopupGuard.h"
#include "tests/support/KelTestRegistry.h"

#include <gtest/gtest.h>
#include <wx/defs.h>
#include <wx/frame.h>

#include <optional>

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hook captures this fixture, so it must be removed in TearDown() before the fixture
        // is destroyed.
        KelMessageBox::SetHook([this](const KelMessageBoxRequest& r) {
            m_seen = r;
            // This has to be read inside the hook, while the box counts as open, because the owner
            // is registered only for that time. The null check comes first for boxes without a
            // parent.
            m_ownerRegisteredDuringBox = r.parent && KelPopupGuard::HasWindow(r.parent);
            return m_answer;
        });
    }
    void TearDown() override
    {
        KelMessageBox::SetHook(nullptr);
        KelMessageBox::ClearModelessOwner();
        KelMessageBox::SetDefaultParent(nullptr);
    }
    // Empty until the hook has run, so ASSERT_TRUE(m_seen) shows that a box was asked for before
    // its fields are read.
    std::optional<KelMessageBoxRequest> m_seen;
    bool m_ownerRegisteredDuringBox = false;
    int m_answer = kKelAnswerOk;
};

TEST_F(MessageBoxTest, UnderAModelessOwnerBoxesWithoutAnIconGetTheExclamation)
{
    auto* owner = new wxFrame(nullptr, wxID_ANY, "editor");
    KelMessageBox::SetModelessOwner(owner);
    struct Case {
        KelMsgIcon icon;
        KelMsgButtons buttons;
        KelMsgIcon shown;
    };
    // Only a box without an icon is changed, and not one with Retry and Cancel. An icon that the
    // caller chose stays as it is.
    const Case cases[] = {
        {KelMsgIcon::None, KelMsgButtons::Ok, KelMsgIcon::Warning},
        {KelMsgIcon::None, KelMsgButtons::OkCancel, KelMsgIcon::Warning},
        {KelMsgIcon::None, KelMsgButtons::YesNo, KelMsgIcon::Warning},
        {KelMsgIcon::None, KelMsgButtons::YesNoCancel, KelMsgIcon::Warning},
        {KelMsgIcon::None, KelMsgButtons::RetryCancel, KelMsgIcon::None},
        {KelMsgIcon::Error, KelMsgButtons::Ok, KelMsgIcon::Error},
        {KelMsgIcon::Question, KelMsgButtons::YesNo, KelMsgIcon::Question},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.buttons));
        // Yes is the answer even for boxes that have no such button, which shows that Show()
        // passes the hook's answer on unchanged.
        m_answer = kKelAnswerYes;
        EXPECT_EQ(KelMessageBox::Show("text", c.icon, c.buttons), kKelAnswerYes);
        ASSERT_TRUE(m_seen);
        EXPECT_EQ(m_seen->caption, "VOSK");
        EXPECT_EQ(m_seen->icon, c.shown);
        EXPECT_EQ(m_seen->parent, owner);
        EXPECT_TRUE(m_ownerRegisteredDuringBox);
        EXPECT_EQ(KelPopupGuard::HasWindow(owner), 0) << "unregistered after the box";
    }
    owner->Destroy();
}

// The generic dialog draws a picture for any bit of the icon mask; a box without an icon must set none
// (wxICON_NONE there asserts and shows the error icon).
TEST(MessageBoxStyle, EachIconSetsOneIconBitAndNoneSetsNone)
{
    struct Case {
        KelMsgIcon icon;
        long iconBits;
    };
    const Case cases[] = {
        {KelMsgIcon::None, 0},
        {KelMsgIcon::Information, wxICON_INFORMATION},
        {KelMsgIcon::Warning, wxICON_EXCLAMATION},
        {KelMsgIcon::Error, wxICON_ERROR},
        {KelMsgIcon::Question, wxICON_QUESTION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.icon));
        for (KelMsgButtons buttons : {KelMsgButtons::Ok, KelMsgButtons::OkCancel, KelMsgButtons::YesNo,
                                      KelMsgButtons::YesNoCancel, KelMsgButtons::RetryCancel}) {
            // The mask cuts the icon bits out of the style, so the button set must not influence
            // them. All 25 pairs of icon and buttons are tried.
            EXPECT_EQ(KelMessageBox::DialogStyle(c.icon, buttons) & wxICON_MASK, c.iconBits);
        }
    }
    // With the icon bits removed, exactly the button flags must remain, without extra style bits.
    EXPECT_EQ(KelMessageBox::DialogStyle(KelMsgIcon::None, KelMsgButtons::YesNoCancel) & ~wxICON_MASK,
              wxYES_NO | wxCANCEL);
}

TEST_F(MessageBoxTest, WithoutAnOwnerTheBoxKeepsItsIconAndGoesToTheMainWindow)
{
    auto* main = new wxFrame(nullptr, wxID_ANY, "main");
    KelMessageBox::SetDefaultParent(main);
    // The same call under a modeless owner would show the exclamation icon; here None stays None.
    KelMessageBox::Show("text", KelMsgIcon::None, KelMsgButtons::YesNo);
    ASSERT_TRUE(m_seen);
    EXPECT_EQ(m_seen->icon, KelMsgIcon::None);
    EXPECT_EQ(m_seen->parent, main);
    EXPECT_FALSE(m_seen->underModelessOwner);
    EXPECT_EQ(m_seen->caption, "VOSK");
    main->Destroy();
}

TEST_F(MessageBoxTest, AnOwnerThatIsGoneNoLongerOwnsBoxes)
{
    auto* owner = new wxFrame(nullptr, wxID_ANY, "editor");
    KelMessageBox::SetModelessOwner(owner);
    EXPECT_TRUE(KelMessageBox::HasModelessOwner());
    // Deletes directly because Destroy() on a frame may put the deletion off, and the owner has to
    // be gone before the next line. Nothing clears the owner by hand, so KelMessageBox must notice
    // the deletion itself.
    delete owner;
    EXPECT_FALSE(KelMessageBox::HasModelessOwner());
    KelMessageBox::Show("text");
    ASSERT_TRUE(m_seen);
    // No default parent is set in this test, so none is left to fall back on.
    EXPECT_EQ(m_seen->parent, nullptr);
}

TEST_F(MessageBoxTest, ModelMessagesReachTheBoxWithTheirIdAndAnswer)
{
    {
        KelRegistryOverlay registry;
        // The sink is set before the message is raised, and the overlay lasts only to the end of
        // this block. m_seen holds a copy of the request and can be read afterwards.
        registry->SetMessageSink(KelGuiMessageSink());
        m_answer = kKelAnswerNo;
        EXPECT_EQ(KelMessageBoxId(57344, KelMsgIcon::Question, KelMsgButtons::YesNo), kKelAnswerNo);
    }
    ASSERT_TRUE(m_seen);
    // The request carries both the string id and the text looked up for it.
    EXPECT_EQ(m_seen->stringId, 57344u);
    EXPECT_EQ(m_seen->text, "VOSK");
    EXPECT_EQ(m_seen->buttons, KelMsgButtons::YesNo);
}

} // namespace
