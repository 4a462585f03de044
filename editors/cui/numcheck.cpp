/*
 * Converts between edit text and numbers with from_chars and to_chars, which ignore the C locale,
 * and steps values through a range. Checking and reading share the parser Read, which turns the
 * separator into a point and takes the leading number. Checking parses a float and reading a
 * double, so the value checked can be rounded more coarsely than the value read.
 */
#include "editors/cui/numcheck.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The leading number of the text, as a value of T, and whether non-blank text follows it.
template <typename T>
struct Reading {
    bool found = false;
    T value = 0;
    bool trailing = false;
};

template <typename T>
Reading<T> Read(std::string_view text, char separator) {
    std::string normal(text);
    std::replace(normal.begin(), normal.end(), separator, '.');
    const char* first = normal.data();
    const char* last = first + normal.size();
    while (first != last && IsBlank(*first))
        ++first;
    // from_chars accepts no plus sign, so one is skipped here. In "+-5" it stays, which makes the
    // text fail instead of reading as -5.
    if (first != last && *first == '+' && first + 1 != last && *(first + 1) != '-')
        ++first;
    Reading<T> reading;
    const auto [end, error] = std::from_chars(first, last, reading.value);
    if (error != std::errc() && error != std::errc::result_out_of_range)
        return Reading<T>{};
    reading.found = true;
    // Blanks after the number do not count: "12 " is complete, while "12 cm" has trailing text.
    reading.trailing = std::any_of(end, last, [](char c) { return !IsBlank(c); });
    return reading;
}

} // namespace

int cui_VerifyNumber(std::string_view text, double minimum, double maximum, char separator) {
    if (text.size() == 1 && (text[0] == '-' || text[0] == '.' || text[0] == separator))
        return cui_kNumberValid;
    const Reading<float> reading = Read<float>(text, separator);
    if (!reading.found)
        return cui_kNumberInvalid;
    // The range is tested before trailing text, so with a maximum of 100 "250x" is out of range,
    // not invalid. The negated comparison also catches NaN, which compares false with everything.
    if (reading.value > maximum || !(reading.value >= minimum))
        return cui_kNumberOutOfRange;
    return reading.trailing ? cui_kNumberInvalid : cui_kNumberValid;
}

double cui_ReadNumber(std::string_view text, char separator) {
    const Reading<double> reading = Read<double>(text, separator);
    return reading.found ? reading.value : 0.0;
}

std::string cui_NumberFormat(int decimals) {
    char format[16];
    std::snprintf(format, sizeof format, "%%.%df", decimals);
    return format;
}

std::string cui_FormatNumber(double value, int decimals) {
    char text[400]; // the widest float in fixed notation with 20 decimals fits
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed,
                      std::clamp(decimals, 0, 20));
    if (error != std::errc())
        return "0";
    return std::string(text, end);
}

double cui_StepNumber(double value, int steps, double delta, double minimum, double maximum,
                      bool wrap) {
    const double offset = steps * delta;
    double stepped = value == -offset ? 0.0 : value + offset;
    // Wrapping drops the excess: in the range 0 to 10, two steps of 1 from 9 reach 11 and give 0,
    // not 1.
    if (stepped > maximum)
        stepped = wrap ? minimum : maximum;
    else if (stepped < minimum)
        stepped = wrap ? maximum : minimum;
    return stepped;
}
