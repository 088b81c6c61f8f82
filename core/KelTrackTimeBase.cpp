/*
 * Chooses a track's tick length by its chunk id.
 */
#include "core/KelTrackTimeBase.h"

#include "core/KelTimebase.h"
#include "core/KelTrack.h"

int KelTrackTimeBase::GetTimeBase() const
{
    switch (m_track.GetChunkId()) {
    case kKelChunkIdScore:
    case kKelChunkIdAudio:
    case kKelChunkIdGraphics:
    case kKelChunkIdMaster:
        return TimebaseCodeToMs(m_track.GetTimebase());
    // The base id 0x40404000 lands here, without GetTimebase being asked.
    default:
        return 1;
    }
}
