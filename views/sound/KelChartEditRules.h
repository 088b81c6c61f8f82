#pragma once
// What the track chart's event commands decide, apart from the window: which of them are enabled, where
// Paste may go, and which channel a new XV or audio event takes. The chart gathers the facts from the
// document and the selected score track; the answers are plain so they are tested in tables.

#include <cstdint>
#include <vector>

// What a channel of the selected score track holds.
class KelChannelContents {
public:
    virtual ~KelChannelContents() = default;
    // With ignoreBanks false a program change after a bank other than 125 counts as well.
    virtual bool HasNormalNotes(int channel, bool ignoreBanks) const = 0;
    virtual bool HasXvEvents(int channel) const = 0;
    virtual bool HasWaveNotes(int channel) const = 0;
    // The highest channel of [first, last] holding none of the three; -1 for none.
    virtual int FindFreeChannel(int first, int last) const = 0;
};

struct KelChartEditState {
    int edition = 0;
    bool hasAudioTrack = false;
    bool hasScoreTrack = false;
    bool hasSelectedScoreTrack = false;
    // Of the selected score track.
    bool canUseAudioEvents = false;
    bool hasSelectedEvent = false; // an audio or XV event
    bool selectionOnOneChannel = false;
};

bool KelCanCutOrCopyEvents(const KelChartEditState& state);
// Delete and Attribute.
bool KelCanDeleteEvents(const KelChartEditState& state);
bool KelCanNewXvEvent(const KelChartEditState& state);
bool KelCanNewAudioEvent(const KelChartEditState& state);

// The audio wave table's channel lists.
struct KelAudioChannels {
    std::vector<int> listed; // the audio channel list, in its order
    std::vector<int> marked;

    bool IsListed(int channel) const;
    bool IsMarked(int channel) const;
    int CountUnmarked() const;
};

struct KelPasteFacts {
    KelChartEditState state;
    // The contents chunk's offset and the play cursor, in ms.
    std::int64_t offset = 0;
    std::int64_t cursor = 0;
    int selectedChannel = -1; // -1: no selected row
    bool clipboardHasXv = false;
    bool clipboardHasWave = false;
    int xvChannel = -1; // the XV table's channel
    int formatType = 0; // 3: 32 channels
    KelAudioChannels audio;
};

bool KelCanPasteEvents(const KelPasteFacts& facts, const KelChannelContents& contents);

// The channel of a new XV event: the XV table's, else the selected row's when it is free of notes, else
// the highest free one of 0-15.
int KelChooseXvChannel(int xvChannel, int selectedChannel, const KelChannelContents& contents);
// The channel of a new audio event, -1 where the page is left to choose (a marked channel included).
int KelChooseAudioChannel(int formatType, const KelAudioChannels& audio, int selectedChannel,
                          const KelChannelContents& contents);
