/*
 * Checks the decoder that unpacks one plane of a screen into every second byte of a destination,
 * so that two planes can be interleaved. A plane is a method byte, a two-byte body size with the
 * low byte first, and the body. One table of cases covers the three methods and the broken bodies,
 * and two further tests cover the step from one plane to the next and the limits on output. The
 * destinations are mostly filled with a marker value, which makes stray writes visible.
 */
#include "screens/plane_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/library_builder.h"

namespace mb {
namespace {

using Bytes = std::vector<uint8_t>;

// One row of the table; `expected` is left empty and is not compared when `ok` is false.
struct DecodeCase {
  const char* name;
  Bytes plane;  // method byte, body size, body
  bool ok;
  Bytes expected;  // output bytes when ok
};

// Puts the method byte and the matching body size in front of `body`. Cases that need a wrong size
// or a short head therefore spell out their raw bytes instead.
Bytes Plane(uint8_t method, const Bytes& body) {
  return test::EncodePlane(method, body);
}

Bytes Repeat(uint8_t value, size_t count) {
  // Not braced: {count, value} would be a list of two bytes.
  return Bytes(count, value);  // NOLINT(modernize-return-braced-init-list)
}

// Joins byte lists, for expected output with long runs and for sources that hold several planes in
// a row.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

// In method 1 a byte with its high bit set starts a run: the low seven bits are the value and the
// next byte is the count, so A0h 3 gives 20h three times. Method 2 starts with an escape word. If
// its second byte is 0, the first alone is the escape, otherwise both are. A run is then escape,
// count, value, the opposite order to method 1.
std::vector<DecodeCase> Cases() {
  // Where both escape bytes are equal, the first pair met is taken as the escape. In the row that
  // meets it three times, 41h 41h is the escape word, the next 41h 41h starts a run, the fifth 41h
  // is its count of 65 and 2 its value. An escape byte not followed by its partner is plain data,
  // even at the end of the body.
  return {
      {"stored bytes as they are", Plane(0, {0x41, 0xFF, 0x00}), true, {0x41, 0xFF, 0x00}},
      {"high-bit single bytes", Plane(1, {0x01, 0x7F}), true, {0x01, 0x7F}},
      {"high-bit run",
       Plane(1, {0x41, 0x80 + 0x20, 3, 0x42}),
       true,
       {0x41, 0x20, 0x20, 0x20, 0x42}},
      {"high-bit run of count 0 in the middle",
       Plane(1, {0x41, 0x85, 0, 0x42}),
       true,
       {0x41, 0x42}},
      {"high-bit run missing its count", Plane(1, {0x41, 0x85}), false, {}},
      {"one-byte escape runs of 0, 1 and 255",
       Plane(2, {0xE5, 0x00, 0x01, 0xE5, 0, 0x33, 0xE5, 1, 0x34, 0xE5, 255, 0x35, 0x02}), true,
       Concat({{0x01, 0x34}, Repeat(0x35, 255), {0x02}})},
      {"one-byte escape run missing its value", Plane(2, {0xE5, 0x00, 0x01, 0xE5, 3}), false, {}},
      {"one-byte escape as the last byte", Plane(2, {0xE5, 0x00, 0x01, 0xE5}), false, {}},
      {"two-byte escape run",
       Plane(2, {0xAB, 0xCD, 0x01, 0xAB, 0xCD, 4, 0x09, 0xAB}),
       true,
       {0x01, 0x09, 0x09, 0x09, 0x09, 0xAB}},
      {"two-byte escape low byte ends the body",
       Plane(2, {0xAB, 0xCD, 0x01, 0xAB}),
       true,
       {0x01, 0xAB}},
      {"two-byte escape low byte alone is data",
       Plane(2, {0xAB, 0xCD, 0xAB, 0x01}),
       true,
       {0xAB, 0x01}},
      {"two-byte escape run missing its value", Plane(2, {0xAB, 0xCD, 0xAB, 0xCD, 2}), false, {}},
      {"two-byte escape of two equal bytes",
       Plane(2, {0x41, 0x41, 0x42, 0x41, 0x41, 3, 0x43, 0x41}),
       true,
       {0x42, 0x43, 0x43, 0x43, 0x41}},
      {"two-byte escape of two equal bytes met three times",
       Plane(2, {0x41, 0x41, 0x41, 0x41, 0x41, 2}), true, Repeat(0x02, 0x41)},
      {"two-byte escape with low byte 00h",
       Plane(2, {0x00, 0x05, 0x00, 0x00, 0x05, 2, 0x09, 0x05}),
       true,
       {0x00, 0x09, 0x09, 0x05}},
      {"two-byte escape pair as the last two bytes",
       Plane(2, {0xAB, 0xCD, 0x01, 0xAB, 0xCD}),
       false,
       {}},
      {"one-byte escape 00h",
       Plane(2, {0x00, 0x00, 0x01, 0x00, 3, 0x00, 0x02}),
       true,
       {0x01, 0x00, 0x00, 0x00, 0x02}},
      {"two-byte escape run of count 0",
       Plane(2, {0xAB, 0xCD, 0xAB, 0xCD, 0, 0x07, 0x08}),
       true,
       {0x08}},
      {"method above 2 reads as 2", Plane(7, {0xE5, 0x00, 0xE5, 2, 0x61}), true, {0x61, 0x61}},
      {"escape word only", Plane(2, {0xE5, 0x00}), true, {}},
      {"method 2 body shorter than its escape word", Plane(2, {0xE5}), false, {}},
      {"empty body", Plane(0, {}), false, {}},
      {"body size past the source", Bytes{0, 5, 0, 1, 2}, false, {}},
      {"head cut short", Bytes{0, 1}, false, {}},
      {"no bytes at all", Bytes{}, false, {}},
  };
}

TEST(DecodePlaneTest, DecodesEveryMethodAndRefusesBrokenBodies) {
  for (const DecodeCase& c : Cases()) {
    // Fill with a marker so that bytes written outside every second position show up.
    Bytes destination(600, 0xEE);
    // 300 outputs at every second position fill the 600 bytes exactly; the longest case needs 258.
    const PlaneDecode result = DecodePlane(c.plane, destination, 300);
    EXPECT_EQ(result.ok, c.ok) << c.name;
    // What a refused plane has written up to the point of failure is left unchecked.
    if (!c.ok || !result.ok) {
      continue;
    }
    EXPECT_EQ(result.next_offset, c.plane.size()) << c.name;
    // Must stop the test on a mismatch, because the loop below indexes by the expected size.
    ASSERT_EQ(result.bytes_output, c.expected.size()) << c.name;
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(destination[2 * i], c.expected[i]) << c.name << " output byte " << i;
      EXPECT_EQ(destination[2 * i + 1], 0xEE) << c.name << " odd byte " << i << " was written";
    }
    // This is the even position where one more output byte would have landed.
    EXPECT_EQ(destination[2 * c.expected.size()], 0xEE) << c.name << " wrote past its output";
  }
}

TEST(DecodePlaneTest, NextPlaneStartsRightAfterTheBody) {
  // The first plane takes 3 bytes of head and 3 of body, so the second starts at offset 6. Its
  // body 85h 2 stands for the value 5 twice.
  const Bytes source = Concat({Plane(0, {1, 2, 3}), Plane(1, {0x85, 2})});
  Bytes destination(8, 0);
  const PlaneDecode first = DecodePlane(source, destination, 4);
  ASSERT_TRUE(first.ok);
  EXPECT_EQ(first.next_offset, 6u);
  // The second plane writes from position 1, so its bytes fall into the gaps left by the first: 1,
  // 2, 3 at positions 0, 2, 4 and 5, 5 at positions 1 and 3.
  const PlaneDecode second = DecodePlane(std::span(source).subspan(first.next_offset),
                                         std::span(destination).subspan(1), 4);
  ASSERT_TRUE(second.ok);
  EXPECT_EQ(second.bytes_output, 2u);
  EXPECT_EQ(destination, (Bytes{1, 5, 2, 5, 3, 0, 0, 0}));
}

TEST(DecodePlaneTest, RefusesOutputBeyondTheLimit) {
  struct LimitCase {
    const char* name;
    Bytes plane;
  };
  // Each plane decodes to more than 4 bytes. The last one does so only through the single byte
  // that follows a run of exactly 4, so the limit must hold for single bytes as well as for runs.
  const LimitCase cases[] = {
      {"stored", Plane(0, {1, 2, 3, 4, 5})},
      {"high-bit run", Plane(1, {0x81, 5})},
      {"escape run", Plane(2, {0xE5, 0, 0xE5, 255, 1})},
      {"single bytes after a run", Plane(2, {0xE5, 0, 0xE5, 4, 1, 2})},
  };
  for (const LimitCase& c : cases) {
    Bytes destination(8, 0xEE);  // room for exactly 4 outputs
    EXPECT_FALSE(DecodePlane(c.plane, destination, 4).ok) << c.name;
    // The destination span limits the output even when max_output is larger.
    EXPECT_FALSE(DecodePlane(c.plane, std::span(destination).first(7), 100).ok) << c.name;
  }
  // The last output needs no gap after it: 4 outputs use positions 0, 2, 4 and 6, so 7 bytes are
  // enough.
  Bytes destination(7, 0);
  EXPECT_TRUE(DecodePlane(Plane(1, {0x81, 4}), destination, 100).ok)
      << "4 outputs fit in 7 bytes of every second position";
}

}  // namespace
}  // namespace mb
