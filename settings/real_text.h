// Reading and writing real numbers as text, independent of the process locale.
#pragma once

#include <cstddef>

// The value of the longest prefix of `text` that forms a decimal floating-point number, by strtod's
// rules in the C locale: leading white space skipped, one optional sign, "inf" and "nan" accepted;
// 0 when there is no such prefix; +-HUGE_VAL on overflow and 0 on underflow.
double ParseRealText(const char* text);

// `value` with six decimals and a '.' as the decimal point ("%lf" in the C locale) into `buffer`,
// terminated; false when it does not fit.
bool FormatRealText(double value, char* buffer, size_t size);
