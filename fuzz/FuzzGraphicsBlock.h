#pragma once
// The block the targets over block edits work in: the graphics track of a new document holding one block
// from 1000 ms, 3000 ms long.

#include "core/KelDataRoot.h"
#include "core/accessor/KelDataAccessor.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsTrack.h"

#include <cstdlib>

inline KelGraphicsBlock* FuzzNewGraphicsBlock(KelDataRoot& root)
{
    KelDataAccessor(root).EnsureGraphicsTrack();
    auto* track = dynamic_cast<KelGraphicsTrack*>(root.GetTrack(0));
    if (!track) {
        std::abort();
    }
    auto* block = new KelGraphicsBlock(&root, track, 1000, 3000);
    track->InsertEntrySorted(block, false);
    return block;
}
