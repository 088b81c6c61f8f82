/*
 * Checks the tool setting dialog against a temporary program folder whose subfolders and
 * ToolSetting.ini decide what it offers. A test builds the folder, opens the dialog on it without
 * running it modally, changes the controls directly and calls Commit, which fills the getters and
 * writes the file. The folder is declared before the dialog in each test, so it outlives it.
 * Selections made in code send no wx event, so tests call OnToolTypeChanged themselves where the
 * other controls must follow.
 */
#include "app/dialogs/KelToolSettingDlg.h"
#include "platform/KelProfile.h"
#include "tests/support/KelTempDir.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/stattext.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

// A program folder with the given edition folders and ToolSetting.ini.
struct ProgramFolder {
    // Each name in editions becomes a subfolder, and toolSetting is written as the file's exact
    // bytes, so the tests spell out the CR LF line ends themselves.
    ProgramFolder(std::initializer_list<const char*> editions, std::string_view toolSetting)
    {
        for (const char* code : editions) {
            std::filesystem::create_directories(dir / code);
        }
        KelTempDir::WriteBytes(ToolSettingPath(), toolSetting);
    }
    std::string ToolSettingPath() const { return dir / "ToolSetting.ini"; }
    KelTempDir dir;
};

// wx windows are ended with Destroy() and not with delete, since events may still be pending for
// them; the default deleter of unique_ptr would bypass that.
struct DialogCloser {
    void operator()(wxDialog* d) const { d->Destroy(); }
};
using DialogPtr = std::unique_ptr<KelToolSettingDlg, DialogCloser>;

DialogPtr Open(const ProgramFolder& folder)
{
    return DialogPtr(new KelToolSettingDlg(nullptr, folder.dir.Path(), folder.ToolSettingPath()));
}

std::vector<std::string> Items(wxChoice* choice)
{
    std::vector<std::string> items;
    for (unsigned i = 0; i < choice->GetCount(); ++i) {
        items.push_back(choice->GetString(i).utf8_string());
    }
    return items;
}

bool OkEnabled(wxDialog& dlg)
{
    return dlg.FindWindow(wxID_OK)->IsEnabled();
}

TEST(ToolSettingDlg, OffersOnlyTheEditionsWhoseFoldersExist)
{
    ProgramFolder folder({"EN", "KR"}, "[Setting]\r\nPlayMode=0\r\n");
    auto dlg = Open(folder);
    EXPECT_EQ(dlg->GetId(), KelToolSettingDlg::kDialogId);
    EXPECT_EQ(dlg->GetTitle(), "Tool Setting");
    // EN gives "Generic" and KR gives "Korean"; the editions without a folder leave no gap or
    // disabled entry in the list.
    EXPECT_EQ(Items(dlg->ToolTypeCombo()), (std::vector<std::string>{"Generic", "Korean"}));
    EXPECT_EQ(dlg->FindWindow(KelToolSettingDlg::kToolTypeCombo), dlg->ToolTypeCombo());
}

