/*
 * Runs the Generate command from the proposed path to the written file, with a function answering
 * in place of the user. The fixture installs that function as the dialog runner; the command
 * passes it the dialog, and the returned wxID decides whether anything is written. Written files
 * are compared with the bytes that the check builds from the same document. Message boxes are
 * recorded and take their answers from a queue. The RS-tag test leaves the command out and drives
 * a subclass of the Pellinor dialog directly.
 */
#include "GenerateUiSupport.h"
#include "KelTestHome.h"

#include "content/generate/KelGenerateRules.h"
#include "content/generate/QuorBuildEntry.h"
#include "content/generate/ui/KelGenerateCommand.h"
#include "core/KelEdition.h"
#include "tests/support/KelTestRegistry.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The Generate command with the dialog answered by the test.
class GenerateCommand : public ::testing::Test {
protected:
    // One bitmap shown from 0 to 3000 ms gives the builder something to write, so a plain run
    // succeeds unless a test spoils it.
    void SetUp() override
    {
        KelRegisterBitmapEvents(KelCurrentModelRegistry());
        MakeNewDocument(root);
        AddBitmaps(root, 0, 3000, 5, 1);
        settings.SetEdition(kKelEditionGeneric);
        settings.SetQuorFolder(folder.out);
    }
    // The runner refers to arguments of Run that are gone once Run returns, so it must not stay
    // installed for a later test.
    void TearDown() override { KelSetGenerateDialogRunner(nullptr); }

    // Returns the command's own result, which is false after a cancel as well as after a failed
    // write.
    bool Run(std::int32_t edition, const std::function<int(KelQuorGenerateDlg&)>& answer,
             const std::string& path = "", const std::string& title = "Untitled1")
    {
        settings.SetEdition(edition);
        settings.SetQuorFolder(folder.out);
        KelSetGenerateDialogRunner([&](KelQuorGenerateDlg& dialog) {
            dialog.InitializeDialog();
            // Read before the answer runs, so this is the path the dialog proposes and not one a
            // test has changed.
            seenPath = dialog.GetOutputPath();
            return answer(dialog);
        });
        KelGenerateCommandContext context;
        context.root = &root;
        context.documentPath = path;
        context.documentTitle = title;
        context.environment.settings = &settings;
        context.environment.setting = {edition, 0, false};
        return KelRunGenerateCommand(nullptr, context);
    }

    // What the check of the same document builds for the target.
    Bytes Checked(int terminalIndex, bool pellinor = false, int code = 0)
    {
        QuorBuildOptions options;
        KelFillGenerateOptions(options, root, terminalIndex, 0, pellinor, code);
        Bytes bytes;
        EXPECT_TRUE(BuildQuorForCheck(bytes, options)) << options.errorText;
        return bytes;
    }

    // TryOk can refuse, and the run then ends as if cancelled.
    static int Ok(KelQuorGenerateDlg& dialog) { return dialog.TryOk() ? wxID_OK : wxID_CANCEL; }

    // The order matters: settings takes its paths from folder, and root is destroyed before the
    // registry overlay declared above it.
    KelTestHome home;
    ProgramFolder folder;
    KelAppSettings settings{folder.dir.Path(), folder.dir.Path()};
    KelRegistryOverlay registry;
    KelDataRoot root;
    MessageBoxes boxes;
    std::string seenPath;
};

