#pragma once
// What the targets below the data accessor ask of it (the accessor itself lives above them): the
// registry holds the accessor's implementation, and a registry without one has nothing to ask.

class KelDataRoot;

class KelDataAccessorHooks {
public:
    virtual ~KelDataAccessorHooks() = default;

    // Every text and text-block event takes the font its size asks for anew (after the document's
    // font changed).
    virtual void RebuildTextEventFonts(KelDataRoot& root) = 0;
};
