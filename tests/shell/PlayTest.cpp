// The whole program plays a score document as a user presses Play, on a machine without a sound device:
// the status bar says so once and no box comes, each play ends when the score does, and with the
// emulator's sound rendered to a WAV file the note is there at its pitch for its gate.
#include "ProgramRun.h"

#include "terminal/config/KelDefaultTerminal.h"
#include "terminal/config/KelDisplayConfig.h"
#include "tests/support/KelOneNoteScore.h"
#include "tests/support/KelSoundMeasures.h"

using namespace shelltest;

namespace {

constexpr const char* kNoDeviceText = "No sound device (silent).";

struct Capture {
    int rate = 0;
    std::vector<std::int16_t> frames; // interleaved stereo

    std::size_t FrameCount() const { return frames.size() / 2; }
    std::vector<float> Left(std::size_t from, std::size_t count) const
    {
        return soundtest::Channel(frames, 0, from, count);
    }
};

// The WAV file the emulator library writes: 16-bit stereo PCM after a 44-byte header.
Capture ReadCapture(const std::string& path)
{
    Capture c;
    const std::string bytes = KelTempDir::ReadBytes(path);
    const auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0 ||
        u16(22) != 2 || u16(34) != 16) {
        return c;
    }
    c.rate = static_cast<int>(u16(24) | u16(26) << 16);
    c.frames.resize((bytes.size() - 44) / 2);
    std::memcpy(c.frames.data(), bytes.data() + 44, c.frames.size() * 2);
    return c;
}

class ProgramPlayTest : public StartupTest {
protected:
    void SetUp() override
    {
        Prepare(Prepared{});
        // The edition's one terminal, in whose emulator window the content plays.
        KelDisplayConfig terminal;
        SetDefaultTerminalProfile(terminal, 16);
        terminal.SetName("Test Phone");
        KelArchive archive;
        terminal.Write(archive);
        std::filesystem::create_directories(ProgramDir() + "/EN/conf");
        archive.SaveFile(ProgramDir() + "/EN/conf/phone.cfg");
        std::int64_t chartLength = -1;
        KelTempDir::WriteBytes(
            Document(), NewDocumentFile([&](KelDataRoot& root) {
                if (KelAddOneNoteScore(root)) {
                    chartLength = dynamic_cast<KelScoreTrack&>(*root.GetTracks().back()).GetPlayLength();
                }
            }));
        // The length the track chart shows is the one the play is to take.
        ASSERT_EQ(chartLength, kKelOneNotePlayMs);
    }
    std::string Document() const { return m_root / "score.kel"; }

    // The program on a server of its own, whose framebuffer file gives the screenshots; Play pressed
    // `presses` times; the sound goes to the null sink.
    StartRun Play(int presses, std::map<std::string, std::string> env = {})
    {
        const std::string fb = m_root / "fb";
        std::filesystem::create_directories(Shots());
        std::filesystem::create_directories(fb);
        env["VOSK_EMU_SOUND_OUTPUT"] = "null";
        env["VOSK_TEST_PLAY"] = std::to_string(presses);
        env["VOSK_TEST_SCREENSHOT_DIR"] = Shots();
        env["VOSK_TEST_FRAMEBUFFER"] = fb + "/Xvfb_screen0";
        return StartVia({"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -fbdir " + fb,
                         VOSK_TEST_PROGRAM, "--nosplash", Document()},
                        env);
    }
    std::string Shots() const { return m_root / "shots"; }

    // Kept for a person to look at and listen to; nothing compares them byte by byte.
    void KeepArtifacts(const std::vector<std::string>& files) const
    {
        const std::string dir = std::string(VOSK_TEST_ARTIFACT_DIR) + "/play";
        std::filesystem::create_directories(dir);
        for (const std::string& file : files) {
            std::error_code ec;
            std::filesystem::copy_file(file, dir + "/" + std::filesystem::path(file).filename().string(),
                                       std::filesystem::copy_options::overwrite_existing, ec);
        }
    }

