#pragma once
// One row per event kind: the sheet's caption, its small icon and its pages in order. Pages listed as
// hidden are built, loaded and applied, but never shown (the bitmap text sheet's effect pages).

#include <cstdint>
#include <span>

struct KelEventSheetKind {
    std::uint32_t kind;
    std::uint32_t captionId;
    int iconId;
    std::span<const int> pages;
    std::span<const int> hiddenPages;
};

// The row of an event kind (one kind bit), null for a kind without a sheet.
const KelEventSheetKind* KelFindEventSheetKind(std::uint32_t kind);
std::span<const KelEventSheetKind> KelEventSheetKinds();
