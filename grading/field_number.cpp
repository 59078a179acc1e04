#include "grading/field_number.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace mb {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

double FieldNumber(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') {
    ++pos;
  }
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  const size_t start = pos;
  bool any_digit = false;
  bool nonzero_whole = false;
  while (pos < text.size() && IsDigit(text[pos])) {
    any_digit = true;
    nonzero_whole = nonzero_whole || text[pos] != '0';
    ++pos;
  }
  const bool has_point = pos < text.size() && text[pos] == '.';
  if (has_point) {
    ++pos;
    while (pos < text.size() && IsDigit(text[pos])) {
      any_digit = true;
      ++pos;
    }
  }
  if (!any_digit) {
    return 0.0;
  }
  // A whole number of up to 15 digits is exact in a double: the common score needs no converter.
  constexpr size_t kExactDigits = 15;
  if (pos - start <= kExactDigits && !has_point) {
    int64_t whole = 0;
    for (size_t i = start; i < pos; ++i) {
      whole = whole * 10 + (text[i] - '0');
    }
    const auto value = static_cast<double>(whole);
    return negative ? -value : value;
  }
  // Only the characters checked above reach the converter, so no exponent, hex or "inf" slips in.
  const std::string_view number = text.substr(start, pos - start);
  double value = 0.0;
  const std::from_chars_result result = std::from_chars(
      number.data(), number.data() + number.size(), value, std::chars_format::fixed);
  if (result.ec == std::errc::result_out_of_range) {
    // Too many digits for a double: a whole part above zero overflowed, anything else underflowed.
    value = nonzero_whole ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (result.ec != std::errc()) {
    return 0.0;
  }
  return negative ? -value : value;
}

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) {
    return value;
  }
  const double whole = std::floor(value);
  const double fraction = value - whole;
  if (fraction > 0.5) {
    return whole + 1.0;
  }
  if (fraction < 0.5) {
    return whole;
  }
  return std::fmod(whole, 2.0) == 0.0 ? whole : whole + 1.0;
}

int16_t RoundToInt16(double value) {
  // Most values are whole and in range already: nothing to round.
  if (value >= -32768.0 && value <= 32767.0) {
    const auto whole = static_cast<int16_t>(value);
    if (whole == value) {
      return whole;
    }
  }
  if (std::isnan(value)) {
    return 0;
  }
  const double rounded = RoundHalfEven(value);
  // Compared as doubles before any conversion, so a huge value is never undefined behaviour.
  if (rounded >= 32767.0) {
    return 32767;
  }
  if (rounded <= -32768.0) {
    return -32768;
  }
  return static_cast<int16_t>(rounded);
}

int16_t SaturateToInt16(long long value) {
  if (value > 32767) {
    return 32767;
  }
  if (value < -32768) {
    return -32768;
  }
  return static_cast<int16_t>(value);
}

}  // namespace mb
