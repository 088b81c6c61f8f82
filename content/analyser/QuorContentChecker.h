#pragma once
// The content analyser over C stdio streams: checks a built file's framing, reads its graphics tracks
// back (objects, sequences, events) and reports the moments at which banners need more copies than a
// phone draws. Runs share module state and are kept from overlapping; every length is checked against
// the bytes present.

#include <cstdio>

// 16, 33, 34, 35, 48 or 64; the copy limit becomes 11 for 34 and 16 for the others.
void SetCheckerEdition(int edition);

// -1 when the file is unreadable or malformed, 1 when banners overwork, else 0. `label` starts every
// error line and names the report.
int QuorContentChecker(std::FILE* in, std::FILE* report, std::FILE* error, const char* label);