TEST_F(GenerateCommand, OkWritesWhatTheCheckBuilds)
{
    ASSERT_TRUE(Run(16, Ok, folder.dir / "docs/tune.kel"));
    // Only the name is taken from the document's path; the folder comes from the settings.
    EXPECT_EQ(seenPath, folder.out + "/tune.mmf");
    const std::string written = KelTempDir::ReadBytes(folder.out + "/tune.mmf");
    const Bytes expected = Checked(0);
    EXPECT_EQ(Bytes(written.begin(), written.end()), expected);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(GenerateCommand, NeverSavedDocumentProposesItsTitleAndCancelLeavesNoFile)
{
    EXPECT_FALSE(Run(16, [](KelQuorGenerateDlg&) { return wxID_CANCEL; }));
    EXPECT_EQ(seenPath, folder.out + "/Untitled1.mmf");
    EXPECT_TRUE(KelTempDir::Names(folder.out).empty());
}

TEST_F(GenerateCommand, FailedWriteSaysSoAndLeavesNoEmptyFileNorChangesAnOldOne)
{
    // The document loses its graphics after OK, so the second build has nothing to write.
    const auto okThenEmpty = [this](KelQuorGenerateDlg& dialog) {
        const bool ok = dialog.TryOk();
        auto* track = GraphicsTrackOf(root);
        // A removed entry belongs to the caller, hence the delete. Taking index 0 each time works
        // while the track shrinks.
        while (track->GetEntryCount() > 0) {
            delete track->RemoveEntryAt(0);
        }
        return ok ? wxID_OK : wxID_CANCEL;
    };
    EXPECT_FALSE(Run(16, okThenEmpty, "", "fresh"));
    EXPECT_EQ(boxes.Ids(), std::vector<std::uint32_t>{25048});
    EXPECT_EQ(boxes.shown.back().icon, KelMsgIcon::Error);
    EXPECT_TRUE(KelTempDir::Names(folder.out).empty());

    // The first run emptied the track, so it needs a bitmap again for TryOk to pass.
    AddBitmaps(root, 0, 3000, 5, 1);
    KelTempDir::WriteBytes(folder.out + "/kept.mmf", "previous");
    boxes.shown.clear();
    boxes.answers = {kKelAnswerOk};
    EXPECT_FALSE(Run(16, okThenEmpty, "", "kept"));
    // The replace question comes first and is accepted, then the write fails. The old bytes must
    // survive even though the user agreed to lose them.
    EXPECT_EQ(boxes.Ids(), (std::vector<std::uint32_t>{25056, 25048}));
    EXPECT_EQ(KelTempDir::ReadBytes(folder.out + "/kept.mmf"), "previous");
    EXPECT_EQ(KelTempDir::Names(folder.out), std::vector<std::string>{"kept.mmf"});
}

TEST_F(GenerateCommand, PellinorUnicodeStoresItsCodeTypeBeforeWriting)
{
    KelContentsInfo info;
    KelGetContentsInfo(root, info);
    // Starting at 128 makes the later change to 35 visible.
    info.codeType = 128;
    KelSetContentsInfo(root, info);
    bool rerunPassed = false;
    ASSERT_TRUE(Run(kKelEditionPellinor, [&](KelQuorGenerateDlg& dialog) {
        EXPECT_EQ(dialog.GetId(), KelQuorGenerateDlgV5::kDialogId);
        // The leading :: picks the free helper that reads a control; the plain name would find the
        // fixture's Checked, which builds bytes.
        EXPECT_TRUE(::Checked(dialog, KelQuorGenerateDlgV5::kPdc));
        Click(dialog, KelQuorGenerateDlgV5::kUnicode);
        rerunPassed = dialog.IsCheckPassed();
        return Ok(dialog);
    }));
    EXPECT_TRUE(rerunPassed);
    // Choice 1 becomes code type 35 in the document, while the settings keep the choice itself, 1.
    EXPECT_EQ(KelContentsInfoOf(root).codeType, 35);
    EXPECT_EQ(GraphicsTrackOf(root)->GetTrackInfo().characterCode, 35);
    EXPECT_EQ(settings.ReadIniInt("Quor Generated Dialog V5", "Code", -1), 1);
    const std::string written = KelTempDir::ReadBytes(folder.out + "/Untitled1.mmf");
    EXPECT_EQ(Bytes(written.begin(), written.end()), Checked(0, true, 1));
}

// The Pellinor dialog whose RS-tag question the test answers.
class AnsweredV5 : public KelQuorGenerateDlgV5 {
public:
    using KelQuorGenerateDlgV5::KelQuorGenerateDlgV5;
    int answer = 1;
    int asked = 0;

protected:
    // The count tells a question that was never asked from one answered with 1, since TryOk
    // succeeds in both cases.
    int AskRsTag() override
    {
        ++asked;
        return answer;
    }
};

TEST_F(GenerateCommand, RsTagQuestionOnlyForAnotherAreaInTq3)
{
    struct Case {
        int width, height;
        int answer;
        int asked;
        bool ends;
    };
    const Case cases[] = {
        {120, 130, 1, 0, true},
        {240, 320, 1, 1, true},
        {240, 320, 0, 1, false},
        {240, 320, -1, 1, false},
    };
    settings.SetEdition(kKelEditionPellinor);
    settings.SetQuorFolder(folder.out);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " answer " << c.answer);
        // The info is copied, changed and set back whole, so only the area differs between cases.
        KelGraphicsTrackInfo info = GraphicsTrackOf(root)->GetTrackInfo();
        info.areaWidth = c.width;
        info.areaHeight = c.height;
        GraphicsTrackOf(root)->SetTrackInfo(info);
        KelGenerateEnvironment environment;
        environment.settings = &settings;
        environment.setting = {kKelEditionPellinor, 0, false};
        // Built here because the command's runner receives a finished dialog and could not swap in
        // this subclass.
        AnsweredV5 dialog(nullptr, environment);
        dialog.answer = c.answer;
        dialog.SetDataRoot(&root);
        dialog.SetCharacterCodeIndex(0);
        dialog.SetDefaultFileName("area.mmf");
        dialog.InitializeDialog();
        EXPECT_EQ(dialog.TryOk(), c.ends);
        EXPECT_EQ(dialog.asked, c.asked);
        EXPECT_TRUE(KelTempDir::Names(folder.out).empty()) << "the Pellinor dialog makes no file";
    }
}

} // namespace
