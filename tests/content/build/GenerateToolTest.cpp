/*
 * Starts the generator executable as a child process and compares its exit status, streams and
 * output file with what the same work gives inside the test process. Documents are built in
 * memory, saved to bytes and written to a temporary folder; the tool reads that file, while the
 * test reloads the same bytes for its own build or check. The edition set by KelEditionScope has
 * to agree with the --edition argument, or the two results would not be comparable. Argument
 * errors and short input are judged mainly by exit status and printed text.
 */
#include "GraphicsDocumentSupport.h"

#include "content/generate/KelGenerateRules.h"
#include "content/generate/QuorBuildEntry.h"
#include "core/KelEdition.h"
#include "graphics/KelBitmapTextEvent.h"
#include "graphics/KelTextEvent.h"
#include "sound/score/KelScoreTrack.h"
#include "tests/support/KelEditionScope.h"
#include "tests/support/KelTempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A status of -1 means that no normal exit was seen, which keeps it apart from the codes 0 to 255
// that a process can return.
struct ToolRun {
    int status = -1;
    std::string err;
    std::string out;
};

// Runs the tool without a display, its standard error kept in a file.
ToolRun RunTool(const KelTempDir& dir, const std::string& arguments)
{
    // The names are fixed, so a second run in the same folder overwrites both files; RunTool
    // therefore copies their contents into the result before it returns.
    const std::string errPath = dir / "stderr.txt";
    const std::string outPath = dir / "stdout.txt";
    // The arguments enter the shell line as they are, so callers put their own single quotes round
    // paths. VOSK_PROGRAM_DIR points at the temporary folder, which is where the first test puts
    // its ToolSetting.ini.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY VOSK_PROGRAM_DIR='" + dir.Path() + "' '" +
                                VOSK_GENERATE_PATH + "' " + arguments + " 2>'" + errPath + "' >'" + outPath +
                                "'";
    const int raw = std::system(command.c_str());
    ToolRun run;
    // std::system gives a wait status, not an exit code, so the code has to be extracted before it
    // can be compared with values such as 2.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.err = KelTempDir::ReadBytes(errPath);
    run.out = KelTempDir::ReadBytes(outPath);
    return run;
}

// A file that cannot be opened gives an empty result, the same as an empty file; the refusal test
// relies on this for an output that was not written.
Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The stream is closed when the function returns, so the bytes are in the file before a following
// RunTool starts the child.
void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// What BuildQuorForCheck gives for the saved document loaded here, for a target, as the tool fills the
// options; empty when the build fails.
Bytes CheckedBuild(const Bytes& saved, int target)
{
    KelDataRoot loaded;
    // EXPECT is used here because the ASSERT macros return without a value and do not compile in a
    // function that returns Bytes.
    EXPECT_TRUE(Load(loaded, saved));
    QuorBuildOptions options;
    // The options hold only a pointer, so the loaded document has to live until the build is done.
    options.root = &loaded;
    options.target = target;
    options.displaySizeFlag = 1;
    Bytes checked;
    EXPECT_TRUE(BuildQuorForCheck(checked, options)) << options.errorText;
    return checked;
}

TEST(GenerateTool, WritesWhatTheCheckBuildsWithoutADisplay)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelTempDir dir;
    Bytes saved;
    {
        // The document is destroyed at the end of this block, so the tool and CheckedBuild both
        // start from the saved bytes and share no live state.
        KelDataRoot root;
        ASSERT_NE(MakeDocument(root), nullptr);
        saved = Save(root);
    }
    WriteFile(dir / "in.kel", saved);
    // The play mode comes from this settings file because the command line below has no
    // --play-mode; the score test does the reverse.
    WriteFile(dir / "ToolSetting.ini", Bytes{'[', 'S', 'e', 't', 't', 'i', 'n', 'g', ']', '\n', 'P',
                                             'l', 'a', 'y', 'M', 'o', 'd', 'e', '=', '0', '\n'});
    const ToolRun run = RunTool(dir, "--edition 16 '" + (dir / "in.kel") + "' '" + (dir / "out.mmf") + "'");
    ASSERT_EQ(run.status, 0) << run.err;

    // No --target is passed to the tool, so this also pins 3 as the target it picks for a document
    // without a score track.
    const Bytes checked = CheckedBuild(saved, 3);
    ASSERT_FALSE(checked.empty());
    EXPECT_EQ(ReadFile(dir / "out.mmf"), checked);

    // The written file is fed back to the tool: a good result is exit status 0 with nothing on
    // standard output.
    const ToolRun analysed = RunTool(dir, "--analyse --edition 16 '" + (dir / "out.mmf") + "'");
    EXPECT_EQ(analysed.status, 0) << analysed.out << analysed.err;
    EXPECT_EQ(analysed.out, "");
}

