/*
 * Translates between time-base codes and milliseconds per tick by searching one table in either
 * direction. Codes and values are all distinct, so a pair converts both ways: 0x12 gives 40, and
 * 40 gives 0x12.
 */
#include "core/KelTimebase.h"

namespace {

struct TimebaseRow {
    int code;
    int ms;
};

const TimebaseRow kTimebases[] = {
    {0x00, 1},  {0x01, 2},  {0x02, 4},  {0x03, 5},  {0x10, 10}, {0x11, 20},  {0x12, 40},
    {0x13, 50}, {0x14, 60}, {0x15, 70}, {0x16, 80}, {0x17, 90}, {0x18, 100},
};

} // namespace

int TimebaseCodeToMs(int code)
{
    for (const TimebaseRow& row : kTimebases) {
        if (row.code == code) {
            return row.ms;
        }
    }
    return -1;
}

int TimebaseMsToCode(int ms)
{
    for (const TimebaseRow& row : kTimebases) {
        if (row.ms == ms) {
            return row.code;
        }
    }
    return -1;
}
