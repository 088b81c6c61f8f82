/*
 * Turns play mode, edition code and bar id into the main frame's titles, registry names and button
 * lists, and a block or event into its status text. Nothing is kept between calls but constant
 * tables, so the functions can be called in any order. The title and the profile name each map the
 * edition on their own, with a common entry for codes they don't list. The status texts first
 * choose between milliseconds and measures with beats, then fill a format picked by string id.
 */
#include "app/mainframe/KelMainFrameLayout.h"

#include "app/bars/KelZoomToolBar.h"
#include "app/commands/KelCommandIds.h"
#include "resources/strings/KelStrings.h"

#include <cstdio>

namespace {

constexpr std::uint32_t kDeveloperMode = 33105;
constexpr std::uint32_t kContentsClassKorven = 33106;
constexpr std::uint32_t kNotSelected = 33028;
constexpr std::uint32_t kBlockMs = 2151;
constexpr std::uint32_t kBlockTicks = 2153;
constexpr std::uint32_t kWipeEventMs = 33037;
constexpr std::uint32_t kEventMs = 33038;
constexpr std::uint32_t kWipeEventTicks = 40010;
constexpr std::uint32_t kEventTicks = 40011;

// The cases pair off with the columns of KelMainTitleId, so a new edition code needs an entry in
// both. Editions 16 and 64 get the same text and so share one bar profile; an unlisted code gets
// WD.
const char* EditionGroup(std::int32_t editionCode)
{
    switch (editionCode) {
    case 16:
    case 64:
        return "GM";
    case 33:
        return "AV";
    case 35:
        return "ZN";
    case 48:
        return "KR";
    default:
        return "WD";
    }
}

// Ticks need a tempo map to become measures and beats, so tick mode alone isn't enough: without
// the map both status texts fall back to milliseconds.
bool TickForm(const KelTimeScale& scale)
{
    return scale.GetTimeMode() == KelTimeScale::kTickMode && scale.GetTempoMap() != nullptr;
}

unsigned MeasureOf(const KelTimeScale& scale, std::int64_t tick)
{
    return static_cast<unsigned>(scale.GetMeasureAtTick(tick) + 1);
}

unsigned BeatOf(const KelTimeScale& scale, std::int64_t tick)
{
    return static_cast<unsigned>(scale.OffsetInMeasureAtTick(tick) + 1);
}

} // namespace

// Picks a row by play mode and a column by edition. Play mode 2 with edition 35 gives row 2,
// column 2, id 27; play mode 0 with edition 99 gives row 0, column 4, id 2.
std::uint32_t KelMainTitleId(std::int32_t playMode, std::int32_t editionCode)
{
    // Columns: 16 or 64, 33, 35, 48, any other edition.
    static const std::uint32_t kTable[3][5] = {
        {4, 1, 26, 3, 2},
        {14, 11, 12, 13, 12},
        {24, 21, 27, 23, 22},
    };
    const int row = playMode == 1 ? 1 : playMode == 2 ? 2 : 0;
    const int col = (editionCode == 16 || editionCode == 64) ? 0
                    : editionCode == 33                      ? 1
                    : editionCode == 35                      ? 2
                    : editionCode == 48                      ? 3
                                                             : 4;
    return kTable[row][col];
}

std::string KelMainTitle(std::int32_t playMode, std::int32_t editionCode, bool developerMode,
                         std::int32_t contentsClass)
{
    std::string title = KelLoadString(KelMainTitleId(playMode, editionCode));
    if (developerMode) {
        title += KelLoadString(kDeveloperMode);
        // The contents class counts only in developer mode, and its suffix follows the developer
        // one; outside that mode class 1 leaves the title as it is.
        if (contentsClass == 1) {
            title += KelLoadString(kContentsClassKorven);
        }
    }
    return title;
}

// Takes the edition first and the play mode second, the reverse of the title functions; both are
// std::int32_t, so the compiler won't notice a swap. Edition 33 in play mode 2 gives "Control Bar
// Settings AV Vs4\"; any other play mode gives Vu.
std::string KelBarProfileName(std::int32_t editionCode, std::int32_t playMode)
{
    char text[64];
    // Both inserts are two characters long, so the result has 28 characters and fits the buffer;
    // snprintf would cut off a longer one.
    std::snprintf(text, sizeof text, "Control Bar Settings %s %s%d\\", EditionGroup(editionCode),
                  playMode == 2 ? "Vs" : "Vu", 4);
    return text;
}

// The backslash that ends the profile name makes -Summary a key below the profile: edition 16 in
// play mode 0 gives "Software\KORVEN\VOSK\Control Bar Settings GM Vu4\-Summary\".
std::string KelBarSummaryKey(std::int32_t editionCode, std::int32_t playMode)
{
    return "Software\\KORVEN\\VOSK\\" + KelBarProfileName(editionCode, playMode) + "-Summary\\";
}

