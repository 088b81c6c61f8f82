// quor-render: renders the sound of a QUOR content file to a 16-bit stereo WAV file, as fast as it can.
//   quor-render [--rate HZ] [--volume 0-127] [--repeat PASSES] in.mmf out.wav
#include "platform/emusound/EmuEngine.h"
#include "platform/emusound/EmuWavFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Returns the exit code 2, so that callers can return it directly. Failures with the files or
// their content give 1 instead.
int Usage()
{
    std::fprintf(stderr, "usage: quor-render [--rate HZ] [--volume 0-127] [--repeat PASSES] in.mmf out.wav\n");
    return 2;
}

// Accepts a decimal number only if it fills the whole text and lies within the limits, both
// included. Empty text and "12x" are refused, and out is left unchanged on failure. Overflow makes
// strtol return the largest or smallest long, which the limits used here exclude.
bool ParseNumber(const char* text, long low, long high, long& out)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end != '\0' || end == text || v < low || v > high) {
        return false;
    }
    out = v;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    long rate = emusound::kDefaultRate;
    long volume = 100;
    long repeat = 1;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // Stays null for anything that isn't an option. An unknown option is therefore taken as a
        // file name and, next to the two real ones, fails the count of files below.
        long* target = nullptr;
        long low = 0;
        long high = 0;
        if (std::strcmp(a, "--rate") == 0) {
            target = &rate;
            low = 4000;
            high = 192000;
        } else if (std::strcmp(a, "--volume") == 0) {
            target = &volume;
            high = 127;
        } else if (std::strcmp(a, "--repeat") == 0) {
            target = &repeat;
            low = 1;
            high = 255;
        }
        if (target) {
            if (i + 1 >= argc || !ParseNumber(argv[++i], low, high, *target)) {
                return Usage();
            }
        } else {
            files.emplace_back(a);
        }
    }
    if (files.size() != 2) {
        return Usage();
    }
    std::ifstream in(files[0], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "quor-render: cannot read %s\n", files[0].c_str());
        return 1;
    }
    // The extra parentheses keep this from being read as a function declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    emusound::Engine engine(static_cast<int>(rate));
    // Content that can't be loaded ends the program here, before an output file is written.
    switch (engine.Load(emusound::Bytes(bytes.data(), bytes.size()))) {
    case emusound::LoadResult::NotContent:
        std::fprintf(stderr, "quor-render: %s is not QUOR content\n", files[0].c_str());
        return 1;
    case emusound::LoadResult::NoSound:
        std::fprintf(stderr, "quor-render: %s has no sound part\n", files[0].c_str());
        return 1;
    case emusound::LoadResult::Ok:
        break;
    }
    engine.SetVolume(static_cast<int>(volume));
    engine.SetRepeat(static_cast<int>(repeat));
    const std::vector<std::int16_t> frames = emusound::RenderAll(engine);
    // The WAV gets the engine's own rate, so the file states what the engine reports rather than
    // the option.
    if (!emusound::WriteWav(files[1], engine.Rate(), frames)) {
        std::fprintf(stderr, "quor-render: cannot write %s\n", files[1].c_str());
        return 1;
    }
    return 0;
}
