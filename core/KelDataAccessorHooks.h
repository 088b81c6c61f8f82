#pragma once
// What the targets below the data accessor ask of it (the accessor itself lives above them): the
// registry holds the accessor's implementation, and a registry without one has nothing to ask.

#include <cstdint>

class KelDataRoot;

class KelDataAccessorHooks {
public:
    virtual ~KelDataAccessorHooks() = default;

    // Every text and text-block event takes the font its size asks for anew (after the document's
    // font changed).
    virtual void RebuildTextEventFonts(KelDataRoot& root) = 0;
    // Whether a score track takes a new voice (kind 256) or audio (512) event; one is added first when
    // the document has none and no editing context is set. std::bad_alloc when it cannot be added.
    virtual bool PrepareScoreTrackFor(KelDataRoot& /*root*/, std::uint32_t /*kind*/) { return false; }
};