// A document with a score track numbered 7 that holds a note, and text placed on the display.
Bytes ScoreAndTextDocument()
{
    KelDataRoot root;
    KelGraphicsTrack* track = MakeDocument(root);
    EXPECT_NE(track, nullptr);
    auto* block = dynamic_cast<KelBlock*>(track->GetEntryAt(0));
    auto* text = new KelTextEvent(&root, block);
    text->SetText("Score and text");
    block->InsertEventSorted(text, false, false);
    auto* bitmapText = new KelBitmapTextEvent(&root, block);
    bitmapText->SetText("Bitmap text");
    bitmapText->SetDisplayPlane(48);
    // Symmetrical on both axes: its position needs the document's display geometry.
    bitmapText->SetCoordinateFlags(0x5);
    bitmapText->SetCoordinates(3, 5);
    block->InsertEventSorted(bitmapText, false, false);
    // Format 2, 4 ms per tick, one note of 16 ticks.
    Bytes chunk = {'M', 'T', 'R', 7, 0, 0, 0, 0, 2, 0, 2, 2};
    chunk.insert(chunk.end(), 16, 0);
    const Bytes mtsq = {'M', 't', 's', 'q', 0, 0, 0, 8, 0x00, 0x81, 0x05, 0x10, 0x10, 0xFF, 0x2F, 0x00};
    chunk.insert(chunk.end(), mtsq.begin(), mtsq.end());
    // The size leaves out the 8 bytes of identifier and size: 12 + 16 + 16 gives 44 bytes, so 36
    // is stored. It fits in the last byte of the big-endian field, and the three before it stay 0.
    // This must come after both inserts.
    chunk[7] = static_cast<std::uint8_t>(chunk.size() - 8);
    auto score = std::make_unique<KelScoreTrack>(&root);
    score->SetTrackNumber(7);
    EXPECT_EQ(score->SetTrackData(chunk), 0);
    EXPECT_EQ(score->GetItemCount(), 1);
    // release() hands over the raw pointer, so the unique_ptr does not delete the track when this
    // function returns while root still refers to it.
    root.AddTrackTail(score.release(), false);
    return Save(root);
}

TEST(GenerateTool, ScoreDocumentTakesItsTargetAndBuildsAsTheCheckDoes)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelTempDir dir;
    const Bytes saved = ScoreAndTextDocument();
    WriteFile(dir / "in.kel", saved);
    const ToolRun run =
        RunTool(dir, "--edition 16 --play-mode 0 '" + (dir / "in.kel") + "' '" + (dir / "out.mmf") + "'");
    ASSERT_EQ(run.status, 0) << run.err;

    // The target the document gives is 7: the same build in this process, in the same environment.
    const Bytes checked = CheckedBuild(saved, 7);
    ASSERT_FALSE(checked.empty());
    const Bytes written = ReadFile(dir / "out.mmf");
    EXPECT_EQ(written, checked);
    // The track number is the fourth byte of the identifier, so the search covers it too: a score
    // chunk with another number would not match.
    const char score[] = {'M', 'T', 'R', 7};
    EXPECT_NE(std::search(written.begin(), written.end(), score, score + 4), written.end());
}

TEST(GenerateTool, AnalyseExitsWithTheResult)
{
    KelTempDir dir;
    // Seven bytes are one short of the 8 that an identifier and its size take, so reading the file
    // header has to fail.
    WriteFile(dir / "short.mmf", Bytes{'M', 'M', 'M', 'D', 0, 0, 0});
    const ToolRun run = RunTool(dir, "--analyse '" + (dir / "short.mmf") + "'");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "current:File Header Read Error\n\n");
    EXPECT_NE(RunTool(dir, "--analyse a.mmf b.mmf").status, 0);
}

TEST(GenerateTool, RefusalsSayWhyAndExitNonZero)
{
    KelTempDir dir;
    struct Case {
        std::string arguments;
        std::string says;
    };
    // Each row pairs a command line with a fragment expected on standard error; matching a
    // fragment leaves the rest of the message free to change.
    const Case cases[] = {
        {"", "usage"},
        {"--target 4 a.kel b.mmf", "--target"},
        {"--edition", "needs a number"},
        {"--bogus a.kel b.mmf", "unknown option"},
        {"--analyse --target 3 a.mmf", "usage"},
        {"--check a.kel b.kel", "usage"},
        {"--check --target 7 a.kel", "usage"},
        {"'" + (dir / "missing.kel") + "' '" + (dir / "out.mmf") + "'", "cannot load"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(dir, c.arguments);
        EXPECT_NE(run.status, 0) << c.arguments;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.arguments << ": " << run.err;
    }
    // Only the last case names this path, so the check shows that a failed load leaves no output
    // bytes behind.
    EXPECT_TRUE(ReadFile(dir / "out.mmf").empty());
}

TEST(GenerateTool, CheckPrintsTheDialogsReportAndExitsByItsResult)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelTempDir dir;
    struct Case {
        const char* name;
        bool graphics;
        int status;
    };
    // The status is the exit code expected from --check: 0 for a document that passes and 1 for a
    // new one without graphics.
    const Case cases[] = {{"shown bitmap", true, 0}, {"nothing to show", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes saved;
        {
            KelDataRoot root;
            if (c.graphics) {
                ASSERT_NE(MakeDocument(root), nullptr);
            } else {
                MakeNewDocument(root);
            }
            saved = Save(root);
        }
        WriteFile(dir / "in.kel", saved);
        const ToolRun run = RunTool(dir, "--check --edition 16 '" + (dir / "in.kel") + "'");
        EXPECT_EQ(run.status, c.status) << run.err;

        // Declared before checks, which keeps a pointer to it, so that it is destroyed after
        // checks.
        KelDataRoot loaded;
        ASSERT_TRUE(Load(loaded, saved));
        KelGenerateChecks checks(KelGenerateDialogKind::Standard);
        checks.SetDataRoot(&loaded);
        checks.SetSetting({16, 0, false});
        std::string report;
        // The function returns true where the tool exits with 0, hence the comparison with
        // c.status; the report text must then match the tool's standard output byte for byte.
        EXPECT_EQ(KelRunDocumentCheck(checks, 0, report), c.status == 0);
        EXPECT_EQ(run.out, report);
        EXPECT_NE(run.out.find(c.graphics ? "- QUOR file of " : "- ERROR.\r\n"), std::string::npos) << run.out;
    }
}

} // namespace
