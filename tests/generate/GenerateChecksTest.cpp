#include "GenerateTestSupport.h"

#include "content/generate/KelGenerateRules.h"
#include "core/KelChunkBuffer.h"
#include "graphics/KelBitmapTextEvent.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelSoundParts.h"
#include "tests/support/KelTestRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Appends one data item of the given kind, filled with size bytes of 0x11; size must not be
// negative. The item goes into a local copy of the contents info, so it reaches the document only
// through the final KelSetContentsInfo.
void AddProfileItem(KelDataRoot& root, int kind, int size)
{
    KelContentsInfo info;
    KelGetContentsInfo(root, info);
    auto item = std::make_unique<KelChunkBuffer>();
    item->SetType(static_cast<std::uint32_t>(kind));
    const std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size), 0x11);
    item->GetBytes().Assign(bytes.data(), size);
    info.dataItems.push_back(std::move(item));
    KelSetContentsInfo(root, info);
}

// A new document for each case, checked by the 4109 dialog's checks with a quiet analyser.
class GenerateChecks : public ::testing::Test {
protected:
    // Runs once the fixture's members exist, so the bitmap events are registered with the registry
    // overlay already in place.
    void SetUp() override { KelRegisterBitmapEvents(KelCurrentModelRegistry()); }

    void Fresh()
    {
        // The checks hold a plain pointer to the document, which is why the two are renewed
        // together.
        root = std::make_unique<KelDataRoot>();
        MakeNewDocument(*root);
        checks = std::make_unique<CodeChecks>(KelGenerateDialogKind::Standard);
        checks->SetDataRoot(root.get());
        // Edition 16, mode 0, developer mode off. Tests below switch the second value to 1 for
        // board mode and to 2 for the ZU-5 emulator.
        checks->SetSetting({16, 0, false});
        checks->SetChecker(StandInChecker(0));
    }

    // Turns the target's digit into the index the check takes: 3 gives 0, 5 gives 1, and any other
    // number gives 2, which the tests use for 7.
    bool Run(int target) { return KelRunGenerateCheck(*checks, target == 3 ? 0 : target == 5 ? 1 : 2, text); }

    // Members are destroyed in reverse order: the checks go before the document they point to, and
    // the document before the registry.
    KelRegistryOverlay registry;
    std::unique_ptr<KelDataRoot> root;
    std::unique_ptr<CodeChecks> checks;
    std::string text;
};

