/*
 * Pins down how the text of a field becomes a 16-bit number. FieldNumber reads a double from the
 * start of the text, and RoundToInt16 rounds that double and holds it within the 16-bit range.
 * RoundHalfEven and SaturateToInt16 are also tested on their own, one for rounding without a range
 * limit, the other for limiting integers. The tables are checked with EXPECT, so one failing case
 * does not hide those after it.
 */
#include "grading/field_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace mb {
namespace {

struct NumberCase {
  const char* name;
  std::string text;
  double want;
};

TEST(FieldNumber, ReadsOnlyTheNumberAtTheStart) {
  // The NUL case passes its length, 3, because a plain literal would end at the NUL. The literal
  // is split since "\02" would be read as a single octal escape.
  const NumberCase cases[] = {
      {"plain", "85", 85.0},
      {"empty", "", 0.0},
      {"letters", "abc", 0.0},
      {"blanks only", "   ", 0.0},
      {"blanks, sign, fraction, junk", "  -3.5x", -3.5},
      {"plus sign", "+7", 7.0},
      {"sign alone", "-", 0.0},
      {"point alone", ".", 0.0},
      {"sign and point", "-.", 0.0},
      {"leading point", ".5", 0.5},
      {"trailing point", "5.", 5.0},
      {"skipped position", "8 5", 8.0},
      {"exponent is not read", "1e5", 1.0},
      {"hex is not read", "0x10", 0.0},
      {"inf is not a number", "inf", 0.0},
      {"nan is not a number", "nan", 0.0},
      {"signed inf", "-inf", 0.0},
      {"second point stops", "1.2.3", 1.2},
      {"blank after sign stops", "- 5", 0.0},
      {"tab is not a blank", "\t5", 0.0},
      {"leading zeros", "007", 7.0},
      {"comma stops", "9,5", 9.0},
      {"NUL stops",
       std::string("4\0"
                   "2",
                   3),
       4.0},
  };
  for (const NumberCase& c : cases) {
    EXPECT_DOUBLE_EQ(FieldNumber(c.text), c.want) << c.name;
  }
}

// 400 nines exceed the largest double, about 1.8e308, so FieldNumber gives infinity and only
// RoundToInt16 brings it back into range.
TEST(FieldNumber, HugeAndTinyNumbersStayFinite) {
  const std::string huge(400, '9');
  EXPECT_TRUE(std::isinf(FieldNumber(huge)));
  EXPECT_EQ(RoundToInt16(FieldNumber(huge)), 32767);
  EXPECT_EQ(RoundToInt16(FieldNumber("-" + huge)), -32768);
  // 400 zeros after the point underflow to 0, never to an error.
  EXPECT_EQ(FieldNumber("0." + std::string(400, '0') + "1"), 0.0);
  // Negative zero equals 0.0, so either sign of zero passes.
  EXPECT_EQ(FieldNumber("-0." + std::string(400, '0') + "1"), 0.0);
}

struct RoundCase {
  double value;
  int16_t want;
};

// Ties go to the even neighbour: 84.5 to 84, 85.5 to 86. At the top, 32767.5 would round to 32768
// and is held at 32767. NaN gives 0.
TEST(RoundToInt16, RoundsHalfToEvenAndSaturates) {
  const RoundCase cases[] = {
      {84.5, 84},
      {85.5, 86},
      {0.5, 0},
      {1.5, 2},
      {-0.5, 0},
      {-1.5, -2},
      {-2.5, -2},
      {84.4999, 84},
      {84.5001, 85},
      {-3.5, -4},
      {32766.5, 32766},
      {32767.0, 32767},
      {32767.5, 32767},
      {40000.0, 32767},
      {-32768.0, -32768},
      {-32768.5, -32768},
      {-1e300, -32768},
      {1e300, 32767},
      {std::numeric_limits<double>::infinity(), 32767},
      {-std::numeric_limits<double>::infinity(), -32768},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const RoundCase& c : cases) {
    EXPECT_EQ(RoundToInt16(c.value), c.want) << "value " << c.value;
  }
}

TEST(RoundHalfEven, KeepsWholeNumbersAndLargeValues) {
  EXPECT_EQ(RoundHalfEven(4.0), 4.0);
  EXPECT_EQ(RoundHalfEven(2.5), 2.0);
  EXPECT_EQ(RoundHalfEven(3.5), 4.0);
  EXPECT_EQ(RoundHalfEven(-2.5), -2.0);
  // Doubles this large have no fraction, so the value must come back unchanged.
  EXPECT_EQ(RoundHalfEven(1e18 + 0.0), 1e18);
}

TEST(SaturateToInt16, ClampsWideIntegers) {
  EXPECT_EQ(SaturateToInt16(123), 123);
  EXPECT_EQ(SaturateToInt16(32768), 32767);
  EXPECT_EQ(SaturateToInt16(-32769), -32768);
  // Cutting this value to 32 bits first would leave -1, so the clamp has to come before any
  // narrowing.
  EXPECT_EQ(SaturateToInt16(std::numeric_limits<long long>::max()), 32767);
  EXPECT_EQ(SaturateToInt16(std::numeric_limits<long long>::min()), -32768);
}

}  // namespace
}  // namespace mb
