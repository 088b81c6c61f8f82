#pragma once
// The two program-wide values of the index permutation that a document's "AS" field carries (its bytes
// 1 and 2); -1 and -1 when the last document read had none.

#include <array>

std::array<int, 2> KelGetIndexPermutation();
void KelSetIndexPermutation(int first, int second);
