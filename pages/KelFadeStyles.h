#pragma once
// The fade styles as the Fade tabs list them: the list position is the style stored in the event.

#include <cstdint>
#include <span>

class wxChoice;

// The two style lists of the Fade tabs.
constexpr int kKelFadeInList = 395;
constexpr int kKelFadeOutList = 1109;

struct KelFadeStyle {
    int value;
    std::uint32_t textId;
};

std::span<const KelFadeStyle> KelFadeInStyles();
std::span<const KelFadeStyle> KelFadeOutStyles();
// Fills the list from the table, in its order.
void KelFillFadeList(wxChoice* list, std::span<const KelFadeStyle> styles);
