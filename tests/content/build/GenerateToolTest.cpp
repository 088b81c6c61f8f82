#include "GraphicsDocumentSupport.h"

#include "content/generate/KelGenerateRules.h"
#include "content/generate/QuorBuildEntry.h"
#include "core/KelEdition.h"
#include "tests/support/KelEditionScope.h"
#include "tests/support/KelTempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct ToolRun {
    int status = -1;
    std::string err;
    std::string out;
};

// Runs the tool without a display, its standard error kept in a file.
ToolRun RunTool(const KelTempDir& dir, const std::string& arguments)
{
    const std::string errPath = dir / "stderr.txt";
    const std::string outPath = dir / "stdout.txt";
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY VOSK_PROGRAM_DIR='" + dir.Path() + "' '" +
                                VOSK_GENERATE_PATH + "' " + arguments + " 2>'" + errPath + "' >'" + outPath + "'";
    const int raw = std::system(command.c_str());
    ToolRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.err = KelTempDir::ReadBytes(errPath);
    run.out = KelTempDir::ReadBytes(outPath);
    return run;
}

Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(GenerateTool, WritesWhatTheCheckBuildsWithoutADisplay)
{
    KelEditionScope edition(kKelEditionGeneric);
    KelTempDir dir;
    Bytes saved;
    {
        KelDataRoot root;
        ASSERT_NE(MakeDocument(root), nullptr);
        saved = Save(root);
    }
    WriteFile(dir / "in.kel", saved);
    WriteFile(dir / "ToolSetting.ini", Bytes{'[', 'S', 'e', 't', 't', 'i', 'n', 'g', ']', '\n', 'P', 'l', 'a', 'y',
                                              'M', 'o', 'd', 'e', '=', '0', '\n'});
    const ToolRun run = RunTool(dir, "--edition 16 '" + (dir / "in.kel") + "' '" + (dir / "out.mmf") + "'");
    ASSERT_EQ(run.status, 0) << run.err;

    KelDataRoot loaded;
    ASSERT_TRUE(Load(loaded, saved));
    QuorBuildOptions options;
    options.root = &loaded;
    options.target = 3;
    options.displaySizeFlag = 1;
    Bytes checked;
    ASSERT_TRUE(BuildQuorForCheck(checked, options)) << options.errorText;
    EXPECT_EQ(ReadFile(dir / "out.mmf"), checked);

    const ToolRun analysed = RunTool(dir, "--analyse --edition 16 '" + (dir / "out.mmf") + "'");
    EXPECT_EQ(analysed.status, 0) << analysed.out << analysed.err;
    EXPECT_EQ(analysed.out, "");
}

TEST(GenerateTool, AnalyseExitsWithTheResult)
{
    KelTempDir dir;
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

        KelDataRoot loaded;
        ASSERT_TRUE(Load(loaded, saved));
        KelGenerateChecks checks(KelGenerateDialogKind::Standard);
        checks.SetDataRoot(&loaded);
        checks.SetSetting({16, 0, false});
        std::string report;
        EXPECT_EQ(KelRunDocumentCheck(checks, 0, report), c.status == 0);
        EXPECT_EQ(run.out, report);
        EXPECT_NE(run.out.find(c.graphics ? "- QUOR file of " : "- ERROR.\r\n"), std::string::npos) << run.out;
    }
}

} // namespace
