#pragma once
// The master audio decoded whole at load: AAC in ADTS frames through FAAD2, each frame's length checked
// against the bytes left before it is handed over; MP3 through libsndfile; 4-bit ADPCM through our decoder. A frame that cannot
// be read ends the stream there: what follows plays silent.

#include "platform/emusound/EmuContent.h"
#include "platform/emusound/EmuWave.h"

#include <cstdint>

namespace emusound {

struct MasterPcm {
    Pcm pcm;
    std::int64_t playMs = 0;  // 1024 samples per ADTS frame, else the decoded sample count
    bool failed = false;      // a frame did not decode
};

MasterPcm DecodeMasterAudio(const MasterAudio& master);

// The ADTS frames of the bytes: count, and the sampling rate of the first frame (0 when none).
struct AdtsScan {
    std::int64_t frames = 0;
    int rate = 0;
};
AdtsScan ScanAdts(Bytes data);

} // namespace emusound
