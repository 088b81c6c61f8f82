/*
 * Computes start times, channel choices, changed slots, button states and texts for sound pages.
 * The functions keep no state: they work on their arguments, and only InsertChannel modifies one.
 * Grid arithmetic goes through EffectiveBase, and SpinStep builds on SnapBeforeStep. The two slot
 * comparisons share one template and differ only in what they call equal.
 */
#include "sound/pagerules/KelSoundPageRules.h"

#include "sound/KelAudioWaveTable.h"
#include "sound/KelXvEventTable.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace KelSoundPageRules {

// Turns 0 and negative bases into 1, so that the other functions can divide by the result. The
// limit is applied in 64 bits, before the cast to int.
int EffectiveBase(std::int64_t base)
{
    return base < 1 ? 1 : static_cast<int>(std::min<std::int64_t>(base, kTimeLimit));
}

// Rounds to the nearest multiple, halves upwards: with base 10, 14 gives 10 and 15 gives 20.
std::int64_t RoundToBase(std::int64_t start, std::int64_t base)
{
    const std::int64_t b = EffectiveBase(base);
    return b * ((start + b / 2) / b);
}

// The last grid position at which offset and play length still fit within kTimeLimit: 95 units of
// room with base 10 give 90. A negative length counts as 0.
std::int64_t MaxStart(std::int64_t base, std::int64_t playLength, std::int64_t offset)
{
    const std::int64_t b = EffectiveBase(base);
    const std::int64_t room = kTimeLimit - std::max<std::int64_t>(playLength, 0) - offset;
    return room <= 0 ? 0 : b * (room / b);
}

// The sign is not counted, so -120 has three digits, and 0 has one.
int DigitCount(std::int64_t value)
{
    int digits = 1;
    for (std::int64_t v = value < 0 ? -value : value; v >= 10; v /= 10) {
        ++digits;
    }
    return digits;
}

// Moves an off-grid value against the direction of travel, so that the step that follows lands on
// the nearest grid line: with base 10, 13 becomes 10 before a step up and 20 before a step down.
std::int64_t SnapBeforeStep(std::int64_t value, std::int64_t base, int delta)
{
    const std::int64_t b = EffectiveBase(base);
    // Division truncates towards zero, so negative values need their own branch to round down: -13
    // gives -20.
    const std::int64_t down = value >= 0 ? value / b * b : -((-value + b - 1) / b * b);
    if (down == value) {
        return value;
    }
    return delta > 0 ? down : down + b;
}

// Only the sign of delta matters, and 0 counts as down. With base 10, 13 steps up to 20 or down to
// 10. A negative maximum is treated as 0.
std::int64_t SpinStep(std::int64_t value, std::int64_t base, int delta, std::int64_t maximum)
{
    const std::int64_t b = EffectiveBase(base);
    const std::int64_t from = SnapBeforeStep(value, b, delta);
    return std::clamp<std::int64_t>(from + (delta > 0 ? b : -b), 0, std::max<std::int64_t>(maximum, 0));
}

// Needs a sorted vector and keeps it sorted. An equal channel can only sit just before the
// insertion point, so one comparison finds duplicates.
void InsertChannel(std::vector<int>& channels, int channel, bool unique)
{
    const auto at = std::upper_bound(channels.begin(), channels.end(), channel);
    if (unique && at != channels.begin() && *(at - 1) == channel) {
        return;
    }
    channels.insert(at, channel);
}

// Returns an index: the stored channel if present, otherwise the last entry, or -1 for an empty
// list.
int ChannelSelection(const std::vector<int>& channels, int stored)
{
    if (channels.empty()) {
        return -1;
    }
    const auto it = std::find(channels.begin(), channels.end(), stored);
    return it != channels.end() ? static_cast<int>(it - channels.begin())
                                : static_cast<int>(channels.size()) - 1;
}

bool XvStartAccepted(std::int64_t typed, bool hasScoreTrack, std::int64_t startDelay)
{
    return !hasScoreTrack || typed >= startDelay;
}

// Without a score track every start is accepted; with one, the channel must take audio too.
bool WaveStartAccepted(std::int64_t typed, bool hasScoreTrack, std::int64_t startDelay,
                       bool channelTakesAudio)
{
    return !hasScoreTrack || (channelTakesAudio && typed >= startDelay);
}

