#include "tools/slb_plane_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace mb {
namespace {

// A plane's bytes as a library stores them: method, 16-bit body size, body.
std::vector<uint8_t> Plane(uint8_t method, const std::vector<uint8_t>& body) {
  // Sized whole first: GCC 12 at -O2 takes an insert after a three-byte list for an overflow.
  std::vector<uint8_t> bytes(3 + body.size());
  bytes[0] = method;
  bytes[1] = static_cast<uint8_t>(body.size() & 0xFF);
  bytes[2] = static_cast<uint8_t>(body.size() >> 8);
  std::copy(body.begin(), body.end(), bytes.begin() + 3);
  return bytes;
}

TEST(PlaneDecodesBack, RefusesAPlaneThatDoesNotDecodeToItsSource) {
  // The source: a lone 01h, then a run of 20 x 03h, then 02h.
  std::vector<uint8_t> source = {0x01};
  source.insert(source.end(), 20, 0x03);
  source.push_back(0x02);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool want_ok;
    const char* reason;  // a part of the error when refused
  };
  const std::vector<Case> cases = {
      {"pair escape 02h 01h", Plane(2, {0x02, 0x01, 0x01, 0x02, 0x01, 20, 0x03, 0x02}), true, ""},
      {"one-byte escape 00h", Plane(2, {0x00, 0x00, 0x01, 0x00, 20, 0x03, 0x02}), true, ""},
      // An escape of equal bytes reads the lone 01h and the run's first byte as the escape.
      {"pair escape 01h 01h", Plane(2, {0x01, 0x01, 0x01, 0x01, 0x01, 20, 0x03, 0x02}), false,
       "decodes to 3 bytes instead of 22"},
      {"a run one byte short", Plane(2, {0x00, 0x00, 0x01, 0x00, 19, 0x03, 0x02}), false,
       "decodes to 21 bytes instead of 22"},
      {"a wrong value", Plane(2, {0x00, 0x00, 0x01, 0x00, 20, 0x04, 0x02}), false,
       "other bytes than it was made from, first at byte 1"},
      {"a body past its end", {2, 7, 0, 0x00, 0x00, 0x01}, false, "refused by the decoder"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(PlaneDecodesBack(c.bytes, source, "character", error), c.want_ok) << c.name;
    if (!c.want_ok) {
      EXPECT_NE(error.find("character plane (method 2)"), std::string::npos)
          << c.name << ": " << error;
      EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
  }
}

}  // namespace
}  // namespace mb
