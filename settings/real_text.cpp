#include "settings/real_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// For a decimal number [begin, end) whose value is out of the double range: true when it is too large
// (overflow), false when it is too close to zero (underflow). Its decimal order of magnitude is the
// position of its first nonzero digit relative to the decimal point, plus its exponent.
bool IsOverflow(const char* begin, const char* end)
{
    long magnitude = 0;
    bool seenNonZero = false;
    bool inFraction = false;
    const char* p = begin;
    for (; p < end && (IsDigit(*p) || *p == '.'); ++p) {
        if (*p == '.') {
            inFraction = true;
        } else if (!inFraction) {
            if (seenNonZero || *p != '0') {
                if (seenNonZero)
                    ++magnitude;
                seenNonZero = true;
            }
        } else if (!seenNonZero) {
            --magnitude;
            seenNonZero = *p != '0';
        }
    }
    long exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negative = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+'))
            ++p;
        for (; p < end && IsDigit(*p); ++p)
            exponent = std::min(exponent * 10 + (*p - '0'), 1000000L);
        if (negative)
            exponent = -exponent;
    }
    return magnitude + exponent > 0;
}

} // namespace

double ParseRealText(const char* text)
{
    const char* p = text;
    while (IsCSpace(*p))
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (*p == '-' || *p == '+')
        return 0.0; // a second sign: no number
    const char* const end = p + std::strlen(p);
    double value = 0.0;
    const auto [last, error] = std::from_chars(p, end, value, std::chars_format::general);
    if (error == std::errc::invalid_argument)
        return 0.0;
    if (error == std::errc::result_out_of_range)
        value = IsOverflow(p, last) ? HUGE_VAL : 0.0;
    return negative ? -value : value;
}

bool FormatRealText(double value, char* buffer, size_t size)
{
    if (size == 0)
        return false;
    const auto [last, error] = std::to_chars(buffer, buffer + size - 1, value, std::chars_format::fixed, 6);
    if (error != std::errc())
        return false;
    *last = '\0';
    return true;
}
