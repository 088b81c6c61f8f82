#pragma once
// What both Banner tabs share: their form (the designation, the radio groups, turns, backdrop colour and
// the five numbers in the Part's order), the start-position field (a signed number, unlike the form's
// fields) and the button-face colour that stands in for a backdrop colour an event does not have.

#include "core/KelColor.h"
#include "pages/KelEffectForm.h"

#include <cstdint>
#include <memory>

class KelSpinBinding;
class wxCheckBox;
class wxRadioButton;
class wxFlexGridSizer;
class wxWindow;

namespace KelBannerIds {
constexpr int kHorizontal = 291;
constexpr int kVertical = 489;
constexpr int kPositive = 1102;
constexpr int kNegative = 1091;
constexpr int kTurnPositive = 1176;
constexpr int kTurnNegative = 1177;
constexpr int kSwatch = 375;
constexpr int kColorButton = 377;
constexpr int kStart = 1097;
constexpr int kStartSpin = 1105;
constexpr int kTime = 1099;
constexpr int kTimeSpin = 1107;
constexpr int kStyleCheck = 3500;
constexpr int kDirectionCheck = 3501;
constexpr int kColorCheck = 396;
} // namespace KelBannerIds

// The form's fields, in order.
enum KelBannerField : std::size_t { kKelBannerWindow, kKelBannerMargin, kKelBannerDistance, kKelBannerTime };

// Labels from `textBase` + 1 on; the banner time starts at `shortest` (100 on one event's tab, 0 on the
// multi-event tab).
KelEffectForm KelMakeBannerForm(std::uint32_t textBase, std::uint32_t shortest, bool threeState);

// Image and rectangle events have a backdrop colour behind their banner.
bool KelHasBannerBackdrop(std::uint32_t kind);
// The system's button-face colour.
KelColorRef KelButtonFaceColor();

// -2048 to 2047 in four characters; `allowEmpty` for the multi-event tab.
std::unique_ptr<KelSpinBinding> KelMakeStartPositionField(wxWindow* panel, wxFlexGridSizer* grid,
                                                          std::uint32_t labelId, bool allowEmpty);

// The field's text as a start position; otherwise the message, and false.
bool KelReadStartPosition(KelSpinBinding& field, int& value);
// A label and two radio buttons side by side, the first starting a group; its text is `firstText`,
// the second's the one after it.
void KelAddRadioPair(wxWindow* panel, wxFlexGridSizer* grid, wxWindow* label, int firstId, int secondId,
                     std::uint32_t firstText, wxRadioButton** out);
// A label and the two turn check boxes.
void KelAddCheckPair(wxWindow* panel, wxFlexGridSizer* grid, wxWindow* label, std::uint32_t firstText,
                     bool threeState, wxCheckBox** out);
