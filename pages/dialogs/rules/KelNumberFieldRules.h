#pragma once
// Rules every numeric field of the dialogs shares: how many characters a bound takes, how a spin click
// moves a value that is off its step, and how a field's text reads as a number.

#include <optional>
#include <string>

// Decimal digits of the value (a minus sign not counted); 1 for 0.
int KelDigitCount(long long value);

// A spin click from `value`: off the step it goes to the next multiple in the click's direction, on the
// step one step further; the result stays within minimum..maximum.
int KelSnapSpinValue(long long value, int step, bool up, int minimum, int maximum);

// The leading decimal number of a text as the field's own reading gives it (an optional minus, then
// digits; 0 when there are none), saturated to the int range.
long long KelReadLeadingNumber(const std::string& text);

// The whole text as one integer (surrounding blanks allowed); nothing when it is not one.
std::optional<int> KelParseWholeNumber(const std::string& text);
