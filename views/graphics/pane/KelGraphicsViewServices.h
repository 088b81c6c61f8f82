#pragma once
// The windows of other parts that the graphics track view's commands open: the Paste With Appointed
// Form, Event Select, block name, split and merge dialogs, the layout style dialog with the auto layout,
// and the Change Parameter dialog of the track information. Each part registers its hook when it is
// built; a command whose hook is missing is grey. The windows that the model opens through the graphics
// edit sink (the property sheets, the colour sheet, the block edit frame, the event and CSV file
// dialogs, Text Split and Text Merge) are offered by flag: the program sets the flag of each window its
// sink shows.

#include "graphics/KelGraphicsEditSink.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class KelBlock;
class KelOwnerLink;
struct KelParamType;

// Windows behind the sink, by flag.
enum KelGraphicsSinkWindow : std::uint32_t {
    kKelSinkEventSheet = 1u << 0,     // an event's property sheet (New, Edit, Attribute of one event)
    kKelSinkAttributeSheet = 1u << 1, // the sheet of several events
    kKelSinkColorSheet = 1u << 2,     // the backdrop colour sheet
    kKelSinkBlockEditor = 1u << 3,    // the block edit frame
    kKelSinkEventFiles = 1u << 4,     // the open and save dialogs of event files
    kKelSinkCsvFiles = 1u << 5,       // the open and save dialogs of event CSV files
    kKelSinkTextSplit = 1u << 6,
    kKelSinkTextMerge = 1u << 7,
};

constexpr std::size_t kKelParamTypeFlags = 65;
using KelParamTypeFlags = std::array<std::uint8_t, kKelParamTypeFlags>;

// What the layout style dialog shows first and, after OK, what was chosen.
struct KelLayoutStyleChoice {
    int selectParameterType = 0;
    KelParamTypeFlags parameterTypes{};
    std::string styleFile;
    std::string styleName;
};

// A loaded layout style, laid onto blocks.
class KelAutoLayoutStyle {
public:
    virtual ~KelAutoLayoutStyle() = default;
    // `selectedOnly`: only the block's selected events; `byParameterType`: only events whose parameter
    // type is on in `types`.
    virtual void Apply(KelBlock& block, bool selectedOnly, bool byParameterType,
                       const KelParamTypeFlags& types) = 0;
};

struct KelGraphicsViewServices {
    // Paste With Appointed Form over the choices (string ids); the chosen id, 0 on Cancel.
    std::function<std::uint32_t(KelWindowRef parent, const std::vector<std::uint32_t>& choices)>
        choosePasteForm;
    // Event Select with the kinds that may be chosen; true on OK with kind -> check flag.
    std::function<bool(KelWindowRef parent, std::uint32_t enabledKinds, std::map<std::uint32_t, int>& chosen)>
        chooseEventKinds;
    // Change Block Name on the block's name; true on OK with the new name.
    std::function<bool(KelWindowRef parent, std::string& name)> askBlockName;
    // Block Split and Block Merge on the block: the dialog makes the change itself; true on OK.
    std::function<bool(KelWindowRef parent, KelBlock& block, const KelOwnerLink* owner)> splitBlock;
    std::function<bool(KelWindowRef parent, KelBlock& block, const KelOwnerLink* owner)> mergeBlocks;
    // The layout style dialog; true on OK with the choice.
    std::function<bool(KelWindowRef parent, KelLayoutStyleChoice& choice)> chooseLayoutStyle;
    // The chosen style loaded; null when it does not load.
    std::function<std::unique_ptr<KelAutoLayoutStyle>(const KelLayoutStyleChoice& choice)> loadLayoutStyle;
    // Change Parameter on a set; true on OK with the set changed.
    std::function<bool(KelWindowRef parent, KelParamType& set)> editParamSet;
    // KelGraphicsSinkWindow flags of the windows the sink shows.
    std::uint32_t sinkWindows = 0;

    bool Offers(KelGraphicsSinkWindow window) const { return (sinkWindows & window) != 0; }
};

// The program's services; empty until the parts register theirs.
KelGraphicsViewServices& KelGetGraphicsViewServices();
