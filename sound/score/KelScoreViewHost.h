#pragma once
// What the score track's operations need of the sound views and the main window that the program
// sink does not give: the two event edit sheets, the track chart's modes, the cursor time, its timer for
// new events and the mixer window. The GUI registers one in the model registry (SetScoreViewHost);
// without one the sheets answer Cancel and there is no chart to follow.

#include <cstdint>
#include <vector>

class KelScoreEvent;
class KelScoreTrack;

// What a sheet starts with: the offered channels in ascending order and the caller's values.
struct KelScoreSheetContext {
    KelScoreTrack* track = nullptr;
    KelScoreEvent* event = nullptr;
    std::uint32_t time = 0;
    int channel = -1;
    // The XV index, or for the audio sheet the caller's first value (the wave index).
    int index = -1;
    int value2 = -1;
    std::vector<int> channels;
};

// The page's choice on OK.
struct KelScoreSheetChoice {
    std::uint32_t time = 0;
    int channel = -1;
    int index = -1;
    // The audio page's note length in ms; 0 takes the item's length.
    std::int32_t lengthMs = 0;
    // The audio page's velocity, 0..127; -1 for none.
    int velocity = -1;
    // Set by the page on Cancel too: the sheet was opened from the track chart.
    bool openedFromChart = false;
};

class KelScoreViewHost {
public:
    virtual ~KelScoreViewHost() = default;

    // The XV page (4104) alone in a sheet captioned "XV Event" (2118), icon 1371, no parent; the audio
    // page (1355) in one captioned "Audio Event" (2121), icon 1375. True for OK with the choice filled.
    virtual bool ShowXvSheet(const KelScoreSheetContext& context, KelScoreSheetChoice& choice) = 0;
    virtual bool ShowWaveSheet(const KelScoreSheetContext& context, KelScoreSheetChoice& choice) = 0;
    // The chart mode (0-2) and time mode of the track chart in the lower right pane.
    virtual int GetChartMode() const = 0;
    virtual int GetChartTimeMode() const = 0;
    // The current time of the view in pane (0,1).
    virtual std::uint32_t GetCursorTime() const = 0;
    // The track chart stops and restarts its timer for new events.
    virtual void RestartNewEventTimer() = 0;
    virtual void UpdateMixerWindow() = 0;
    // The lower right and lower left panes repaint.
    virtual void RepaintLowerPanes() = 0;
};
