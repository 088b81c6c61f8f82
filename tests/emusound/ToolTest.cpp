// The render tool over a content file, and a soundfont that cannot be read.
#include "EmuTestContent.h"

#include "platform/emusound/EmuMelodySound.h"
#include "platform/emustub/TqpiApi.h"
#include "platform/emustub/TqpiSoundControl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

using namespace emutest;

namespace {

// Copies the whole file into memory. A file that cannot be opened yields no bytes, so a missing
// output shows up as a failed size check in the test.
Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Takes what follows the first 44 bytes as 16-bit samples in the host's byte order. Shorter input
// gives an empty vector and an odd last byte is dropped.
std::vector<std::int16_t> WavFrames(const Bytes& wav)
{
    std::vector<std::int16_t> frames(wav.size() > 44 ? (wav.size() - 44) / 2 : 0);
    if (!frames.empty()) {
        std::memcpy(frames.data(), wav.data() + 44, frames.size() * 2);
    }
    return frames;
}

// Hands back the tool's exit status, or -1, which no test expects, when the command did not exit
// normally.
int RunTool(const std::string& arguments)
{
    const std::string command = std::string(VOSK_TEST_QUOR_RENDER) + " " + arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(EmuTool, RendersAContentFileAtTheRateAndVolumeAsked)
{
    StandardScore s;
    s.Note(0, 0, 69, 100, 600);
    s.End(600);
    const Bytes content = StandardFile(s);
    const std::string in = ::testing::TempDir() + "emusound-tool.mmf";
    const std::string out = ::testing::TempDir() + "emusound-tool.wav";
    // The unnamed stream is closed at the end of this statement, so the file is complete on disk
    // before the tool opens it.
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(content.data()),
                                               static_cast<std::streamsize>(content.size()));
    ASSERT_EQ(RunTool("--rate 16000 --volume 127 --repeat 2 " + in + " " + out), 0);
    const Bytes wav = ReadAll(out);
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
    // Bytes 24 and 25 are the low half of the little-endian rate field; 16000 is 0x3E80 and fits
    // in them.
    EXPECT_EQ(wav[24] | wav[25] << 8, 16000) << "the rate asked";
    const auto frames = WavFrames(wav);
    // Two samples make one stereo frame and 16 frames make a millisecond, so 1200 ms is 19200
    // frames.
    EXPECT_NEAR(static_cast<double>(frames.size() / 2) / 16.0, 1200.0, 5.0) << "two passes of 600 ms";
    EXPECT_TRUE(PeaksAt(Channel(frames, 0, 800, 6400), KeyHz(69), 16000));
    // 600 * 16 is the 9600 frames of the first pass, so the same window is checked 800 frames into
    // the second.
    EXPECT_TRUE(PeaksAt(Channel(frames, 0, 600 * 16 + 800, 6400), KeyHz(69), 16000)) << "the second pass";
    ASSERT_EQ(RunTool("--volume 0 " + in + " " + out), 0);
    const auto silent = WavFrames(ReadAll(out));
    // Needed because all_of is true for an empty range.
    ASSERT_FALSE(silent.empty());
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](std::int16_t v) { return v == 0; }));

    struct Case {
        const char* name;
        std::string arguments;
        int status;
    };
    const Bytes pictures = quorfixture::GraphicsFile();
    const std::string silentIn = ::testing::TempDir() + "emusound-pictures.mmf";
    std::ofstream(silentIn, std::ios::binary).write(reinterpret_cast<const char*>(pictures.data()),
                                                     static_cast<std::streamsize>(pictures.size()));
    // Status 2 stands for arguments the tool refuses, 1 for a proper command whose input gives
    // nothing to render.
    const Case refused[] = {
        {"no files", "", 2},
        {"a volume above 127", "--volume 128 " + in + " " + out, 2},
        {"a rate that is not a number", "--rate fast " + in + " " + out, 2},
        {"a missing input", ::testing::TempDir() + "emusound-none.mmf " + out, 1},
        {"content without sound", silentIn + " " + out, 1},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(RunTool(c.arguments), c.status) << c.name;
    }
    std::remove(in.c_str());
    std::remove(out.c_str());
    std::remove(silentIn.c_str());
}

TEST(EmuTool, AMissingSoundFontLeavesNotesSilentAndIsToldByTheDeviceQuery)
{
    const char* before = std::getenv("VOSK_EMU_SOUNDFONT");
    // Copied before setenv, which may invalidate the pointer from getenv; afterwards `before` only
    // tells whether the variable was set.
    const std::string kept = before ? before : "";
    setenv("VOSK_EMU_SOUNDFONT", "/nonexistent/none.sf2", 1);
    StandardScore s;
    s.Note(0, 0, 69, 100, 200);
    s.End(200);
    const auto frames = Render(StandardFile(s));
    std::int32_t answer = 0;
    ASSERT_TRUE(TqpiSoundDeviceControl(kTqpiDeviceSoundOutput, nullptr, answer));
    if (before) {
        setenv("VOSK_EMU_SOUNDFONT", kept.c_str(), 1);
    } else {
        unsetenv("VOSK_EMU_SOUNDFONT");
    }
    // 200 ms at 22050 Hz is 4410 stereo frames.
    EXPECT_NEAR(static_cast<double>(frames.size() / 2), 22050 * 0.2, 2.0) << "the play still lasts";
    EXPECT_TRUE(std::all_of(frames.begin(), frames.end(), [](std::int16_t v) { return v == 0; }));
    // Still true although the variable is back to its old state by now.
    EXPECT_TRUE(emusound::SoundFontMissing());
    EXPECT_EQ(answer & 2, 2);
}
