#include "tools/slb_encoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screens/plane_decoder.h"

namespace mb {
namespace {

// Decodes an encoded plane with the program's own decoder.
std::vector<uint8_t> Decode(const EncodedPlane& plane, size_t expected_bytes) {
  std::vector<uint8_t> bytes = PlaneBytes(plane);
  std::vector<uint8_t> cells(2 * expected_bytes + 2);
  PlaneDecode result = DecodePlane(bytes, cells, expected_bytes + 1);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.next_offset, bytes.size());
  std::vector<uint8_t> out;
  for (size_t i = 0; i < result.bytes_output; ++i) {
    out.push_back(cells[2 * i]);
  }
  return out;
}

std::vector<uint8_t> Repeat(uint8_t value, size_t count) {
  // Not braced: {count, value} would be a list of two bytes.
  return std::vector<uint8_t>(count, value);  // NOLINT(modernize-return-braced-init-list)
}

std::vector<uint8_t> Ramp(size_t count, int step = 1) {
  std::vector<uint8_t> v;
  for (size_t i = 0; i < count; ++i) {
    v.push_back(static_cast<uint8_t>(i * step));
  }
  return v;
}

struct ChoiceCase {
  const char* name;
  std::vector<uint8_t> plane;
  PlaneMethod want;
};

TEST(EncodePlane, ChoosesTheSmallestMethod) {
  std::vector<uint8_t> high_runs = Repeat(0xC4, 300);
  high_runs.insert(high_runs.end(), 40, 0x20);
  const std::vector<ChoiceCase> cases = {
      {"one repeated low byte", Repeat(0x20, 2000), PlaneMethod::kHighBitRuns},
      {"one repeated byte 00h", Repeat(0x00, 80), PlaneMethod::kHighBitRuns},
      {"runs with bytes of 80h and more", high_runs, PlaneMethod::kEscapeRuns},
      {"one repeated high byte", Repeat(0xB1, 500), PlaneMethod::kEscapeRuns},
      {"no repeats, low bytes", Ramp(100), PlaneMethod::kStored},
      {"no repeats, every byte value", Ramp(256), PlaneMethod::kStored},
      {"a single byte", {0x41}, PlaneMethod::kStored},
      {"pairs only: a run of two is no gain", {1, 1, 2, 2, 3, 3}, PlaneMethod::kStored},
  };
  for (const ChoiceCase& c : cases) {
    EncodedPlane plane;
    std::string error;
    ASSERT_TRUE(EncodePlane(c.plane, plane, error)) << c.name << ": " << error;
    EXPECT_EQ(plane.method, c.want) << c.name;
    EXPECT_EQ(Decode(plane, c.plane.size()), c.plane) << c.name;
    for (PlaneMethod other :
         {PlaneMethod::kStored, PlaneMethod::kHighBitRuns, PlaneMethod::kEscapeRuns}) {
      EncodedPlane alternative;
      if (EncodePlaneWith(c.plane, other, alternative, error)) {
        EXPECT_LE(plane.body.size(), alternative.body.size())
            << c.name << ": method " << static_cast<int>(other) << " is smaller";
      }
    }
  }
}

TEST(EncodePlane, RunsAreCountedUpTo255) {
  EncodedPlane plane;
  std::string error;
  ASSERT_TRUE(EncodePlaneWith(Repeat(0x41, 600), PlaneMethod::kHighBitRuns, plane, error));
  // 255 + 255 + 90: three runs of two bytes each.
  EXPECT_EQ(plane.body, (std::vector<uint8_t>{0xC1, 255, 0xC1, 255, 0xC1, 90}));
}

TEST(EncodePlane, MethodOneRefusesHighBytes) {
  EncodedPlane plane;
  std::string error;
  const std::vector<uint8_t> source = {0x41, 0x80};
  EXPECT_FALSE(EncodePlaneWith(source, PlaneMethod::kHighBitRuns, plane, error));
  EXPECT_NE(error.find("00h to 7Fh"), std::string::npos) << error;
}

TEST(EncodePlane, EscapeIsAByteThePlaneLacks) {
  EncodedPlane plane;
  std::string error;
  // Byte 00h is missing, so it is the escape, written as the word 0000h.
  std::vector<uint8_t> source = Repeat(0x01, 10);
  ASSERT_TRUE(EncodePlaneWith(source, PlaneMethod::kEscapeRuns, plane, error));
  EXPECT_EQ(plane.body, (std::vector<uint8_t>{0x00, 0x00, 0x00, 10, 0x01}));
  EXPECT_EQ(Decode(plane, source.size()), source);
}

TEST(EncodePlane, EveryByteValueOftenTakesATwoByteEscape) {
  // All 256 values occur four times each, so a one-byte escape costs 8 bytes of forced runs,
  // more than the pair's extra byte on each of the three runs of 00h.
  std::vector<uint8_t> source = Ramp(256);
  std::vector<uint8_t> run = Repeat(0x00, 700);
  source.insert(source.end(), run.begin(), run.end());
  for (const int step : {7, 3, 5}) {
    std::vector<uint8_t> tail = Ramp(256, step);
    source.insert(source.end(), tail.begin(), tail.end());
  }
  EncodedPlane plane;
  std::string error;
  ASSERT_TRUE(EncodePlaneWith(source, PlaneMethod::kEscapeRuns, plane, error)) << error;
  ASSERT_GE(plane.body.size(), 2u);
  EXPECT_NE(plane.body[1], 0) << "the escape's high byte must not be 0";
  EXPECT_EQ(Decode(plane, source.size()), source);
}

TEST(EncodePlane, AOneByteEscapeThatOccursBeatsAPairWhenSmaller) {
  // Every value occurs once, then ten runs of 255 x 41h. Escaping with any byte costs its one
  // occurrence 2 bytes but saves 1 on each of the ten runs: 2 + 255 + 3 + 10 x 3 = 290 bytes,
  // where a pair takes 2 + 256 + 10 x 4 = 298.
  std::vector<uint8_t> source = Ramp(256);
  const std::vector<uint8_t> runs = Repeat(0x41, 2550);
  source.insert(source.end(), runs.begin(), runs.end());
  EncodedPlane plane;
  std::string error;
  ASSERT_TRUE(EncodePlane(source, plane, error)) << error;
  EXPECT_EQ(plane.method, PlaneMethod::kEscapeRuns);
  EXPECT_EQ(plane.body.size(), 290u);
  ASSERT_GE(plane.body.size(), 2u);
  EXPECT_EQ(plane.body[1], 0) << "a one-byte escape";
  EXPECT_EQ(Decode(plane, source.size()), source);
}

TEST(EncodePlane, DecodesBackForAnyMethodThatCarriesThePlane) {
  std::vector<std::pair<const char*, std::vector<uint8_t>>> planes = {
      {"ramp", Ramp(300)},
      {"long run", Repeat(0x7F, 1000)},
      {"box line", Repeat(0xCD, 78)},
      {"text", std::vector<uint8_t>{'H', 'e', 'l', 'l', 'o', ' ', ' ', ' ', ' ', '!'}},
  };
  for (const auto& [name, source] : planes) {
    for (PlaneMethod method :
         {PlaneMethod::kStored, PlaneMethod::kHighBitRuns, PlaneMethod::kEscapeRuns}) {
      EncodedPlane plane;
      std::string error;
      if (!EncodePlaneWith(source, method, plane, error)) {
        continue;
      }
      EXPECT_EQ(Decode(plane, source.size()), source)
          << name << ", method " << static_cast<int>(method);
    }
  }
}

// 00h 01h, a run of 20 x 03h, then 02h to FFh: every value occurs alone, so each one-byte escape
// forces at least 2 extra bytes, while a pair costs 1 on the one long run. The run follows a
// lone 01h, so a pair of equal bytes 01h 01h would swallow that literal.
std::vector<uint8_t> EveryValueAloneAndOneRun() {
  std::vector<uint8_t> plane = {0x00, 0x01};
  const std::vector<uint8_t> run = Repeat(0x03, 20);
  plane.insert(plane.end(), run.begin(), run.end());
  for (int b = 0x02; b <= 0xFF; ++b) {
    plane.push_back(static_cast<uint8_t>(b));
  }
  return plane;
}

// Every value once, then three runs of 100 x 41h parted by lone 00h: a pair costs 1 on each run,
// more than the 2 that escaping 01h costs its one occurrence.
std::vector<uint8_t> EveryValueAndThreeRuns() {
  std::vector<uint8_t> plane = Ramp(256);
  for (int run = 0; run < 3; ++run) {
    if (run > 0) {
      plane.push_back(0x00);
    }
    const std::vector<uint8_t> bytes = Repeat(0x41, 100);
    plane.insert(plane.end(), bytes.begin(), bytes.end());
  }
  return plane;
}

// Every value twice in a row: runs of two are never worth a run item.
std::vector<uint8_t> EveryValueTwice() {
  std::vector<uint8_t> plane;
  for (int b = 0; b < 256; ++b) {
    plane.insert(plane.end(), 2, static_cast<uint8_t>(b));
  }
  return plane;
}

TEST(EncodePlane, TakesTheSmallestBodyWorkedOutByHand) {
  struct SizeCase {
    const char* name;
    std::vector<uint8_t> plane;
    PlaneMethod method;
    size_t body_bytes;
  };
  const std::vector<SizeCase> cases = {
      // Stored: the 256 bytes; a pair escape needs 2 more, a one-byte escape 4.
      {"every value once", Ramp(256), PlaneMethod::kStored, 256},
      // Stored 512; a pair 2 + 512, the best one-byte escape 2 + 510 + 3.
      {"every value twice in a row", EveryValueTwice(), PlaneMethod::kStored, 512},
      // Pair 02h 01h (2) + 256 lone bytes + one 4-byte run = 262; any one-byte escape takes 2 +
      // 255 lone bytes + 3 for its own lone byte + 3 for the run = 263; stored 276.
      {"every value alone, one run", EveryValueAloneAndOneRun(), PlaneMethod::kEscapeRuns, 262},
      // Escape 01h (2) + 255 lone bytes + 01h as a run (3) + 2 lone 00h + three 3-byte runs = 271;
      // a pair takes 2 + 258 + 3 x 4 = 272; stored 558.
      {"every value, three runs", EveryValueAndThreeRuns(), PlaneMethod::kEscapeRuns, 271},
      // Method 1: three runs of 3 at 2 bytes each = 6; stored 9; an escape 2 + 9.
      {"runs of three low bytes",
       {'A', 'A', 'A', 'B', 'B', 'B', 'C', 'C', 'C'},
       PlaneMethod::kHighBitRuns,
       6},
      // Method 1: "AA" (2) + a run of four B (2) + "C" (1) = 5; stored 7; an escape 2 + 2 + 3 + 1.
      {"runs of two and four", {'A', 'A', 'B', 'B', 'B', 'B', 'C'}, PlaneMethod::kHighBitRuns, 5},
  };
  for (const SizeCase& c : cases) {
    EncodedPlane plane;
    std::string error;
    ASSERT_TRUE(EncodePlane(c.plane, plane, error)) << c.name << ": " << error;
    EXPECT_EQ(plane.method, c.method) << c.name;
    EXPECT_EQ(plane.body.size(), c.body_bytes) << c.name;
    EXPECT_EQ(Decode(plane, c.plane.size()), c.plane) << c.name;
    // Whatever the smallest is, the escape method must still decode back on its own.
    EncodedPlane escaped;
    ASSERT_TRUE(EncodePlaneWith(c.plane, PlaneMethod::kEscapeRuns, escaped, error)) << c.name;
    EXPECT_EQ(Decode(escaped, c.plane.size()), c.plane) << c.name << ", escape method";
  }
}

TEST(EncodePlane, RefusesAnEmptyPlaneAndABodyPast16Bits) {
  EncodedPlane plane;
  std::string error;
  EXPECT_FALSE(EncodePlane({}, plane, error));
  // 70,000 bytes without repeats cannot shrink below the 16-bit size field.
  std::vector<uint8_t> huge = Ramp(70000, 1);
  for (size_t i = 0; i < huge.size(); i += 2) {
    huge[i] = static_cast<uint8_t>(i / 256);
  }
  error.clear();
  EXPECT_FALSE(EncodePlane(huge, plane, error));
  EXPECT_NE(error.find("16-bit"), std::string::npos) << error;
}

}  // namespace
}  // namespace mb
