/*
 * Checks the guard that keeps registered windows in front by refusing the activation of others.
 * The guard is global: each test starts with its hook installed and registers windows directly or
 * by showing a KelDialog. ActivationReaches() then sends an activation and tells whether the hook
 * let it through to the window. Registered windows, their descendants and windows with the message
 * box caption pass; otherwise the guard brings up a window of its own choice, which
 * LastBroughtUp() reports.
 */
#include "app/base/KelDialog.h"
#include "app/base/KelMessageBox.h"
#include "app/base/KelPopupGuard.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

namespace {

// Windows are destroyed at the end of each test; the guard is left as it was found.
class PopupGuardTest : public ::testing::Test {
protected:
    // The hook goes in before any window exists and comes out after the windows were destroyed and
    // pending events ran.
    void SetUp() override { KelPopupGuard::InstallHook(true); }
    void TearDown() override
    {
        for (wxWindow* w : m_windows) {
            w->Destroy();
        }
        wxTheApp->ProcessPendingEvents();
        KelPopupGuard::InstallHook(false);
    }
    // Returns the pointer with its own type, so a window can be created and noted for destruction
    // in one expression.
    template <typename W>
    W* Keep(W* w)
    {
        m_windows.push_back(w);
        return w;
    }

    // Activates the window through its own handler and says whether the window saw the activation.
    static bool ActivationReaches(wxWindow* window)
    {
        bool seen = false;
        // Held in a variable because Unbind() finds a lambda only through the same object that was
        // bound. Skip() lets the window's other handlers run as well.
        auto watch = [&seen](wxActivateEvent& e) {
            seen = true;
            e.Skip();
        };
        window->Bind(wxEVT_ACTIVATE, watch);
        wxActivateEvent event(wxEVT_ACTIVATE, true, window->GetId());
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
        // The handler refers to the local variable seen, so it must not stay bound after the
        // return.
        window->Unbind(wxEVT_ACTIVATE, watch);
        return seen;
    }

