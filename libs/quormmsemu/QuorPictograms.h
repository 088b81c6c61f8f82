#pragma once
// The pictogram binding: which of GLYFBANK's three sets the loaded content uses, and the library's
// initialisation of it. Sets: 0 (j), 1 (k), 2 (e); -1 no pictograms.

#include <cstdint>

namespace quormms {

struct QuorPictogramInputs {
    std::int32_t contentTextCode = -1;
    std::int32_t contentClass = 0;
    bool hasLanguagePair = false;
    std::int32_t carrier = 0; // the language pair's second value
    std::uint8_t expectedClass = 0;
};

std::int32_t QuorPictogramSetFor(std::int32_t textCode, const QuorPictogramInputs& in);
// Initialises GLYFBANK with 1, 2 or 5 for sets 0, 1, 2; nothing for -1. Answers the set.
std::int32_t QuorInitPictogramSet(std::int32_t textCode, const QuorPictogramInputs& in);
void QuorReleasePictograms();

} // namespace quormms
