// fuzz-libs: vosk_audiofile
// Any bytes named .wav through the loader: the sample size decision and a load at every size must refuse
// or give a result in one of the phone's forms, no larger than the file.
#include "sound/audiofile/KelAudioFileLoader.h"

#include "FuzzAudioFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzAudioFile("fuzz.wav", data, size);
    return 0;
}
