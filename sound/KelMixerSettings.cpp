/*
 * Numbers the records 0 to 31, as each starts as channel 0.
 */
#include "sound/KelMixerSettings.h"

KelMixerSettings::KelMixerSettings()
{
    for (int i = 0; i < kChannelCount; ++i) {
        channels[static_cast<std::size_t>(i)].channel = i;
    }
}
