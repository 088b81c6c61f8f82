#pragma once
// The two device-control codes of our own, answered by the sound engine: what Tqpi_DeviceControlEx
// does for them. False for every other code, which the library answers itself.

#include "platform/emusound/EmuMelodySound.h"
#include "platform/emustub/TqpiApi.h"

inline bool TqpiSoundDeviceControl(std::int32_t code, const void* data, std::int32_t& answer)
{
    if (code == kTqpiDeviceSoundOutput) {
        answer = emusound::SoundOutputState();
        return true;
    }
    if (code == kTqpiDeviceRenderWav) {
        emusound::SetRenderWavPath(data ? static_cast<const char*>(data) : "");
        answer = 0;
        return true;
    }
    return false;
}