// Start is relative to offset, while both callbacks work with absolute grid times. With offset
// 100, start 57 and base 10, time 150 is tested; if it is refused and 200 is proposed, the result
// is 100. An accepted start is returned unsnapped.
std::int64_t WaveEventStart(std::int64_t start, std::int64_t offset, std::int64_t base, int channel,
                            std::int64_t eventTime, const KelCanTakeAudio& canTake,
                            const KelProposeAudioTime& propose)
{
    const std::int64_t b = EffectiveBase(base);
    const std::int64_t t = b * ((offset + start) / b);
    if (!canTake || canTake(channel, t)) {
        return start;
    }
    const std::int64_t proposed = propose ? propose(channel, t) : -1;
    // A negative proposal, or no proposer, falls back to eventTime.
    return (proposed >= 0 ? proposed : eventTime) - offset;
}

namespace {

// A slot counts as unchanged only if it is the first document slot with equal content; a first
// match elsewhere, or none, lists it. Slots empty in either table are skipped.
template <class Table, class Same>
std::vector<int> ChangedSlots(const Table& document, const Table& working, int count, Same same)
{
    std::vector<int> slots;
    for (int slot = 0; slot < count; ++slot) {
        const auto* mine = working.GetAt(slot);
        if (mine == nullptr || document.GetAt(slot) == nullptr) {
            continue;
        }
        int first = -1;
        for (int i = 0; i < count && first < 0; ++i) {
            if (const auto* theirs = document.GetAt(i); theirs != nullptr && same(*theirs, *mine)) {
                first = i;
            }
        }
        if (first != slot) {
            slots.push_back(slot);
        }
    }
    return slots;
}

std::string Lower(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

std::vector<int> ChangedXvSlots(const KelXvEventTable& document, const KelXvEventTable& working)
{
    return ChangedSlots(document, working, KelXvEventTable::kSlotCount,
                        [](const KelXvScript& a, const KelXvScript& b) { return a.IsEqual(b); });
}

std::vector<int> ChangedWaveSlots(const KelAudioWaveTable& document, const KelAudioWaveTable& working)
{
    return ChangedSlots(
        document, working, KelAudioWaveTable::kSlotCount,
        [](const KelAudioWave& a, const KelAudioWave& b) { return a.GetData() == b.GetData(); });
}

// Takes the lowest free number, ignoring case: with XV0001 and xv0003 present the result is
// xv0002. If all 9999 are taken, the name is empty.
std::string NewXvScriptName(const KelXvEventTable& table)
{
    std::vector<std::string> names;
    for (int slot = 0; slot < KelXvEventTable::kSlotCount; ++slot) {
        if (const KelXvScript* script = table.GetAt(slot)) {
            names.push_back(Lower(script->GetName()));
        }
    }
    for (int n = 1; n <= 9999; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "xv%04d", n);
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            return name;
        }
    }
    return {};
}

// Without a selection, OK depends only on whether one is required. A script in use can be replaced
// but not removed.
XvButtons XvRegistrationButtons(bool hasFreeSlot, bool hasSelection, bool selectionRequired,
                                bool selectedUsed)
{
    XvButtons b;
    b.registration = b.newScript = hasFreeSlot;
    if (!hasSelection) {
        b.ok = !selectionRequired;
        return b;
    }
    b.ok = b.replace = b.exportFile = b.edit = true;
    b.remove = !selectedUsed;
    return b;
}

// Replace and edit need exactly one selected item, whereas removal looks at the use of the first
// one.
WaveButtons WaveRegistrationButtons(bool hasFreeSlot, int selectedCount, bool selectionRequired,
                                    bool firstSelectedUsed)
{
    WaveButtons b;
    b.registration = hasFreeSlot;
    if (selectedCount <= 0) {
        b.ok = !selectionRequired;
        return b;
    }
    b.ok = true;
    b.replace = b.edit = selectedCount == 1;
    b.remove = !firstSelectedUsed;
    return b;
}

std::string PanText(int panMode, int panValue)
{
    switch (panMode) {
    case 0:
        return std::to_string(panValue);
    case 1:
        return "clear";
    case 2:
        return "off";
    default:
        return "none";
    }
}

std::string WaveInformationText(const KelAudioWave& item)
{
    return "Audio Format: " + item.GetDescription() + "\nLength: " + std::to_string(item.GetLengthMs()) +
           " [ms]\nSize: " + std::to_string(item.GetData().size()) +
           " [byte]\nPan: " + PanText(item.GetPanMode(), item.GetPanValue());
}

// Play mode 1 considers only format 6 and answers true when it is absent; other modes consider
// only format 7.
bool WaveLoadMode(std::int32_t playMode, bool hasFormat7, bool hasFormat6)
{
    return playMode == 1 ? !hasFormat6 : hasFormat7;
}

// Modes outside 0 to 2, the ones PanText names, give a default setting. The value is passed on
// unchecked.
PanSetting NormalizePan(int mode, int value)
{
    if (mode < 0 || mode > 2) {
        return {};
    }
    return {mode, value};
}

} // namespace KelSoundPageRules