const std::vector<int>& KelToolBarCommands(int barId)
{
    // The buttons are rows of the command table; the zoom bar's list takes the place of its second.
    static const std::vector<int> kMain = {kCmdFileNew,
                                           kCmdFileOpen,
                                           kCmdFileSave,
                                           0,
                                           kCmdGenerateQuor,
                                           0,
                                           kCmdEditCut,
                                           kCmdEditCopy,
                                           kCmdEditPaste,
                                           0,
                                           kCmdGraphicsTrackListEdit,
                                           kCmdObjectRegistration,
                                           kCmdContentsInformation};
    static const std::vector<int> kZoom = {kCmdZoomIn, KelZoomToolBar::kComboId, kCmdZoomOut};
    static const std::vector<int> kEdit = {kCmdCreateBlock, kCmdDeleteBlock};
    static const std::vector<int> kPageZoom = {kCmdPageZoom1, kCmdPageZoom2, kCmdPageZoom3, kCmdPageZoom4, 0,
                                               kCmdRsTagLine};
    static const std::vector<int> kPageLayout = {kCmdAlignLeft, kCmdAlignCenter, kCmdAlignRight, 0,
                                                 kCmdAutoLayout};
    static const std::vector<int> kObjectEdit = {kCmdNewText,        kCmdNewTextBlock, kCmdNewBitmapText,
                                                 kCmdNewImage,       kCmdNewImageTile, kCmdNewBitmap,
                                                 kCmdNewBitmapTile,  kCmdNewRectangle, 0,
                                                 kCmdNewXv,          kCmdNewAudio,     0,
                                                 kCmdEventAttribute, kCmdSplitText,    kCmdMergeText,
                                                 kCmdDeleteEvent};
    static const std::vector<int> kPlane = {kCmdPlane0, kCmdPlane1, kCmdPlane2};
    static const std::vector<int> kEmulator = {kCmdOpenCloseEmulator, kCmdEmulatorWindow};
    static const std::vector<int> kPlayInfo = {kCmdPlayInformationButton, kCmdMixer};
    static const std::vector<int> kNone;
    switch (barId) {
    case kBarMainTool:
        return kMain;
    case kBarZoom:
        return kZoom;
    case kBarEdit:
        return kEdit;
    case kBarPageZoom:
        return kPageZoom;
    case kBarPageLayout:
        return kPageLayout;
    case kBarObjectEdit:
        return kObjectEdit;
    case kBarPlane:
        return kPlane;
    case kBarEmulator:
        return kEmulator;
    case kBarPlayInfo:
        return kPlayInfo;
    // kBarPlay, kBarVolume and kBarQuantize stand in KelTwelveBars but have no list here, so they
    // get the empty one, as does an unknown id. A caller walking the twelve bars must expect that.
    default:
        return kNone;
    }
}

const std::vector<int>& KelTwelveBars()
{
    static const std::vector<int> kBars = {kBarMainTool,   kBarZoom,       kBarEdit,     kBarPageZoom,
                                           kBarPageLayout, kBarObjectEdit, kBarPlane,    kBarPlay,
                                           kBarVolume,     kBarEmulator,   kBarPlayInfo, kBarQuantize};
    return kBars;
}

// Values out of range are pulled to the nearer end instead of being refused: 0 becomes 1, 71
// becomes 70.
int KelClampAxisMagnification(int value)
{
    return value < 1 ? 1 : value > 70 ? 70 : value;
}

// A null block gives the not-selected text. The millisecond form shows start and length as they
// are stored, with no conversion.
std::string KelBlockStatusText(const KelBlockStatus* block, const KelTimeScale& scale)
{
    if (!block) {
        return KelLoadString(kNotSelected);
    }
    if (!TickForm(scale)) {
        return KelFormatString(kBlockMs, block->name.c_str(), block->start, block->length);
    }
    // Widened before adding, since two unsigned 32-bit values can wrap: 4000000000 + 1000000000
    // would come out as 705032704.
    const std::int64_t end = std::int64_t(block->start) + block->length;
    return KelFormatString(kBlockTicks, block->name.c_str(), MeasureOf(scale, block->start),
                           BeatOf(scale, block->start), MeasureOf(scale, block->length), BeatOf(scale, end));
}

// hasWipe picks the format and its argument list as a pair, so the two have to change together;
// wipe is read only when hasWipe is set.
std::string KelEventStatusText(const KelEventStatus* event, const KelTimeScale& scale)
{
    if (!event) {
        return KelLoadString(kNotSelected);
    }
    if (!TickForm(scale)) {
        return event->hasWipe ? KelFormatString(kWipeEventMs, event->start, event->wipe, event->end)
                              : KelFormatString(kEventMs, event->start, event->end);
    }
    const auto m = [&](std::int32_t t) { return static_cast<int>(MeasureOf(scale, t)); };
    const auto b = [&](std::int32_t t) { return static_cast<int>(BeatOf(scale, t)); };
    return event->hasWipe
               ? KelFormatString(kWipeEventTicks, m(event->start), b(event->start), m(event->wipe),
                                 b(event->wipe), m(event->end), b(event->end))
               : KelFormatString(kEventTicks, m(event->start), b(event->start), m(event->end), b(event->end));
}
