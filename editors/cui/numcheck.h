// The arithmetic of the numeric edit fields: checking a text, reading and writing values with a
// fixed number of decimals, and stepping a value through its range.
#pragma once

#include <string>
#include <string_view>

// Results of cui_VerifyNumber, as the numeric edit answers them.
inline constexpr int cui_kNumberValid = 0;
inline constexpr int cui_kNumberOutOfRange = 1;
inline constexpr int cui_kNumberInvalid = 2;

// The largest single-precision float, the default range of a numeric edit.
inline constexpr double cui_kNumberLimit = 3.4028234663852886e38;

// A lone "-", "." or separator is valid (typing may begin with one). Otherwise the leading
// number (a point or the separator before the decimals) is read as a float: above maximum or not
// at or above minimum is out of range, any non-blank text after it invalid, no number at all
// invalid.
int cui_VerifyNumber(std::string_view text, double minimum, double maximum, char separator);

// The leading number of the text as a double (a point or the separator before the decimals);
// 0 when there is none.
double cui_ReadNumber(std::string_view text, char separator);

// "%.<decimals>f", the format callers print positions with.
std::string cui_NumberFormat(int decimals);
// The value in fixed notation with that many decimals (0 to 20), always with a point.
std::string cui_FormatNumber(double value, int decimals);

// value + steps × delta; exactly 0 when value is minus the offset. Beyond the range: the other
// end when wrapping, else the nearer end.
double cui_StepNumber(double value, int steps, double delta, double minimum, double maximum,
                      bool wrap);
