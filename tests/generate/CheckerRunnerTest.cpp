/*
 * Runs a checker over ten fixed bytes through KelCheckerRunner and looks at what comes back: the
 * result, the two captured texts and the state of the temporary folder. The fixture points
 * temporary files at a folder of its own, so a leftover file can be seen there. Most tests install
 * a function as the checker, call Run and then read the texts; the last one installs none and lets
 * the analyser itself judge the bytes.
 */
#include "GenerateTestSupport.h"

#include "content/generate/KelCheckerRunner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

const std::uint8_t kContent[] = {'M', 'M', 'M', 'D', 0, 0, 0, 2, 0x12, 0x34};

class CheckerRunner : public ::testing::Test {
protected:
    // Declaration order matters: the scope needs the folder's path, and on destruction it ends
    // before the folder goes.
    KelTempDir folder;
    TmpDirScope tmp{folder.Path()};
    KelCheckerRunner runner{kContent, sizeof kContent, "current"};
};

TEST_F(CheckerRunner, LineEndsGetACrAndEachTextEndsInOneNul)
{
    struct Case {
        std::string written;
        std::string expected;
    };
    // Every line feed gains a CR, even one that already has it, so "a\r\nb\n" comes back with two
    // CRs in its first line end.
    const Case cases[] = {
        {"", std::string(1, '\0')},
        {"a\nb", std::string("a\r\nb") + '\0'},
        {"a\r\nb\n", std::string("a\r\r\nb\r\n") + '\0'},
        {"\n\n", std::string("\r\n\r\n") + '\0'},
        {"no end", std::string("no end") + '\0'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        // The error text is the output twice over, so swapped streams show in all cases but the
        // empty one.
        runner.SetChecker(StandInChecker(1, c.written, c.written + c.written));
        EXPECT_EQ(runner.Run(), 1);
        EXPECT_EQ(runner.GetResult(), 1);
        EXPECT_EQ(runner.GetOutputText(), c.expected);
        std::string doubled = c.written + c.written;
        KelInsertCrBeforeLf(doubled);
        EXPECT_EQ(runner.GetErrorText(), doubled + '\0');
    }
}

TEST_F(CheckerRunner, OutputBeyondThePipeBufferArrivesWhole)
{
    // Sizes just below and at 1024, then one far above the 65536 bytes a Linux pipe holds by
    // default, where a writer blocks until someone reads.
    for (const std::size_t size :
         {std::size_t{600}, std::size_t{1023}, std::size_t{1024}, std::size_t{200000}}) {
        SCOPED_TRACE(size);
        std::string text;
        // Running through the alphabet makes a lost or repeated block visible, and without line
        // feeds the length stays as written.
        for (std::size_t i = 0; i < size; ++i) {
            text.push_back(static_cast<char>('a' + i % 26));
        }
        runner.SetChecker(StandInChecker(0, text, text.substr(0, size / 2)));
        EXPECT_EQ(runner.Run(), 0);
        EXPECT_EQ(runner.GetOutputText(), text + '\0');
        EXPECT_EQ(runner.GetErrorText(), text.substr(0, size / 2) + '\0');
    }
}

TEST_F(CheckerRunner, CheckerReadsTheContentFromAPrivateFile)
{
    std::string seen;
    unsigned mode = 0;
    std::string name;
    runner.SetChecker([&](std::FILE* in, std::FILE*, std::FILE*, const char* label) {
        struct stat info {};
        fstat(fileno(in), &info);
        mode = info.st_mode & 0777;
        int c = 0;
        // An int keeps a 0xFF byte distinct from EOF.
        while ((c = std::fgetc(in)) != EOF) {
            seen.push_back(static_cast<char>(c));
        }
        name = label;
        return 0;
    });
    EXPECT_EQ(runner.Run(), 0);
    // The content has zero bytes, so the expected string needs an explicit length.
    EXPECT_EQ(seen, std::string(reinterpret_cast<const char*>(kContent), sizeof kContent));
    EXPECT_EQ(mode, 0600u);
    EXPECT_EQ(name, "current");
}

TEST_F(CheckerRunner, NoTemporaryFileRemainsAfterAnyRun)
{
    runner.SetChecker(StandInChecker(0, "fine\n"));
    runner.Run();
    EXPECT_TRUE(KelTempDir::Names(folder.Path()).empty());
    runner.SetChecker(StandInChecker(-1, "", "unreadable\n"));
    EXPECT_EQ(runner.Run(), -1);
    EXPECT_TRUE(KelTempDir::Names(folder.Path()).empty());
    // Throws after a partial write: the exception has to reach the caller and the file still has
    // to go.
    runner.SetChecker([](std::FILE*, std::FILE* out, std::FILE*, const char*) -> int {
        std::fputs("half", out);
        throw std::runtime_error("checker failed");
    });
    EXPECT_THROW(runner.Run(), std::runtime_error);
    EXPECT_TRUE(KelTempDir::Names(folder.Path()).empty());
}

TEST_F(CheckerRunner, RunWithoutATemporaryFolderCannotStart)
{
    bool ran = false;
    runner.SetChecker([&](std::FILE*, std::FILE*, std::FILE*, const char*) {
        ran = true;
        return 0;
    });
    for (const std::string& where : {folder / "gone", std::string(300, 'x')}) {
        SCOPED_TRACE(where);
        TmpDirScope missing(where);
        EXPECT_EQ(runner.Run(), KelCheckerRunner::kNotStarted);
        EXPECT_FALSE(ran);
        EXPECT_EQ(runner.GetOutputText(), std::string(1, '\0'));
        EXPECT_EQ(runner.GetErrorText(), std::string(1, '\0'));
    }
}

TEST_F(CheckerRunner, AnalyserRunsOverTheBytes)
{
    // A file too short to hold its framing: the analyser refuses it and says why on the error stream.
    runner.SetEdition(16);
    EXPECT_EQ(runner.Run(), -1);
    // Each text ends in one NUL, so two empty ones add up to 2; anything above means a message was
    // captured.
    EXPECT_GT(runner.GetErrorText().size() + runner.GetOutputText().size(), 2u);
    EXPECT_TRUE(KelTempDir::Names(folder.Path()).empty());
}

} // namespace
