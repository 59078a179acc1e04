#pragma once

#include <cstdint>
#include <string_view>

namespace mb {

// The number at the start of a field's text: blanks, an optional sign, digits, an optional point
// and digits; reading stops at the first character that does not belong. No number is 0.
double FieldNumber(std::string_view text);

// Rounds to the nearest integer, a half going to the even neighbour (84.5 to 84, 85.5 to 86).
double RoundHalfEven(double value);

// Rounds half to even and saturates at -32768 and 32767 (NaN gives 0).
int16_t RoundToInt16(double value);

// Saturates a wide integer to 16 bits.
int16_t SaturateToInt16(long long value);

}  // namespace mb