    std::vector<wxWindow*> m_windows;
};

TEST_F(PopupGuardTest, RegistrationsCountEachTimeAndRemoveOneAtATime)
{
    auto* frame = Keep(new wxFrame(nullptr, wxID_ANY, "a"));
    EXPECT_EQ(KelPopupGuard::AddWindow(frame), 1);
    // Add reports 1 again but counts a second registration, so two removals are needed.
    // HasWindow() says only yes or no: it gives 1, not the count. A third removal finds nothing
    // and returns 0.
    EXPECT_EQ(KelPopupGuard::AddWindow(frame), 1);
    EXPECT_EQ(KelPopupGuard::RemoveWindow(frame), 1);
    EXPECT_EQ(KelPopupGuard::HasWindow(frame), 1);
    EXPECT_EQ(KelPopupGuard::RemoveWindow(frame), 1);
    EXPECT_EQ(KelPopupGuard::HasWindow(frame), 0);
    EXPECT_EQ(KelPopupGuard::RemoveWindow(frame), 0);
}

TEST_F(PopupGuardTest, ActivationOfAnotherWindowBringsTheDialogUpWhileMessageBoxesStayUsable)
{
    auto* main = Keep(new wxFrame(nullptr, wxID_ANY, "main"));
    auto* other = Keep(new wxFrame(nullptr, wxID_ANY, "editor"));
    main->Show();
    other->Show();
    EXPECT_TRUE(ActivationReaches(other)) << "nothing registered: everything passes";

    auto* dialog = Keep(new KelDialog(main, wxID_ANY, "dialog"));
    // The test never calls AddWindow() here: showing a KelDialog registers it, and hiding it
    // further down removes it again.
    dialog->Show();
    ASSERT_TRUE(dialog->IsRegistered());

    EXPECT_FALSE(ActivationReaches(other));
    EXPECT_EQ(KelPopupGuard::LastBroughtUp(), dialog);
    EXPECT_FALSE(ActivationReaches(main)) << "the parent is not the dialog's family";

    // An ordinary dialog whose parent is the main window, which was itself just refused. Its
    // caption alone lets it through.
    auto* box = Keep(new wxDialog(main, wxID_ANY, KelMessageBox::kCaption));
    EXPECT_TRUE(ActivationReaches(box));
    auto* child = Keep(new wxDialog(dialog, wxID_ANY, "child of the dialog"));
    EXPECT_TRUE(ActivationReaches(child));
    // Activation follows the chain of parents upwards, so any depth below the dialog counts as its
    // family.
    auto* grandchild = Keep(new wxDialog(child, wxID_ANY, "grandchild"));
    EXPECT_TRUE(ActivationReaches(grandchild));
    EXPECT_TRUE(ActivationReaches(dialog));

    dialog->Hide();
    EXPECT_FALSE(dialog->IsRegistered());
    // With the dialog hidden nothing is registered, and the window refused before is free again.
    EXPECT_TRUE(ActivationReaches(other));
}

TEST_F(PopupGuardTest, RefusalBringsUpTheNewestRegistrationsTopmostPopup)
{
    auto* main = Keep(new wxFrame(nullptr, wxID_ANY, "main"));
    auto* first = Keep(new wxFrame(nullptr, wxID_ANY, "first"));
    auto* second = Keep(new wxFrame(nullptr, wxID_ANY, "second"));
    KelPopupGuard::AddWindow(first);
    KelPopupGuard::AddWindow(second);
    // Of two registrations the later one wins. It is brought up itself as long as it has no popup
    // showing.
    EXPECT_EQ(KelPopupGuard::WindowToBringUp(), second);
    auto* popup = Keep(new wxDialog(second, wxID_ANY, "popup"));
    // Once shown, the popup takes the place of its parent as the window to bring up.
    popup->Show();
    EXPECT_FALSE(ActivationReaches(main));
    EXPECT_EQ(KelPopupGuard::LastBroughtUp(), popup);
    KelPopupGuard::RemoveWindow(first);
    KelPopupGuard::RemoveWindow(second);
}

TEST_F(PopupGuardTest, MinimiseAndMaximiseOnlyForTheFamilyAndTheBoxes)
{
    auto* registered = Keep(new wxFrame(nullptr, wxID_ANY, "registered"));
    auto* child = Keep(new wxDialog(registered, wxID_ANY, "child"));
    auto* grandchild = Keep(new wxDialog(child, wxID_ANY, "grandchild"));
    auto* stranger = Keep(new wxFrame(nullptr, wxID_ANY, "stranger"));
    // A frame this time, not a dialog: the caption decides, not the kind of window.
    auto* box = Keep(new wxFrame(nullptr, wxID_ANY, KelMessageBox::kCaption));
    KelPopupGuard::AddWindow(registered);
    EXPECT_TRUE(KelPopupGuard::MayResize(registered));
    EXPECT_TRUE(KelPopupGuard::MayResize(child));
    EXPECT_FALSE(KelPopupGuard::MayResize(grandchild)) << "only direct children";
    EXPECT_TRUE(KelPopupGuard::MayActivate(grandchild)) << "activation follows the whole chain";
    EXPECT_FALSE(KelPopupGuard::MayResize(stranger));
    EXPECT_TRUE(KelPopupGuard::MayResize(box));
    KelPopupGuard::RemoveWindow(registered);
}

TEST_F(PopupGuardTest, RemovingTheHookEmptiesTheList)
{
    auto* frame = Keep(new wxFrame(nullptr, wxID_ANY, "a"));
    KelPopupGuard::AddWindow(frame);
    // The frame still exists, so the list is emptied by removing the hook and not by the window
    // going away.
    KelPopupGuard::InstallHook(false);
    EXPECT_FALSE(KelPopupGuard::IsHookInstalled());
    EXPECT_EQ(KelPopupGuard::Count(), 0u);
    // Installing again has to work after a removal, and it leaves the hook as TearDown() expects
    // it.
    KelPopupGuard::InstallHook(true);
    EXPECT_TRUE(KelPopupGuard::IsHookInstalled());
}

} // namespace
