#pragma once
// What events, entries and blocks read of the graphics track that holds them: its start delay and its
// parameter sets. The graphics track implements it beside the track base; KelFindGraphicsTrackParams
// answers it for a track of the graphics type, null for any other track or none.

#include "graphics/KelParamType.h"

#include <cstdint>

class KelTrack;

class KelGraphicsTrackParams {
public:
    virtual ~KelGraphicsTrackParams() = default;
    // Milliseconds before which no block and no entry may start.
    virtual std::int32_t GetStartDelay() const = 0;
    // A copy of the set that the number selects.
    virtual void GetParamType(std::uint8_t number, KelParamType& out) const = 0;
    // The set itself where the track keeps one, to be read at once without a copy; null otherwise.
    virtual const KelParamType* FindParamType(std::uint8_t /*number*/) const { return nullptr; }
    // The use count of the set the number selects, for 63..127 only: raised or lowered (never below 0)
    // and answered; 0 and nothing changed for any other number.
    virtual int AddParameterUse(std::uint8_t /*number*/) { return 0; }
    virtual int ReleaseParameterUse(std::uint8_t /*number*/) { return 0; }
    // The colour before the first backdrop colour entry: the first set's backdrop colour.
    virtual KelColor GetDefaultBackdropColor() const
    {
        KelParamType set;
        GetParamType(0, set);
        return set.backdropColor;
    }
    // Object numbers 0..255 of the registered images and bitmaps.
    virtual bool IsObjectNumberUsed(int /*number*/) const { return false; }
    virtual bool HasRegisteredImage(int /*number*/) const { return false; }
    virtual bool HasRegisteredBitmap(int /*number*/) const { return false; }
};

KelGraphicsTrackParams* KelFindGraphicsTrackParams(KelTrack* track);

const KelGraphicsTrackParams* KelFindGraphicsTrackParams(const KelTrack* track);
bool KelIsGraphicsTrack(const KelTrack* track);