    static std::string Log(const StartRun& run)
    {
        std::string out;
        for (const std::string& line : run.log) {
            out += line + "\n";
        }
        return out;
    }
    static std::vector<std::string> LinesStartingWith(const StartRun& run, const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const std::string& line : run.log) {
            if (line.rfind(prefix, 0) == 0) {
                out.push_back(line.substr(prefix.size()));
            }
        }
        return out;
    }
};

TEST_F(ProgramPlayTest, WithoutASoundDeviceEachPlayEndsOnTimeAndTheStatusBarSaysSoOnce)
{
    const StartRun run = Play(2);
    ASSERT_EQ(run.exitCode, 0) << Log(run);
    EXPECT_TRUE(run.Messages().empty()) << "no box, not even once";
    EXPECT_EQ(LinesStartingWith(run, "STATUS "), std::vector<std::string>{kNoDeviceText});
    EXPECT_EQ(LinesStartingWith(run, "PLAY started").size(), 2u);
    const std::vector<std::string> ended = LinesStartingWith(run, "PLAY ended ");
    ASSERT_EQ(ended.size(), 2u) << "each press plays to the end";
    for (const std::string& ms : ended) {
        // The null sink runs on the clock: never faster than the score (the play starts a moment before
        // the press returns); the upper bound leaves room for a loaded machine and a sanitised build.
        EXPECT_GE(std::stoll(ms), kKelOneNotePlayMs - 50);
        EXPECT_LE(std::stoll(ms), kKelOneNotePlayMs + 1500);
    }
    EXPECT_EQ(LinesStartingWith(run, "STATUSBAR "), (std::vector<std::string>{kNoDeviceText, kNoDeviceText}));
    EXPECT_TRUE(run.Has("SCREENSHOT playing"));
    EXPECT_TRUE(run.Has("SCREENSHOT played"));
    KeepArtifacts({Shots() + "/playing.xwd", Shots() + "/playing.rect", Shots() + "/played.xwd",
                   Shots() + "/played.rect"});
}

TEST_F(ProgramPlayTest, WithTheWavCodeSetTheCaptureHoldsTheNoteAtItsPitchForItsGate)
{
    const std::string wav = m_root / "heard.wav";
    const StartRun run = Play(1, {{"VOSK_TEST_SOUND_WAV", wav}});
    ASSERT_EQ(run.exitCode, 0) << Log(run);
    EXPECT_TRUE(run.Messages().empty());
    ASSERT_EQ(LinesStartingWith(run, "PLAY ended ").size(), 1u);
    KeepArtifacts({wav});
    const Capture heard = ReadCapture(wav);
    EXPECT_EQ(heard.rate, 32000) << "the emulator's sampling rate, 32.00 kHz unless the menu says otherwise";
    ASSERT_GT(heard.rate, 0);
    // The file runs on the play clock from the load: silence, the note, and silence again. The piano
    // fades while it is held, so "sounding" is anything above -80 dB.
    const std::size_t window = static_cast<std::size_t>(heard.rate) / 20; // 50 ms
    std::vector<bool> loud;
    for (std::size_t at = 0; at + window <= heard.FrameCount(); at += window) {
        loud.push_back(soundtest::Rms(heard.Left(at, window)) > 1e-4);
    }
    const auto first = std::find(loud.begin(), loud.end(), true);
    ASSERT_NE(first, loud.end()) << "the note is heard";
    const auto last = std::find(first, loud.end(), false);
    const auto heardMs = 50 * std::distance(first, last);
    EXPECT_GE(heardMs, kKelOneNotePlayMs - 100) << "for its gate";
    EXPECT_LE(heardMs, kKelOneNotePlayMs + 300) << "then it is released";
    EXPECT_EQ(std::find(last, loud.end(), true), loud.end()) << "nothing after it";
    const std::size_t onset = window * static_cast<std::size_t>(std::distance(loud.begin(), first));
    EXPECT_TRUE(soundtest::PeaksAt(heard.Left(onset + window, 4 * window), soundtest::KeyHz(kKelOneNoteKey),
                                   heard.rate));
    // The capture went on to the end of the play.
    EXPECT_GE(static_cast<std::int64_t>(heard.FrameCount() - onset) * 1000 / heard.rate,
              kKelOneNotePlayMs - 60);
}

} // namespace
