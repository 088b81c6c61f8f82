#pragma once
// The Change Parameter dialog (206): one parameter set's name, font size, coordinate systems, colours
// and transparency. Its kind ("%02xh"), font, direction and attribute are shown only; OK never writes
// the kind or the font. The graphics track's parameter dialog opens it for the set selected there.

#include <string>

struct KelParamType;
class wxWindow;

namespace KelParamDlgIds {
constexpr int kDialog = 206;
constexpr int kName = 1141;
constexpr int kKind = 1142;
constexpr int kFont = 1008;
constexpr int kFontSize = 1034;
constexpr int kFontSizeSpin = 316;
constexpr int kHorizontal = 354;
constexpr int kVertical = 489;
constexpr int kAttribute = 1186;
constexpr int kXSystem = 1168;
constexpr int kYSystem = 1169;
constexpr int kTextColor = 1065;
constexpr int kTextColorButton = 1140;
constexpr int kTextAfterWipe = 1066;
constexpr int kTextAfterWipeButton = 1114;
constexpr int kBackground = 375;
constexpr int kBackgroundButton = 377;
constexpr int kBackgroundAfterWipe = 1072;
constexpr int kBackgroundAfterWipeButton = 1073;
constexpr int kEdge = 378;
constexpr int kEdgeButton = 1071;
constexpr int kEdgeAfterWipe = 1074;
constexpr int kEdgeAfterWipeButton = 1075;
constexpr int kBackdrop = 373;
constexpr int kBackdropButton = 1115;
constexpr int kTransparent = 1163;
constexpr int kTransparentColor = 388;
constexpr int kTransparentColorButton = 407;
} // namespace KelParamDlgIds

// Modal on the parent over the set; true on OK with the set changed (the caller stores it).
// `userFontName` is the font list's one entry when the program has a user font; without one the list
// offers the standard font.
bool KelShowParamDialog(wxWindow* parent, KelParamType& set, const std::string& userFontName = {});
