/*
 * Answers each question from plain facts passed in and keeps no state of its own. The enable rules
 * are boolean tests over KelChartEditState; paste adds a walk through the clipboard's kinds, XV
 * first and wave second. The two choosers weigh the tables' channels, the selected row and a free
 * channel, and give -1 where none results. What a channel holds is asked of KelChannelContents, so
 * no rule reads the track itself.
 */
#include "views/sound/KelChartEditRules.h"

#include <algorithm>

namespace {

constexpr int kKoreanEdition = 48;
constexpr std::int64_t kTimeLimit = 0x1FFFFF;

bool Holds(const std::vector<int>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool CanMakeNewEvent(const KelChartEditState& state)
{
    if (state.hasAudioTrack) {
        return false;
    }
    // Without a score track the command makes one.
    return !state.hasScoreTrack || (state.hasSelectedScoreTrack && state.canUseAudioEvents);
}

// ignoreBanks reaches the note test alone: with true, a channel holding just a program change
// after a bank still counts as empty.
bool HoldsNothing(const KelChannelContents& contents, int channel, bool ignoreBanks)
{
    return !contents.HasNormalNotes(channel, ignoreBanks) && !contents.HasXvEvents(channel) &&
           !contents.HasWaveNotes(channel);
}

} // namespace

bool KelCanCutOrCopyEvents(const KelChartEditState& state)
{
    return state.hasScoreTrack && state.hasSelectedScoreTrack && state.selectionOnOneChannel;
}

bool KelCanDeleteEvents(const KelChartEditState& state)
{
    return state.hasScoreTrack && state.hasSelectedScoreTrack && state.hasSelectedEvent;
}

bool KelCanNewXvEvent(const KelChartEditState& state)
{
    return state.edition != kKoreanEdition && CanMakeNewEvent(state);
}

bool KelCanNewAudioEvent(const KelChartEditState& state)
{
    return CanMakeNewEvent(state);
}

bool KelAudioChannels::IsListed(int channel) const
{
    return Holds(listed, channel);
}

bool KelAudioChannels::IsMarked(int channel) const
{
    return Holds(marked, channel);
}

int KelAudioChannels::CountUnmarked() const
{
    return static_cast<int>(std::count_if(listed.begin(), listed.end(), [this](int c) { return !IsMarked(c); }));
}

bool KelCanPasteEvents(const KelPasteFacts& facts, const KelChannelContents& contents)
{
    const KelChartEditState& state = facts.state;
    if (!state.hasScoreTrack || !state.hasSelectedScoreTrack || state.hasSelectedEvent) {
        return false;
    }
    // The limit itself passes: offset 2097000 with cursor 151 gives 2097151 and goes on, one more
    // is refused.
    if (facts.offset + facts.cursor > kTimeLimit) {
        return false;
    }
    const int c = facts.selectedChannel;
    if (c < 0) {
        return false;
    }
    const bool wide = facts.formatType == 3;
    if (facts.clipboardHasXv) {
        if (!state.canUseAudioEvents) {
            return false;
        }
        // With an XV channel set, no other row takes the XV part. A miss does not end the test,
        // since a clipboard that also holds wave notes may still fit below.
        if (facts.xvChannel != -1) {
            if (c == facts.xvChannel) {
                return true;
            }
        } else if ((!wide || c <= 15) && HoldsNothing(contents, c, true)) {
            return true;
        }
    }
    if (facts.clipboardHasWave) {
        if (!state.canUseAudioEvents) {
            return false;
        }
        // A marked channel is never a target: neither page offers it for a new audio event.
        if (facts.audio.IsMarked(c)) {
            return false;
        }
        const bool audioChannel = facts.audio.IsListed(c);
        if (wide) {
            return audioChannel || (c >= 16 && c <= 31 && HoldsNothing(contents, c, false));
        }
        // With at most one unmarked channel an empty row may take the notes too; from two on the
        // row has to be listed.
        if (facts.audio.CountUnmarked() < 2) {
            return audioChannel || HoldsNothing(contents, c, false);
        }
        return audioChannel;
    }
    return false;
}

int KelChooseXvChannel(int xvChannel, int selectedChannel, const KelChannelContents& contents)
{
    if (xvChannel != -1) {
        return xvChannel;
    }
    // XV events already on the row do not count against it.
    if (selectedChannel < 0 || contents.HasNormalNotes(selectedChannel, true) ||
        contents.HasWaveNotes(selectedChannel)) {
        return contents.FindFreeChannel(0, 15);
    }
    return selectedChannel;
}

int KelChooseAudioChannel(int formatType, const KelAudioChannels& audio, int selectedChannel,
                          const KelChannelContents& contents)
{
    const bool wide = formatType == 3;
    int b = audio.listed.empty() ? -1 : audio.listed.front();
    const int c = selectedChannel;
    if (c >= 0) {
        if (c == b || audio.IsListed(c)) {
            b = c;
        } else {
            b = c;
            const bool taken = contents.HasNormalNotes(c, false) || contents.HasXvEvents(c);
            if (wide) {
                if (taken) {
                    b = contents.FindFreeChannel(16, 31);
                }
            } else if (audio.listed.size() > 1) {
                // Several listed channels leave the choice open: listed {9, 10} and row 4 give -1,
                // while listed {9} and a free row 4 give 4.
                b = -1;
            } else if (taken) {
                b = contents.FindFreeChannel(0, 15);
            }
        }
    } else if (b == -1) {
        b = wide ? contents.FindFreeChannel(16, 31) : contents.FindFreeChannel(0, 15);
    }
    // The mark is tested last, after any search: listed {9}, marked {9} and no selected row start
    // at 9 and end at -1.
    return b != -1 && audio.IsMarked(b) ? -1 : b;
}
