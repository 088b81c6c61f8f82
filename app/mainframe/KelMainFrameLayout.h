#pragma once
// The main frame's fixed tables and the rules it builds its names from: the title by play mode and
// edition, the profile under which the bar layout is kept (by edition group and generation), the ids of
// its bars with their buttons, and the status texts of blocks and events.

#include "core/timescale/KelTimeScale.h"

#include <cstdint>
#include <string>
#include <vector>

// Bar ids: the identities the saved layout refers to.
enum KelBarId : int {
    kBarMainTool = 59424,
    kBarZoom = 59425,
    kBarEdit = 59426,
    kBarPageZoom = 59427,
    kBarPageLayout = 59428,
    kBarObjectEdit = 59429,
    kBarPlane = 59430,
    kBarPlay = 59431,
    kBarVolume = 59432,
    kBarEmulator = 59433,
    kBarGroupIndicator = 59434,
    kBarStaticIndicator = 59435,
    kBarDynamicIndicator = 59436,
    kBarImageIndicator = 59437,
    kBarIntegrationIndicator = 59438,
    kBarScoreTrackSelect = 59439,
    kBarPlayInfo = 59440,
    kBarQuantize = 59441,
    kBarStatus = 59393,
};

// The ids of the splitter's panes: the first pane id plus 16 per row plus the column.
inline constexpr int kPaneFirstId = 0xE900;
constexpr int KelPaneId(int row, int col)
{
    return kPaneFirstId + row * 16 + col;
}

// The string id of the application title.
std::uint32_t KelMainTitleId(std::int32_t playMode, std::int32_t editionCode);
// The title with the developer-mode suffixes (UTF-8).
std::string KelMainTitle(std::int32_t playMode, std::int32_t editionCode, bool developerMode,
                         std::int32_t contentsClass);

// "Control Bar Settings GM Vu4\" and its summary key under the program's registry key.
std::string KelBarProfileName(std::int32_t editionCode, std::int32_t playMode);
std::string KelBarSummaryKey(std::int32_t editionCode, std::int32_t playMode);

// The buttons of a tool bar (0 a separator); empty for bars that are not tool bars.
const std::vector<int>& KelToolBarCommands(int barId);
// The twelve tool and dialog bars in the order they are created.
const std::vector<int>& KelTwelveBars();

// "axis magnification" as it is loaded: 1 .. 70.
int KelClampAxisMagnification(int value);

// The status texts of pane 2. In tick mode the measures and beats come from the time scale, counted
// from 1; a time scale without a tempo map shows the millisecond form.
struct KelBlockStatus {
    std::string name; // UTF-8
    std::uint32_t start = 0;
    std::uint32_t length = 0;
};
struct KelEventStatus {
    bool hasWipe = false; // a graphics event with a wipe designation
    std::int32_t start = 0;
    std::int32_t wipe = 0;
    std::int32_t end = 0;
};
std::string KelBlockStatusText(const KelBlockStatus* block, const KelTimeScale& scale);
std::string KelEventStatusText(const KelEventStatus* event, const KelTimeScale& scale);
