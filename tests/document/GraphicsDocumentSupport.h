#pragma once
// What the graphics track file tests share: a new document whose graphics track holds a registered
// bitmap, a block with a bitmap event and a backdrop colour entry, and the save and load around it.

#include "DocumentTestSupport.h"

#include "core/KelArchive.h"
#include "core/document/KelDocumentFile.h"
#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelBitmapData.h"
#include "graphics/KelBitmapEvent.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/codec/KelBitmapFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

inline KelGraphicsTrack* GraphicsTrackOf(KelDataRoot& root)
{
    // Not always the first track: a board-mode load puts the AAC track at the head.
    return dynamic_cast<KelGraphicsTrack*>(root.FindTrackOfType(kKelTrackTypeGraphics));
}

inline std::unique_ptr<KelBitmapData> MakeBitmap(std::int32_t number)
{
    const KelBitmapFile::Header header{0, 16, 2};
    std::vector<std::uint8_t> raw(header.RawLength(), 0x5A);
    header.WriteTo(raw.data());
    auto bitmap = std::make_unique<KelBitmapData>(number);
    EXPECT_TRUE(bitmap->SetData(raw));
    bitmap->SetFileName("logo");
    return bitmap;
}

// A new document whose graphics track holds bitmap 5, a block at 1000 ms with a bitmap event of
// parameter 70 and a backdrop colour entry at 2000 ms.
inline KelGraphicsTrack* MakeDocument(KelDataRoot& root)
{
    KelRegisterBitmapEvents(KelCurrentModelRegistry());
    MakeNewDocument(root);
    KelGraphicsTrack* track = GraphicsTrackOf(root);
    EXPECT_NE(track, nullptr);
    track->ReserveObjectNumber(5);
    track->AddBitmap(MakeBitmap(5));
    auto* block = new KelGraphicsBlock(&root, track, 1000, 3000);
    auto* event = new KelBitmapEvent(&root, block);
    event->SetBitmapNumber(5, false);
    event->SetParameter(70);
    block->InsertEventSorted(event, false, false);
    track->InsertEntrySorted(block, false);
    auto* backdrop = new KelBackdropColorEvent();
    backdrop->MoveTo(2000, true);
    backdrop->SetColor(KelColor(0x0000FF));
    track->InsertItemSorted(backdrop, false);
    return track;
}

inline int UseCountOf(const KelGraphicsTrack& track, std::uint8_t number)
{
    KelParamType set;
    track.GetParamType(number, set);
    return set.useCount;
}

// Where "GTRK" starts in saved bytes, or npos.
inline std::size_t GraphicsTrackRecordOffset(const std::vector<std::uint8_t>& bytes)
{
    static const char kTag[] = "GTRK";
    const auto it = std::search(bytes.begin(), bytes.end(), kTag, kTag + 4);
    return it == bytes.end() ? std::string::npos : static_cast<std::size_t>(it - bytes.begin());
}

// Where the item of that id starts (its id field) in the "GTRK" record of saved bytes; 0 when absent.
inline std::size_t GraphicsTrackItemOffset(const std::vector<std::uint8_t>& bytes, std::uint32_t id)
{
    const std::size_t record = GraphicsTrackRecordOffset(bytes);
    if (record == std::string::npos) {
        return 0;
    }
    std::size_t item = record + 8;
    for (std::uint32_t i = 0; i < U32At(bytes, record + 4) && item + 8 <= bytes.size(); ++i) {
        if (U32At(bytes, item) == id) {
            return item;
        }
        item += 8 + U32At(bytes, item + 4);
    }
    return 0;
}
