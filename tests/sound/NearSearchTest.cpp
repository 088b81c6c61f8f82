// The search from a guess must find what a plain binary search finds, for every answer and every guess,
// including guesses past the end and answers at either end.

#include "sound/KelNearSearch.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

TEST(NearSearch, FindsTheFirstHoldingIndexFromAnyGuess)
{
    for (std::size_t last = 0; last < 12; ++last) {
        for (std::size_t answer = 0; answer <= last; ++answer) {
            std::vector<std::size_t> tested;
            const auto holds = [&](std::size_t i) {
                EXPECT_LE(i, last) << "tested past the end";
                tested.push_back(i);
                return i >= answer;
            };
            for (std::size_t guess : std::vector<std::size_t>{0, 1, answer, answer + 1, last, last + 1, 1000,
                                                              static_cast<std::size_t>(-1)}) {
                SCOPED_TRACE(testing::Message()
                             << "last " << last << " answer " << answer << " guess " << guess);
                EXPECT_EQ(KelFirstHoldingNear(holds, last, guess), answer);
            }
        }
    }
}

TEST(NearSearch, AGuessOnTheAnswerCostsFewTests)
{
    int tests = 0;
    const auto holds = [&tests](std::size_t i) {
        ++tests;
        return i >= 500;
    };
    EXPECT_EQ(KelFirstHoldingNear(holds, 999, 500), 500u);
    EXPECT_LE(tests, 3);
}

// A guess a few places off, as a snap's searches make them: one test a place, and the wider search past
// the single steps still finds the first holding index.
TEST(NearSearch, AGuessAFewOffCostsATestAPlace)
{
    for (int off = -12; off <= 12; ++off) {
        SCOPED_TRACE(off);
        int tests = 0;
        const auto holds = [&tests](std::size_t i) {
            ++tests;
            return i >= 500;
        };
        EXPECT_EQ(KelFirstHoldingNear(holds, 999, static_cast<std::size_t>(500 + off)), 500u);
        if (off >= -4 && off <= 4) {
            EXPECT_LE(tests, (off < 0 ? -off : off) + 2);
        }
    }
    for (std::size_t last = 0; last < 40; ++last) {
        for (std::size_t answer = 0; answer <= last; ++answer) {
            for (std::size_t guess = 0; guess <= last + 1; ++guess) {
                const auto holds = [answer](std::size_t i) { return i >= answer; };
                ASSERT_EQ(KelFirstHoldingNear(holds, last, guess), answer)
                    << "last " << last << " answer " << answer << " guess " << guess;
            }
        }
    }
}
