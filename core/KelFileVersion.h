#pragma once
// The program's file version, in the form "a, b, c, d", the one text that the native file's record 10,
// the About box and the event CSV header are made from. It is not the project version: each reader takes
// the first ten characters without ", " as a four-digit number, and "0, 1, 0, 0" makes none (-1), so
// that our own CSV files would lose their bitmap text count on import. "6, 9, 1, 0" reads as 691 by both
// rules, the first version whose CSV header carries that count.
constexpr const char* kKelFileVersionText = "6, 9, 1, 0";
