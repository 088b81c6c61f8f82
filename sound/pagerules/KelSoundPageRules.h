#pragma once
// The rules of the XV and audio event pages that need no window: times are milliseconds, the time base
// is the score track's milliseconds per tick (a base below 1 counts as 1, so nothing divides by zero).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class KelAudioWave;
class KelAudioWaveTable;
class KelXvEventTable;

namespace KelSoundPageRules {

inline constexpr std::int64_t kTimeLimit = 0x1FFFFF;

int EffectiveBase(std::int64_t base);
// The nearest multiple of the base (halves round up).
std::int64_t RoundToBase(std::int64_t start, std::int64_t base);
// The highest multiple of the base that leaves room for the play length after the offset, never below 0.
std::int64_t MaxStart(std::int64_t base, std::int64_t playLength, std::int64_t offset);
// Characters the start edit takes: the digits of the maximum.
int DigitCount(std::int64_t value);
// Where a spin step starts from: a value off the base's grid moves to the grid toward the step
// (up for a downward step, down for an upward one), so the step itself then lands on the next multiple.
std::int64_t SnapBeforeStep(std::int64_t value, std::int64_t base, int delta);
// The value after one spin step of `delta` (+1 up, -1 down) inside 0..maximum.
std::int64_t SpinStep(std::int64_t value, std::int64_t base, int delta, std::int64_t maximum);

// The XV page's list keeps every offered channel (before the first larger one); the audio page's keeps
// each channel once.
void InsertChannel(std::vector<int>& channels, int channel, bool unique);
// The combo entry the page selects: the last, or the one of the stored channel when it is offered;
// -1 for an empty list.
int ChannelSelection(const std::vector<int>& channels, int stored);

// Focus leaving the start edit: whether the typed value is kept (else the previous start is written
// back). The audio page also asks the track whether the channel can take audio at offset + typed.
bool XvStartAccepted(std::int64_t typed, bool hasScoreTrack, std::int64_t startDelay);
bool WaveStartAccepted(std::int64_t typed, bool hasScoreTrack, std::int64_t startDelay,
                       bool channelTakesAudio);

// The audio page's start on OK: the grid time of offset + start is asked of the track; a channel that
// cannot take audio there moves the start to the time the track proposes (the event's own time when it
// proposes none), minus the offset.
using KelCanTakeAudio = std::function<bool(int channel, std::int64_t time)>;
using KelProposeAudioTime = std::function<std::int64_t(int channel, std::int64_t time)>;
std::int64_t WaveEventStart(std::int64_t start, std::int64_t offset, std::int64_t base, int channel,
                            std::int64_t eventTime, const KelCanTakeAudio& canTake,
                            const KelProposeAudioTime& propose);

// After ">>" and OK: the slots holding an entry in both tables whose working entry is not found, by
// content, first at the same slot of the document's table. Their events' lengths are fitted.
std::vector<int> ChangedXvSlots(const KelXvEventTable& document, const KelXvEventTable& working);
std::vector<int> ChangedWaveSlots(const KelAudioWaveTable& document, const KelAudioWaveTable& working);

// "xv%04d" with the first number 1..9999 that no script of the table has as its name (case aside);
// empty when all are taken.
std::string NewXvScriptName(const KelXvEventTable& table);

// Buttons of the XV registration dialog.
struct XvButtons {
    bool registration = false;
    bool newScript = false;
    bool replace = false;
    bool exportFile = false;
    bool remove = false;
    bool edit = false;
    bool ok = false;
};
XvButtons XvRegistrationButtons(bool hasFreeSlot, bool hasSelection, bool selectionRequired,
                                bool selectedUsed);

// Buttons of the audio registration dialog.
struct WaveButtons {
    bool registration = false;
    bool replace = false;
    bool remove = false;
    bool edit = false;
    bool ok = false;
};
WaveButtons WaveRegistrationButtons(bool hasFreeSlot, int selectedCount, bool selectionRequired,
                                    bool firstSelectedUsed);

// The audio row's pan text by pan mode: the value, "clear", "off" or "none".
std::string PanText(int panMode, int panValue);
// The audio row's information column.
std::string WaveInformationText(const KelAudioWave& item);
// The load mode of a registered audio file: the document's has-format-7 flag, but 1 in play mode 1 unless
// a score track of format 6 exists.
bool WaveLoadMode(std::int32_t playMode, bool hasFormat7, bool hasFormat6);

// The audio information dialog's pair: a mode outside 0..2 is "off" (-1, 255).
struct PanSetting {
    int mode = -1;
    int value = 255;
};
PanSetting NormalizePan(int mode, int value);

} // namespace KelSoundPageRules
