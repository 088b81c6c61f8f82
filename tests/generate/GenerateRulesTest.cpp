/*
 * Checks the rules behind generating a file without opening a dialog: which terminal index and
 * level a document calls for, which output paths are accepted and how they gain an extension, the
 * proposed file name, and the options filled in for a build. Most tests run a table of cases in a
 * loop and name the current case in a trace. Where a document is needed, bitmap events are
 * registered first and the document is then built in memory.
 */
#include "GenerateTestSupport.h"

#include "content/generate/KelGenerateRules.h"
#include "tests/support/KelTestRegistry.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(GenerateRules, TerminalComesFromTheDocument)
{
    KelRegisterBitmapEvents(KelCurrentModelRegistry());
    struct Case {
        const char* name;
        std::function<void(KelDataRoot&)> setup;
        int index;
        int level;
    };
    // Notes decide whether a score track counts by its number: with them 7 gives index 2 and 6
    // gives index 1, without them the level stays 0. The flag gives index 2 by itself, but a track
    // 6 without notes overrules it and brings the index back to 0.
    const Case cases[] = {
        {"nothing", [](KelDataRoot&) {}, 0, 0},
        {"generate-as-TQ-7 flag", [](KelDataRoot& r) { r.SetTq7Flag(1); }, 2, 0},
        {"score 7 with notes", [](KelDataRoot& r) { AddScore(r, 7); }, 2, 2},
        {"score 6 with notes", [](KelDataRoot& r) { AddScore(r, 6); }, 1, 1},
        {"score 5 with notes", [](KelDataRoot& r) { AddScore(r, 5); }, 0, 0},
        {"score 6 without notes, flag set",
         [](KelDataRoot& r) {
             AddScore(r, 6, false);
             r.SetTq7Flag(1);
         },
         0, 0},
        {"score 7 without notes, flag set",
         [](KelDataRoot& r) {
             AddScore(r, 7, false);
             r.SetTq7Flag(1);
         },
         2, 0},
        {"score 7 without notes", [](KelDataRoot& r) { AddScore(r, 7, false); }, 0, 0},
        {"more than 50 referred, no score",
         [](KelDataRoot& r) {
             // Numbers 0 to 50 make 51 referred images, one more than the limit; the next case
             // stops at 50 and keeps index 0. The limit check runs after the images are in, so
             // that it can count them.
             AddBitmaps(r, 0, 3000, 0, 51);
             KelDataAccessor(r).CheckReferredImageLimit(true);
         },
         2, 0},
        {"50 referred, no score",
         [](KelDataRoot& r) {
             AddBitmaps(r, 0, 3000, 0, 50);
             KelDataAccessor(r).CheckReferredImageLimit(true);
         },
         0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh root for each case keeps flags and tracks from carrying over.
        KelDataRoot root;
        MakeNewDocument(root);
        c.setup(root);
        EXPECT_EQ(KelGenerateTerminalIndex(root), c.index);
        EXPECT_EQ(KelGenerateDocumentLevel(root), c.level);
    }
    EXPECT_EQ(KelGenerateTargetOf(0), 3);
    EXPECT_EQ(KelGenerateTargetOf(1), 5);
    // Three indices share target 7, so the target alone does not tell which terminal was chosen.
    for (const int index : {2, 3, 4}) {
        EXPECT_EQ(KelGenerateTargetOf(index), 7) << index;
    }
}

TEST(GenerateRules, OutputPathRules)
{
    KelTempDir dir;
    struct Case {
        std::string path;
        bool valid;
        std::string withExtension;
    };
    // Extensions match by exact case: song.m3f stays, while song.M3F becomes song.M3F.mmf. A
    // doubled slash is accepted when the folder exists, but not below the folder "gone", which was
    // never made.
    const Case cases[] = {
        {dir / "song", true, dir / "song.mmf"},
        {dir / "my song", true, dir / "my song.mmf"},
        {dir / "song.mmf", true, dir / "song.mmf"},
        {dir / "song.m3f", true, dir / "song.m3f"},
        {dir / "song.mqf", true, dir / "song.mqf"},
        {dir / "song.M3F", true, dir / "song.M3F.mmf"},
        {dir / "song.MMF", true, dir / "song.MMF.mmf"},
        {dir / "song.txt", true, dir / "song.txt.mmf"},
        {dir / "曲.mmf", true, dir / "曲.mmf"},
        {dir / "a<b", false, ""},
        {dir / "a>b", false, ""},
        {dir / "a|b", false, ""},
        {dir / "a?b", false, ""},
        {dir / "a*b", false, ""},
        {dir / "a:b", false, ""},
        {dir / "a\"b", false, ""},
        {dir / "a\tb", false, ""},
        {dir / "a\\b", false, ""},
        {dir / "   ", false, ""},
        {dir / "", false, ""},
        {dir.Path() + "//song", true, dir.Path() + "//song.mmf"},
        {dir.Path() + "/gone//song", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(KelIsValidQuorOutputPath(c.path), c.valid);
        if (c.valid) {
            EXPECT_EQ(KelWithQuorExtension(c.path), c.withExtension);
        }
    }
    EXPECT_EQ(KelQuorFolderOf(dir / "song.mmf"), dir.Path());
    // A separator is added only when the folder lacks one, so both calls give the same path.
    EXPECT_EQ(KelJoinQuorPath(dir.Path(), "a.mmf"), dir / "a.mmf");
    EXPECT_EQ(KelJoinQuorPath(dir.Path() + "/", "a.mmf"), dir / "a.mmf");
}

TEST(GenerateRules, DefaultFileNameIsTheDocumentsOrItsTitle)
{
    // The document's path wins over the title, and only its last extension is replaced.
    EXPECT_EQ(KelDefaultQuorFileName("/home/a/tune.kel", "tune.kel"), "tune.mmf");
    EXPECT_EQ(KelDefaultQuorFileName("/home/a/my.tune.kel", "x"), "my.tune.mmf");
    EXPECT_EQ(KelDefaultQuorFileName("", "Untitled1"), "Untitled1.mmf");
}

TEST(GenerateRules, FinalOptionsAndThePellinorCodeType)
{
    // Declared before the root, so the overlay is still in place when the root is destroyed.
    KelRegistryOverlay registry;
    KelRegisterBitmapEvents(KelCurrentModelRegistry());
    KelDataRoot root;
    MakeNewDocument(root);
    struct Case {
        int index;
        bool pellinor;
        int code;
        int target;
        int overrideFlag, overrideClass, overrideCode;
    };
    // Without the Pellinor flag the overrides stay 0, even for code 1. With it, code 0 gives class
    // 1 and type 128, code 1 gives class 32 and type 35.
    const Case cases[] = {
        {0, false, 0, 3, 0, 0, 0},  {1, false, 1, 5, 0, 0, 0},  {3, false, 0, 7, 0, 0, 0},
        {0, true, 0, 3, 1, 1, 128}, {4, true, 1, 7, 1, 32, 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        QuorBuildOptions options;
        // Leftover text shows that filling the options clears an earlier error.
        options.errorText = "stale";
        KelFillGenerateOptions(options, root, c.index, 1, c.pellinor, c.code);
        EXPECT_EQ(options.root, &root);
        EXPECT_EQ(options.target, c.target);
        EXPECT_EQ(options.displaySizeFlag, 1);
        EXPECT_EQ(options.trackFilter, 0u);
        EXPECT_EQ(options.graphicsOff, 1);
        EXPECT_EQ(options.overrideFlag, c.overrideFlag);
        EXPECT_EQ(options.overrideClass, c.overrideClass);
        EXPECT_EQ(options.overrideCodeType, c.overrideCode);
        EXPECT_TRUE(options.errorText.empty());
    }
    // The code type is kept in both the contents info and the graphics track, and the two must
    // agree.
    for (const std::uint8_t code : {std::uint8_t{35}, std::uint8_t{128}}) {
        KelApplyGenerateCodeType(root, code);
        EXPECT_EQ(KelContentsInfoOf(root).codeType, code);
        EXPECT_EQ(GraphicsTrackOf(root)->GetTrackInfo().characterCode, code);
    }
}

} // namespace
