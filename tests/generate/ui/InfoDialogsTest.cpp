/*
 * Drives two real dialogs and reads back what their controls show. The ES tag test is a table: a
 * status byte goes in, clicks are sent, and the status is read after the transfer step. The file
 * information tests share a fixture that hands its source struct to the window through a callback,
 * so a test changes the struct and refreshes the window to see new content. The fixture keeps one
 * window per test and deletes it at the end.
 */
#include "GenerateUiSupport.h"
#include "KelTestHome.h"

#include "content/generate/ui/KelEsTagDlg.h"
#include "content/generate/ui/KelFileInfoDlg.h"
#include "core/KelEdition.h"
#include "sound/KelAacData.h"
#include "sound/KelAacDataList.h"
#include "sound/KelSoundParts.h"
#include "tests/support/AdtsFrames.h"

#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// A set bit in the status forbids: 0x01 transfer, 0x02 save, 0x04 edit. So 0xF8 ticks all three
// boxes; unticking transfer gives 0xF9, and unticking edit and save adds 0x06, which gives 0xFE.
TEST(EsTagDlg, BoxesShowWhatIsAllowedAndOkGivesTheStatus)
{
    struct Case {
        std::int32_t edition;
        std::uint8_t status;
        bool edit, save, transfer;
        std::vector<int> clicks;
        std::uint8_t result;
    };
    // With kKelEditionArvo the save box is ticked and disabled whatever the status says, so bit
    // 0x02 comes back clear: 0xFF gives 0xFD, and 0xFA gives 0xF8.
    const Case cases[] = {
        {kKelEditionGeneric, 0xFF, false, false, false, {}, 0xFF},
        {kKelEditionArvo, 0xFF, false, true, false, {}, 0xFD},
        {kKelEditionGeneric, 0xF8, true, true, true, {KelEsTagDlg::kTransfer}, 0xF9},
        {kKelEditionGeneric, 0xF8, true, true, true, {KelEsTagDlg::kEdit, KelEsTagDlg::kSave}, 0xFE},
        {kKelEditionArvo, 0xFA, true, true, true, {KelEsTagDlg::kSave}, 0xF8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.edition << " " << int(c.status));
        KelEsTagDlg dialog(nullptr, c.edition);
        EXPECT_EQ(dialog.GetId(), KelEsTagDlg::kDialogId);
        EXPECT_EQ(dialog.GetTitle(), "ES Tag Designation");
        dialog.SetStatus(c.status);
        EXPECT_EQ(ControlOf<wxCheckBox>(dialog, KelEsTagDlg::kEdit)->GetValue(), c.edit);
        EXPECT_EQ(ControlOf<wxCheckBox>(dialog, KelEsTagDlg::kSave)->GetValue(), c.save);
        EXPECT_EQ(ControlOf<wxCheckBox>(dialog, KelEsTagDlg::kTransfer)->GetValue(), c.transfer);
        EXPECT_EQ(dialog.FindWindow(KelEsTagDlg::kSave)->IsEnabled(), c.edition != kKelEditionArvo);
        for (const int id : c.clicks) {
            // Click changes a box even when it is disabled, which a user cannot do. The check
            // drops the kSave click of the last case.
            if (dialog.FindWindow(id)->IsEnabled()) {
                Click(dialog, id);
            }
        }
        // wxWidgets runs this step when OK is pressed, so the status is read only after it.
        ASSERT_TRUE(dialog.TransferDataFromWindow());
        EXPECT_EQ(int(dialog.GetStatus()), int(c.result));
    }
}

class FileInfo : public ::testing::Test {
protected:
    void SetUp() override { KelRegisterBitmapEvents(KelCurrentModelRegistry()); }

    KelFileInfoDlg* Show()
    {
        // The call sets window, which is null before the first Show; later calls get the existing
        // window back. The callback captures the fixture, so it returns source as it stands when
        // called.
        return KelShowFileInfoDlg(window, nullptr, &settings, [this] { return source; });
    }

    std::vector<std::pair<std::string, std::string>> Rows() const
    {
        std::vector<std::pair<std::string, std::string>> rows;
        wxListCtrl* list = window->GetList();
        for (int i = 0; i < list->GetItemCount(); ++i) {
            rows.emplace_back(list->GetItemText(i, 0).utf8_string(), list->GetItemText(i, 1).utf8_string());
        }
        return rows;
    }

