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
  return std::vector<uint8_t>(count, value);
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