TEST_F(GenerateChecks, LimitsOfEachTarget)
{
    using Setup = std::function<void(KelDataRoot&, CodeChecks&)>;
    // A graphics track with one bitmap, enough to pass on each target, so that a case fails only
    // through what it adds.
    const auto shown = [](KelDataRoot& document) { AddBitmaps(document, 1000, 4000, 5, 1); };
    struct Case {
        const char* name;
        Setup setup;
        int target;
        bool passes;
        const char* says; // what the report holds
    };
    // Many cases come in pairs on either side of a limit: 50 referred images pass on TQ-3 and 51
    // do not, while TQ-7 still takes 51 and refuses 129. A lifetime of 400 gives tick 4 and is too
    // short, 500 gives tick 5 and passes. A passing case normally looks for the size line, which
    // the report has only when a file would be generated.
    const Case cases[] = {
        {"256 registered objects",
         [&](KelDataRoot& r, CodeChecks&) {
             // The bitmap shown counts too: 1 + 250 + 5 = 256, exactly the limit.
             shown(r);
             RegisterBitmaps(r, 6, 250);
             RegisterBitmaps(r, 0, 5);
         },
         7, true, "- QUOR file of"},
        {"257 with a bitmap-text event",
         [&](KelDataRoot& r, CodeChecks&) {
             shown(r);
             RegisterBitmaps(r, 6, 250);
             RegisterBitmaps(r, 0, 5);
             auto* block = dynamic_cast<KelBlock*>(GraphicsTrackOf(r)->GetEntryAt(0));
             // The text event is no bitmap object but counts towards the same total, which becomes
             // 257.
             block->InsertEventSorted(new KelBitmapTextEvent(&r, block), false, false);
         },
         7, false, "  The total number of image, bitmap objects and bitmap text events exceeds 256."},
        {"50 referred, TQ-3", [](KelDataRoot& r, CodeChecks&) { AddBitmaps(r, 0, 3000, 0, 50); }, 3, true,
         "- QUOR file of"},
        {"51 referred, TQ-3", [](KelDataRoot& r, CodeChecks&) { AddBitmaps(r, 0, 3000, 0, 51); }, 3, false,
         "  There are more than 50 images and bitmaps referred to from events."},
        {"51 referred, ZU-5", [](KelDataRoot& r, CodeChecks&) { AddBitmaps(r, 0, 3000, 0, 51); }, 5, false,
         "  There are more than 50 images and bitmaps referred to from events."},
        {"51 referred, TQ-7", [](KelDataRoot& r, CodeChecks&) { AddBitmaps(r, 0, 3000, 0, 51); }, 7, true,
         "- QUOR file of"},
        {"129 referred, TQ-7", [](KelDataRoot& r, CodeChecks&) { AddBitmaps(r, 0, 3000, 0, 129); }, 7, false,
         "  There are more than 128 images and bitmaps referred to from events."},
        {"129 referred, TQ-3", [](KelDataRoot& r, CodeChecks&) { AddBitmaps(r, 0, 3000, 0, 129); }, 3, false,
         "  There are more than 50 images and bitmaps referred to from events."},
        {"longest sequence tick 4",
         [](KelDataRoot& r, CodeChecks&) { AddBitmaps(r, 0, 3000, 5, 1)->GetEventAt(0)->SetLifetime(400); },
         7, false, "  Play time is too short."},
        {"longest sequence tick 5",
         [](KelDataRoot& r, CodeChecks&) { AddBitmaps(r, 0, 3000, 5, 1)->GetEventAt(0)->SetLifetime(500); },
         7, true, "- QUOR file of"},
        {"no graphics at all", [](KelDataRoot&, CodeChecks&) {}, 7, false,
         "  There is no information in graphics track."},
        {"TQ-7 on the ZU-5 emulator",
         [&](KelDataRoot& r, CodeChecks& c) {
             shown(r);
             // The next case uses the same setting with TQ-3 and passes, so it is the pairing with
             // TQ-7 that is refused.
             c.SetSetting({16, 2, false});
         },
         7, false, "  Illegal QUOR format."},
        {"TQ-3 on the ZU-5 emulator",
         [&](KelDataRoot& r, CodeChecks& c) {
             shown(r);
             c.SetSetting({16, 2, false});
         },
         3, true, "- QUOR file of"},
        {"contents type 10 with score track 7",
         [&](KelDataRoot& r, CodeChecks&) {
             shown(r);
             AddScore(r, 7);
             // The type is in the low digit: 0x4A stands for 10, as 0x4B and 0x49 below stand for
             // 11 and 9.
             SetContentsType(r, 0x4A);
         },
         7, true, "- QUOR file of"},
        // The build brings the contents type in line with the score track first: 11 becomes 9.
        {"contents type 11 with score track 7",
         [&](KelDataRoot& r, CodeChecks&) {
             shown(r);
             AddScore(r, 7);
             SetContentsType(r, 0x4B);
         },
         7, true, "- QUOR file of"},
        // ... and with score track 6, 9 becomes 4.
        {"contents type 9 with score track 6",
         [&](KelDataRoot& r, CodeChecks&) {
             shown(r);
             AddScore(r, 6);
             AddProfileItem(r, 5, 12);
             SetContentsType(r, 0x49);
         },
         7, true, "- QUOR file of"},
        {"peak rate 12000",
         [&](KelDataRoot& r, CodeChecks&) {
             shown(r);
             // The peak is written straight into the wave table, with no audio event behind it.
             // 12000 is the limit itself and still passes; one more does not.
             KelAudioWaveTableOf(r).SetPeakDataRate(12000);
         },
         5, true, "- QUOR file of"},
        {"peak rate 12001",
         [&](KelDataRoot& r, CodeChecks&) {
             shown(r);
             KelAudioWaveTableOf(r).SetPeakDataRate(12001);
         },
         5, false, "  The total size of audio data is out of 12(Kbyte/sec). "},
        {"peak rate 12001 in developer mode",
         [&](KelDataRoot& r, CodeChecks& c) {
             shown(r);
             KelAudioWaveTableOf(r).SetPeakDataRate(12001);
             // Developer mode lifts the rate limit: the same 12001 that failed above now passes.
             c.SetSetting({16, 0, true});
         },
         5, true, "- QUOR file of"},
        {"peak rate 24001 for TQ-7",
         [&](KelDataRoot& r, CodeChecks&) {
             shown(r);
             KelAudioWaveTableOf(r).SetPeakDataRate(24001);
         },
         7, false, "  The total size of audio data is out of 24(Kbyte/sec). "},
        {"peak rate 24001 for TQ-3",
         [&](KelDataRoot& r, CodeChecks&) {
             shown(r);
             // The rate that TQ-7 refuses in the case before does not stop TQ-3.
             KelAudioWaveTableOf(r).SetPeakDataRate(24001);
         },
         3, true, "- QUOR file of"},
        {"overlap 3 in ZU-5",
         [&](KelDataRoot& r, CodeChecks&) {
             shown(r);
             // Three voices at once are one too many for ZU-5, while the next case shows TQ-7
             // accepting them.
             KelAudioWaveTableOf(r).SetPeakVoiceCount(3);
         },
         5, false, "  Number of overlapped Audio data exceeds 2. "},
        {"overlap 3 in TQ-7",
         [&](KelDataRoot& r, CodeChecks&) {
             shown(r);
             KelAudioWaveTableOf(r).SetPeakVoiceCount(3);
         },
         7, true, "- QUOR file of"},
        {"score track 6 without profile item",
         [&](KelDataRoot& r, CodeChecks&) {
             shown(r);
             AddScore(r, 6);
         },
         5, false, "  There is no information in Profile Data Chunk."},
        {"score track 6 with a short profile item",
         [&](KelDataRoot& r, CodeChecks&) {
             shown(r);
             AddScore(r, 6);
             // The kind is right but 4 bytes are too few, and the report is the same as for a
             // missing item. The next case passes with 12.
             AddProfileItem(r, 5, 4);
         },
         5, false, "  There is no information in Profile Data Chunk."},
        {"score track 6 with a profile item",
         [&](KelDataRoot& r, CodeChecks&) {
             shown(r);
             AddScore(r, 6);
             AddProfileItem(r, 5, 12);
         },
         5, true, "- QUOR file of"},
        {"TQ-3 over a score track 6",
         [&](KelDataRoot& r, CodeChecks&) {
             shown(r);
             // No profile item is needed here, because TQ-3 drops the score track; the case
             // therefore looks for that note instead of the size line.
             AddScore(r, 6);
         },
         3, true, "- There are no Note Events."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The setup changes both the document and the checks, so they have to be new before it
        // runs.
        Fresh();
        k.setup(*root, *checks);
        EXPECT_EQ(Run(k.target), k.passes) << text;
        EXPECT_NE(text.find(k.says), std::string::npos) << text;
    }
}

TEST_F(GenerateChecks, BoardModeWritesSoundOnlyContentWhenThereAreNoGraphics)
{
    struct Case {
        const char* name;
        bool score;
        bool graphics;
        bool passes;
        std::uint8_t graphicsOff;
    };
    // Graphics are switched off only when there is score data and nothing to show. With neither,
    // the check fails and the flag stays 0.
    const Case cases[] = {
        {"score data only", true, false, true, 1},
        {"score data and graphics", true, true, true, 0},
        {"graphics only", false, true, true, 0},
        {"neither", false, false, false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Fresh();
        checks->SetSetting({16, 1, false});
        if (k.score) {
            AddScore(*root, 6);
            AddProfileItem(*root, 5, 12);
        }
        if (k.graphics) {
            AddBitmaps(*root, 1000, 4000, 5, 1);
        }
        // Score data is checked on ZU-5, since TQ-3 would delete the score track and leave the
        // sound-only case with nothing to write.
        EXPECT_EQ(Run(k.score ? 5 : 3), k.passes) << text;
        EXPECT_EQ(checks->GetGraphicsOff(), k.graphicsOff);
        if (!k.passes) {
            EXPECT_EQ(
                text,
                "- ERROR.\r\n  There is no information to generate QUOR.\r\n  QUOR cannot be generated.\r\n");
        }
    }
}

TEST_F(GenerateChecks, ReportPutsNotesErrorsAndTheAnalysersTextInOrder)
{
    const std::string size = "- QUOR file of ";
    Fresh();
    AddBitmaps(*root, 1000, 4000, 5, 1);
    // Added without a profile item on purpose: ZU-5 then stops with an error, while TQ-3 drops the
    // track and passes.
    AddScore(*root, 6);

    // An error block after the notes.
    EXPECT_FALSE(Run(5));
    EXPECT_EQ(
        text,
        "- There is no font size designation of the event.\r\n"
        "- ERROR.\r\n  There is no information in Profile Data Chunk.\r\n  QUOR cannot be generated.\r\n");

    // The note with its own empty line, then the size line.
    EXPECT_TRUE(Run(3));
    // Only the part before the size line is compared, because the byte count depends on the file
    // built.
    EXPECT_EQ(text.substr(0, text.find(size)),
              "- There is no font size designation of the event.\r\n"
              "- There are no Note Events.\r\n  Score Track is deleted.\r\n\r\n");

    // A warning of the analyser: its text indented under the notes.
    checks->SetChecker(StandInChecker(1, "line one\nline two\n"));
    // Result 1 blocks the generation, so there is no size line. The deletion note appears again,
    // which shows that the previous run left the score track in the document.
    EXPECT_FALSE(Run(3));
    EXPECT_EQ(text, "- There is no font size designation of the event.\r\n"
                    "- There are no Note Events.\r\n  Score Track is deleted.\r\n\r\n"
                    "- Overwork contents check.\r\n\r\n  line one\r\n  line two\r\n\r\n");

    // The same-channel note stands before the analyser's text.
    checks->SetChecker(StandInChecker(0));
    // Removes the profile error, so the ZU-5 run can get as far as the size line.
    AddProfileItem(*root, 5, 12);
    checks->audio = KelGenerateAudioFigures{0, 0, false};
    EXPECT_TRUE(Run(5));
    // The search text runs from the note into the start of the size line, so one find proves both
    // the presence and the order.
    const std::size_t note =
        text.find("- Audio events playing at same time are located on same channel.\r\n\r\n- QUOR");
    EXPECT_NE(note, std::string::npos) << text;
}

TEST_F(GenerateChecks, CompressedScoreNoteComesLastInTq3OfTheStandardDialog)
{
    const std::string note = "\r\n- The imported QUOR file is compressed.\r\n  When QUOR is generated";
    struct Case {
        std::int32_t edition;
        int format;
        bool noted;
    };
    // The second and third cases each change one value of the first, edition or format, and either
    // change is enough to make the note disappear.
    const Case cases[] = {{16, 1, true}, {34, 1, false}, {16, 2, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.edition << " format " << k.format);
        Fresh();
        checks->SetSetting({k.edition, 0, false});
        AddBitmaps(*root, 1000, 4000, 5, 1);
        // Format 1 gets its notes compressed and format 2 gets them plain, so the body matches the
        // format it declares.
        AddScoreTrack(*root, 5,
                      ScoreBody(k.format, {SubChunk("Mtsq", k.format == 1 ? Compress(kNotes) : kNotes)}));
        EXPECT_TRUE(Run(3)) << text;
        const std::size_t at = text.find(note);
        EXPECT_EQ(at != std::string::npos, k.noted) << text;
        if (k.noted) {
            EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
            // Last means after the size line, not just after the other notes.
            EXPECT_LT(text.find("- QUOR file of"), at);
        }
    }
}

TEST_F(GenerateChecks, PellinorChecksTakeTheCharacterCodeAndAnyProfileItemOfKind5)
{
    for (const int code : {0, 1}) {
        SCOPED_TRACE(code);
        Fresh();
        // A second set of checks over the same document; those of the fixture stay the Standard
        // kind with edition 16.
        CodeChecks pellinor(KelGenerateDialogKind::Pellinor);
        pellinor.SetDataRoot(root.get());
        pellinor.SetSetting({34, 0, false});
        pellinor.SetChecker(StandInChecker(0));
        pellinor.characterCode = code;
        AddBitmaps(*root, 1000, 4000, 5, 1);
        AddScore(*root, 6);
        AddProfileItem(*root, 5, 4);
        // Index 1 is the one Run uses for target 5, so both checks judge the same document for the
        // same target and differ over the 4-byte item.
        EXPECT_TRUE(KelRunGenerateCheck(pellinor, 1, text)) << text;
        EXPECT_FALSE(Run(5)) << "the 4109 checks want 12 bytes";
    }
}

TEST_F(GenerateChecks, OverworkVerdictBySignAndLowestBit)
{
    const std::vector<std::uint8_t> bytes(1234, 0);
    struct Case {
        int result;
        const char* output;
        const char* error;
        bool passes;
        std::string text;
    };
    const std::string size = "- QUOR file of 1234 byte will be generated.\n";
    // Zero passes with the size line alone. A positive result blocks, and its output is shown only
    // when the lowest bit is set: 1 and 3 show it, 2 does not. A negative result passes and adds
    // the error text, or the output if there is none, or "Unknown Error." if both are empty. Lines
    // end in a bare line feed and are not indented here, unlike in the full report.
    const Case cases[] = {
        {0, "ignored\n", "", true, size},
        {1, "banner at 1000\n", "", false, "- Overwork contents check.\n\nbanner at 1000\n\n"},
        {2, "not shown\n", "", false, "- Overwork contents check.\n\n\n"},
        {3, "banner\n", "", false, "- Overwork contents check.\n\nbanner\n\n"},
        {-1, "out\n", "bad frame\n", true, size + "\n- Overwork contents check.\n\nbad frame\n\n"},
        {-1, "out\n", "", true, size + "\n- Overwork contents check.\n\nout\n\n"},
        {-1, "", "", true, size + "\n- Overwork contents check.\n\n    Unknown Error.\n\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.result);
        KelGenerateChecker checker;
        checker.SetChecker(StandInChecker(k.result, k.output, k.error));
        std::string out;
        EXPECT_EQ(checker.CheckOverwork(bytes, out), k.passes);
        EXPECT_EQ(out, k.text);
    }
}

TEST_F(GenerateChecks, AnalyserThatCannotStartDoesNotBlock)
{
    KelTempDir folder;
    // With no folder for its temporary file the analyser cannot start, and the outcome equals a
    // negative result without any text: generation goes on.
    TmpDirScope missing(folder / "gone");
    KelGenerateChecker checker;
    std::string out;
    EXPECT_TRUE(checker.CheckOverwork(std::vector<std::uint8_t>(10, 0), out));
    EXPECT_EQ(
        out,
        "- QUOR file of 10 byte will be generated.\n\n- Overwork contents check.\n\n    Unknown Error.\n\n");
}

TEST_F(GenerateChecks, RealAnalyserPassesTheBuiltDocument)
{
    Fresh();
    checks->SetChecker(nullptr);
    AddBitmaps(*root, 1000, 4000, 5, 1);
    EXPECT_TRUE(Run(7)) << text;
    // The verdict alone is not enough, since a negative result passes too. The heading is missing
    // only for result 0.
    EXPECT_EQ(text.find("Overwork"), std::string::npos) << text;
}

} // namespace