    // Runs before the fixture's members are destroyed, so root and settings outlive the window
    // that was given them. If Show was not called, the pointer is null and the delete does
    // nothing.
    void TearDown() override { delete window; }

    KelTestHome home;
    ProgramFolder folder;
    // Built from folder.dir, so it must stay declared after folder.
    KelAppSettings settings{folder.dir.Path(), folder.dir.Path()};
    KelDataRoot root;
    KelFileInfoSource source;
    KelFileInfoDlg* window = nullptr;
};

TEST_F(FileInfo, UnsavedDocumentShowsItsTitleAndTheGraphicsSizes)
{
    MakeNewDocument(root);
    source = {&root, "", "Untitled1", 0};
    Show();
    EXPECT_EQ(window->GetTitle(), "KEL File Information");
    EXPECT_EQ(window->GetFileNameText()->GetLabel().utf8_string(), "Untitled1");
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0].first, "Version");
    EXPECT_EQ(rows[1].first, "Output time error of QUOR file");
    EXPECT_EQ(rows[2], (std::pair<std::string, std::string>{"Import QUOR file", ""}));
    // An empty row separates the file part from the contents part.
    EXPECT_EQ(rows[3], (std::pair<std::string, std::string>{"", ""}));
    EXPECT_EQ(rows[4].first, "Contents information");
    EXPECT_EQ(rows[5].first, "    Song title");
    EXPECT_EQ(rows[6],
              (std::pair<std::string, std::string>{"    Screen rendering size", "Width 120, Height 130"}));
    EXPECT_EQ(rows[7],
              (std::pair<std::string, std::string>{"    File output RS tag", "Width 120, Height 130"}));

    // A path takes the place of the title, and only its last component is shown.
    source.path = folder.dir / "docs/tune.kel";
    window->RefreshInfo();
    EXPECT_EQ(window->GetFileNameText()->GetLabel().utf8_string(), "tune.kel");
}

TEST_F(FileInfo, WithoutAGraphicsTrackTheListEndsWithTheSongTitleCutTo1023)
{
    // The root is used without MakeNewDocument, so there is no graphics track and both size rows
    // are absent.
    KelContentsInfo info;
    KelGetContentsInfo(root, info);
    info.songTitle = std::string(1500, 's');
    KelSetContentsInfo(root, info);
    source = {&root, "", "t", 0};
    Show();
    const auto rows = Rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().first, "    Song title");
    EXPECT_EQ(rows.back().second, std::string(1023, 's'));
}

TEST_F(FileInfo, AacFileRowOnlyInBoardMode)
{
    MakeNewDocument(root);
    auto aac = std::make_unique<KelAacData>();
    ASSERT_TRUE(aac->SetData(MakeAdtsFrames(20, 4, 2)));
    aac->SetName("voice.aac");
    KelAacDataListOf(root).SetAt(0, std::move(aac));
    for (const int playMode : {0, 1, 2}) {
        SCOPED_TRACE(playMode);
        source = {&root, "", "t", playMode};
        Show();
        // From the second round on the window already exists; the refresh makes it read the source
        // with the new play mode.
        window->RefreshInfo();
        const auto rows = Rows();
        ASSERT_GE(rows.size(), 4u);
        // The AAC row goes in at index 3, before the empty row, which is why play mode 1 has nine
        // rows and the others eight.
        const bool shown = rows[3] == std::pair<std::string, std::string>{"Import AAC file", "voice.aac"};
        EXPECT_EQ(shown, playMode == 1);
        EXPECT_EQ(rows.size(), playMode == 1 ? 9u : 8u);
    }
}

TEST_F(FileInfo, ClosingHidesAndTheCommandShowsTheSameWindowAgain)
{
    MakeNewDocument(root);
    source = {&root, "", "Untitled1", 0};
    KelFileInfoDlg* first = Show();
    EXPECT_TRUE(first->IsShown());
    // Close returns false because the window hides itself instead of being destroyed, so first
    // stays valid for the next Show.
    EXPECT_FALSE(first->Close());
    EXPECT_FALSE(first->IsShown());
    EXPECT_EQ(Show(), first);
    EXPECT_TRUE(first->IsShown());
}

} // namespace
