// fuzz-libs: vosk_emusound
// The stand-in sound engine reads any bytes as content and renders a short stretch of them: from the
// start, after a seek into the middle, and past the end of a repeat. One engine serves every input, so
// its synth is made once.
#include "platform/emusound/EmuEngine.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static emusound::Engine engine(8000);
    if (engine.Load(emusound::Bytes(data, size)) != emusound::LoadResult::Ok) {
        return 0;
    }
    std::vector<std::int16_t> frames(2 * 1024);
    engine.SetRepeat(2);
    engine.Start();
    for (int block = 0; block < 4 && engine.IsPlaying(); ++block) {
        engine.RenderWait(frames.data(), 1024);
    }
    engine.Seek(engine.LengthMs() / 2);
    engine.SetTempo(size % 300 + 1);
    engine.Start();
    for (int block = 0; block < 4 && engine.IsPlaying(); ++block) {
        if (engine.RenderWait(frames.data(), 1024) > 1024 || engine.PositionMs() > engine.LengthMs()) {
            std::abort();
        }
    }
    engine.Stop();
    return 0;
}
