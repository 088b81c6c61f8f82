#pragma once
// What the accessor tests share: a new document with the stand-in score track, score tracks built from
// their number and format type, and graphics events that show registered bitmaps.

#include "GraphicsDocumentSupport.h"

#include "core/KelProgramSink.h"
#include "sound/KelScoreEvent.h"

#include <vector>

// A score track of the number whose chunk body starts with the format type; with `xv` it holds an XV
// event.
inline KelTrack* AddScoreTrack(KelDataRoot& root, int number, std::uint8_t formatType, bool xv = false)
{
    auto* score = dynamic_cast<KelUnknownTrack*>(root.CreateTrack(0x10000, false));
    EXPECT_NE(score, nullptr);
    const std::uint8_t body[] = {formatType, 0x00, 0x02, 0x02};
    score->SetChunkData(body);
    score->SetTrackNumber(number);
    root.ClaimTrackNumber(0x10000, number);
    root.AddTrackTail(score, false);
    if (xv) {
        score->AddItemTail(new KelScoreEvent(formatType, KelScoreEvent::kXvEvent), false);
    }
    return score;
}

inline KelTrack* AddAudioTrack(KelDataRoot& root)
{
    KelTrack* audio = root.CreateTrack(kKelTrackTypeAudio, true);
    root.AddTrackTail(audio, false);
    return audio;
}

// A block at the time holding a bitmap event of each number given, every number registered unless
// `registered` is false.
inline KelGraphicsBlock* AddBitmapBlock(KelDataRoot& root, std::uint32_t time,
                                        const std::vector<int>& numbers, bool registered = true)
{
    KelGraphicsTrack* track = GraphicsTrackOf(root);
    auto* block = new KelGraphicsBlock(&root, track, time, 3000);
    for (int number : numbers) {
        if (registered && !track->FindBitmap(number)) {
            track->ReserveObjectNumber(number);
            track->AddBitmap(MakeBitmap(number));
        }
        auto* event = new KelBitmapEvent(&root, block);
        event->SetBitmapNumber(number, false);
        block->InsertEventSorted(event, false, false);
    }
    track->InsertEntrySorted(block, false);
    return block;
}

// The program around the model as the accessor sees it: a main window, and counts of what it was asked.
class ProgramStandIn : public KelProgramSink {
public:
    ProgramStandIn() { m_registry->SetProgramSink(this); }

    void* GetMainWindow() const override { return mainWindow; }
    int GetLowerLeftViewMode() const override { return lowerLeftViewMode; }
    int GetLowerRightViewMode() const override { return lowerRightViewMode; }
    int GetTimeUnitMode() const override { return 0; }
    void RebuildTrackBar() override { ++trackBarRebuilds; }
    void UpdatePlayInfoBar() override { ++playInfoUpdates; }
    void RelayoutLowerPanes() override { ++relayouts; }
    void InvalidatePlayerContent() override { ++playerInvalidations; }
    std::int32_t GetBoardType() const override { return boardType; }
    void SetModelessOwner(void* window) override { owners.push_back(window); }
    int SelectNewEventKind(void*, int mode) override
    {
        selectModes.push_back(mode);
        return choice;
    }

    void* mainWindow = this;
    int lowerLeftViewMode = 1;
    int lowerRightViewMode = 1;
    std::int32_t boardType = 0;
    int trackBarRebuilds = 0;
    int playInfoUpdates = 0;
    int relayouts = 0;
    int playerInvalidations = 0;
    std::vector<void*> owners;
    std::vector<int> selectModes;
    int choice = -1;

private:
    KelRegistryOverlay m_registry;
};
