#pragma once
// A track of a root read from bytes as the document's reader makes one: created by its type's maker,
// added to the root and read under its guard; null when the record is refused.

#include "core/KelAccessGuard.h"
#include "core/KelArchive.h"
#include "core/KelDataRoot.h"
#include "core/KelTrack.h"

#include <span>

inline KelTrack* FuzzReadTrack(KelDataRoot& root, std::uint32_t type, std::span<const std::uint8_t> bytes)
{
    KelTrack* track = root.CreateTrack(type, false);
    root.AddTrackTail(track, false);
    try {
        KelArchive in(bytes);
        KelAccessGuard guard(track, &root);
        track->Read(in);
    } catch (const KelArchiveException&) {
        return nullptr;
    } catch (const KelUserException&) {
        return nullptr;
    }
    return track;
}
