/*
 * Keeps the fade-in and fade-out style tables and fills a choice list with their texts.
 */
#include "pages/KelFadeStyles.h"

#include "pages/KelPageText.h"

#include <wx/choice.h>

namespace {

constexpr KelFadeStyle kFadeIn[] = {
    {0, 2970}, {1, 2935}, {2, 2938}, {3, 2931}, {4, 2940},  {5, 2930},
    {6, 2933}, {7, 2936}, {8, 2934}, {9, 2939}, {10, 2937}, {11, 2932},
};

constexpr KelFadeStyle kFadeOut[] = {
    {0, 2970}, {1, 2955}, {2, 2958}, {3, 2951}, {4, 2960},  {5, 2950},
    {6, 2953}, {7, 2956}, {8, 2954}, {9, 2959}, {10, 2957}, {11, 2952},
};

} // namespace

std::span<const KelFadeStyle> KelFadeInStyles()
{
    return kFadeIn;
}

std::span<const KelFadeStyle> KelFadeOutStyles()
{
    return kFadeOut;
}

// Only the text goes into the list, so each row's value must equal its index. Entries are
// appended, so a second call would double them.
void KelFillFadeList(wxChoice* list, std::span<const KelFadeStyle> styles)
{
    for (const KelFadeStyle& style : styles) {
        list->Append(KelPageText(style.textId));
    }
}
