#pragma once
// Real score tracks for the accessor's score side: built from their chunk bytes, with notes and XV
// events on chosen channels.

#include "AccessorTestSupport.h"

#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "sound/KelScoreEvent.h"
#include "sound/score/KelScoreTrack.h"

#include <cstdint>
#include <vector>

// A score track numbered 6 (format type 2) or 7 (format type 3) with an empty sequence, and the contents
// type given, so that it can take XV and audio events when the type is one of its own.
inline KelScoreTrack* AddRealScoreTrack(KelDataRoot& root, int number, std::int32_t contentsType)
{
    const std::uint8_t format = number == 7 ? 3 : 2;
    std::vector<std::uint8_t> chunk = {'M',  'T',  'R', static_cast<std::uint8_t>(number), 0, 0, 0, 0, format,
                                       0x00, 0x02, 0x02};
    chunk.insert(chunk.end(), number == 7 ? 32 : 16, 0);
    const std::uint8_t sequence[] = {'M', 't', 's', 'q', 0, 0, 0, 4, 0x00, 0xFF, 0x2F, 0x00};
    chunk.insert(chunk.end(), std::begin(sequence), std::end(sequence));
    chunk[4 + 3] = static_cast<std::uint8_t>(chunk.size() - 8);
    auto* track = dynamic_cast<KelScoreTrack*>(root.CreateTrack(kKelTrackTypeScore, false));
    EXPECT_NE(track, nullptr);
    track->SetTrackNumber(number);
    EXPECT_EQ(track->SetTrackData(chunk), 0);
    EXPECT_GE(root.ClaimTrackNumber(kKelTrackTypeScore, number), 0);
    root.AddTrackTail(track, false);
    KelContentsInfo info;
    KelGetContentsInfo(root, info);
    info.contentsType = contentsType;
    KelSetContentsInfo(root, info);
    return track;
}

// The status byte of a channel message of the kind (0x80 note, 0xB0 control, 0xC0 program, 0xD0 XV) for
// the track's format type: format 3 writes channels 0-15 with the top bit clear and 16-31 with it set.
inline std::uint8_t StatusOf(int formatType, int kind, int channel)
{
    if (formatType == 3 && channel < 16) {
        return static_cast<std::uint8_t>((kind - 0x80) | channel);
    }
    return static_cast<std::uint8_t>(kind | (channel & 0x0F));
}

inline KelScoreEvent* AddScoreItem(KelScoreTrack& track, std::int32_t type, std::vector<std::uint8_t> bytes,
                                   std::uint32_t time = 0)
{
    auto* event = new KelScoreEvent(track.GetFormatType(), type);
    event->SetBytes(bytes);
    event->MoveTo(time, true);
    track.AddItemTail(event, false);
    return event;
}

inline KelScoreEvent* AddNote(KelScoreTrack& track, int channel, int note, std::uint32_t time = 0)
{
    return AddScoreItem(track, KelScoreEvent::kNote,
                        {StatusOf(track.GetFormatType(), 0x80, channel), static_cast<std::uint8_t>(note)},
                        time);
}

inline KelScoreEvent* AddXvItem(KelScoreTrack& track, int channel, int tableIndex)
{
    return AddScoreItem(
        track, KelScoreEvent::kXvEvent,
        {StatusOf(track.GetFormatType(), 0xD0, channel), static_cast<std::uint8_t>(tableIndex)});
}
