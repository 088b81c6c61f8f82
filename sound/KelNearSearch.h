#pragma once
// Binary search that starts near a guess: the tempo map's lookups while a stored map is read land close to
// the one before.

#include <algorithm>
#include <cstddef>

// The first index of [0, last] where a test holds that, once it holds, holds on up to last (where it
// holds). The search takes a few single steps from a guess, where most answers lie, then goes on out in
// doubling steps and halves back, so a guess near the answer costs a few tests; without a guess (one past
// last) the doubling steps start at last.
template <class Test> std::size_t KelFirstHoldingNear(const Test& holds, std::size_t last, std::size_t guess)
{
    const int singleSteps = guess <= last ? 4 : 0;
    guess = std::min(guess, last);
    std::size_t low = 0;
    std::size_t high = last;
    std::size_t step = 1;
    if (guess == last || holds(guess)) {
        high = guess;
        for (int i = 0; i < singleSteps; ++i) {
            if (high == 0 || !holds(high - 1)) {
                return high;
            }
            --high;
        }
        while (step <= high && holds(high - step)) {
            high -= step;
            step *= 2;
        }
        low = step <= high ? high - step + 1 : 0;
    } else {
        low = guess + 1;
        for (int i = 0; i < singleSteps; ++i) {
            if (low == last || holds(low)) {
                return low;
            }
            ++low;
        }
        while (low + step - 1 < last && !holds(low + step - 1)) {
            low += step;
            step *= 2;
        }
        high = std::min(low + step - 1, last);
    }
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (holds(mid)) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return low;
}
