#pragma once
// The time-base codes of the content format and their milliseconds per tick. A code or a millisecond
// value outside the table gives -1.

int TimebaseCodeToMs(int code);
int TimebaseMsToCode(int ms);