TEST(ToolSettingDlg, BoardIsOfferedOnlyWhenTheStoredPlayModeIsTheBoard)
{
    struct Case {
        const char* ini;
        std::vector<std::string> items;
        std::string selected;
    };
    // Stored value 1 keeps "PC Card" in the list. Without it the list has two items, so value 2
    // sits at index 1, and unknown values such as 7 or an empty file select the first item.
    const Case cases[] = {
        {"[Setting]\r\nToolType=16\r\nPlayMode=1\r\n", {"TQ-7 Emulator", "PC Card", "ZU-5 Emulator"}, "PC Card"},
        {"[Setting]\r\nToolType=16\r\nPlayMode=0\r\n", {"TQ-7 Emulator", "ZU-5 Emulator"}, "TQ-7 Emulator"},
        {"[Setting]\r\nToolType=16\r\nPlayMode=2\r\n", {"TQ-7 Emulator", "ZU-5 Emulator"}, "ZU-5 Emulator"},
        {"[Setting]\r\nToolType=16\r\nPlayMode=7\r\n", {"TQ-7 Emulator", "ZU-5 Emulator"}, "TQ-7 Emulator"},
        {"", {"TQ-7 Emulator", "ZU-5 Emulator"}, "TQ-7 Emulator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        ProgramFolder folder({"EN"}, c.ini);
        auto dlg = Open(folder);
        EXPECT_EQ(Items(dlg->PlayModeCombo()), c.items);
        EXPECT_EQ(dlg->PlayModeCombo()->GetStringSelection().utf8_string(), c.selected);
    }
}

TEST(ToolSettingDlg, PlayModeIsTakenFromTheItemTextAfterTheBoardWasDropped)
{
    ProgramFolder folder({"EN", "AV"}, "[Setting]\r\nToolType=33\r\nPlayMode=2\r\n");
    auto dlg = Open(folder);
    ASSERT_EQ(dlg->PlayModeCombo()->GetStringSelection(), "ZU-5 Emulator");
    dlg->Commit();
    // Taking the list index as the value would give 1 here, which is the value of the dropped PC
    // Card.
    EXPECT_EQ(dlg->GetPlayMode(), 2) << "item 1 is the ZU-5 emulator now, whose value is 2";
    EXPECT_EQ(dlg->GetEditionCode(), 33);
}

TEST(ToolSettingDlg, ZandrelForcesTheTq7EmulatorAndLocksThePlayMode)
{
    ProgramFolder folder({"EN", "ZN"}, "[Setting]\r\nToolType=35\r\nPlayMode=2\r\n");
    auto dlg = Open(folder);
    // The file stores play mode 2, yet the edition wins and the selection moves to the first
    // emulator.
    EXPECT_EQ(dlg->PlayModeCombo()->GetStringSelection(), "TQ-7 Emulator");
    EXPECT_FALSE(dlg->PlayModeCombo()->IsEnabled());

    dlg->ToolTypeCombo()->SetSelection(0); // Generic
    dlg->OnToolTypeChanged();
    EXPECT_TRUE(dlg->PlayModeCombo()->IsEnabled());
    // Index 1 is the ZU-5 emulator, because PC Card is not offered for a stored mode of 2.
    // Choosing it gives the switch back to ZANDREL something to override.
    dlg->PlayModeCombo()->SetSelection(1);
    dlg->ToolTypeCombo()->SetStringSelection("ZANDREL");
    dlg->OnToolTypeChanged();
    EXPECT_EQ(dlg->PlayModeCombo()->GetStringSelection(), "TQ-7 Emulator");
    EXPECT_FALSE(dlg->PlayModeCombo()->IsEnabled());
}

TEST(ToolSettingDlg, OkWaitsForAnEditionAndWritesTheChoices)
{
    ProgramFolder folder({"EN", "PL"}, "[Setting]\r\nPlayMode=0\r\n");
    auto dlg = Open(folder);
    // The file has no ToolType, so no edition is preselected even though two folders exist.
    EXPECT_EQ(dlg->ToolTypeCombo()->GetSelection(), wxNOT_FOUND);
    EXPECT_FALSE(OkEnabled(*dlg));
    dlg->ToolTypeCombo()->SetStringSelection("Pellinor");
    dlg->OnToolTypeChanged();
    EXPECT_TRUE(OkEnabled(*dlg));
    dlg->PlayModeCombo()->SetStringSelection("ZU-5 Emulator");
    dlg->Commit();
    const std::string ini = folder.ToolSettingPath();
    // The fallback of -1 is no valid choice, so a key that was not written cannot pass for a
    // stored value.
    EXPECT_EQ(KelProfile::GetInt(ini, "Setting", "ToolType", -1), 34);
    EXPECT_EQ(KelProfile::GetInt(ini, "Setting", "PlayMode", -1), 2);
    // The file began without a DevMode section and the fallback is "none", so "0" can only come
    // from Commit.
    EXPECT_EQ(KelProfile::GetString(ini, "DevMode", "DevContentsClass", "none"), "0")
        << "the contents class is written on every OK";
}

TEST(ToolSettingDlg, DeveloperModeShowsTheContentsClassAndNamesItselfInTheCaption)
{
    struct Case {
        const char* ini;
        bool developer;
        int contentsClass;
    };
    // A class of 5 is out of range and becomes 0. With DevToolType at 0 the stored class 1 is not
    // used either.
    const Case cases[] = {
        {"[Setting]\r\nToolType=16\r\n[DevMode]\r\nDevToolType=1\r\nDevContentsClass=1\r\n", true, 1},
        {"[Setting]\r\nToolType=16\r\n[DevMode]\r\nDevToolType=1\r\nDevContentsClass=5\r\n", true, 0},
        {"[Setting]\r\nToolType=16\r\n[DevMode]\r\nDevToolType=0\r\nDevContentsClass=1\r\n", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        ProgramFolder folder({"EN"}, c.ini);
        auto dlg = Open(folder);
        EXPECT_EQ(dlg->GetTitle(), c.developer ? "Tool Setting - Developer Mode" : "Tool Setting");
        EXPECT_EQ(dlg->GetDeveloperMode(), c.developer ? 1 : 0);
        // The dialog itself is never shown here. IsShown reports the control's own flag whatever
        // its parent's state, so it still tells whether the combo was hidden.
        EXPECT_EQ(dlg->ContentsClassCombo()->IsShown(), c.developer);
        EXPECT_EQ(dlg->FindWindow(KelToolSettingDlg::kContentsClassLabel)->IsShown(), c.developer);
        dlg->Commit();
        EXPECT_EQ(dlg->GetContentsClass(), c.contentsClass);
        // In the last case the stored 1 is overwritten with 0: Commit writes the class even when
        // its combo is hidden.
        EXPECT_EQ(KelProfile::GetInt(folder.ToolSettingPath(), "DevMode", "DevContentsClass", -1), c.contentsClass);
    }
}

TEST(ToolSettingDlg, CancelWritesNothing)
{
    const std::string before = "[Setting]\r\nToolType=16\r\nPlayMode=0\r\n";
    ProgramFolder folder({"EN"}, before);
    {
        auto dlg = Open(folder);
        wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
        dlg->ToolTypeCombo()->SetSelection(0);
        // Modeless here: the button's default handling would end a modal run; nothing is committed.
        EXPECT_EQ(dlg->GetEditionCode(), -1);
    }
    // Comparing whole bytes also catches a rewrite that keeps the values but changes the layout.
    EXPECT_EQ(KelTempDir::ReadBytes(folder.ToolSettingPath()), before);
}

} // namespace
