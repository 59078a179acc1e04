#include "platform/pc/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/pc/utf8.h"

namespace mb {
namespace {

TEST(Cp437Test, NoCodeShowsAsAControlCharacter) {
  for (int code = 0; code < 256; ++code) {
    const char32_t glyph = Cp437Glyph(static_cast<uint8_t>(code));
    EXPECT_GE(glyph, U' ') << "code " << code;
    EXPECT_FALSE(glyph >= 0x7F && glyph <= 0x9F) << "code " << code;
    EXPECT_FALSE(glyph >= 0xD800 && glyph <= 0xDFFF) << "code " << code;
  }
}

TEST(Cp437Test, GlyphsOfTheCodesThePcShowsSpecially) {
  struct Case {
    uint8_t code;
    char32_t glyph;
  };
  const Case cases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x07, U'\u2022'}, {0x0D, U'\u266A'}, {0x1B, U'\u2190'},
      {0x20, U' '},      {0x41, U'A'},      {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x82, U'\u00E9'},
      {0x9C, U'\u00A3'}, {0xB1, U'\u2592'}, {0xB3, U'\u2502'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'},
      {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xF8, U'\u00B0'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437Glyph(c.code), c.glyph) << "code " << int{c.code};
  }
}

// Apart from 0x00, which shares the blank with 0x20, every code has a glyph of its own that leads
// back to it.
TEST(Cp437Test, EveryGlyphLeadsBackToItsCode) {
  std::set<char32_t> glyphs;
  for (int code = 1; code < 256; ++code) {
    const char32_t glyph = Cp437Glyph(static_cast<uint8_t>(code));
    glyphs.insert(glyph);
    const std::optional<uint8_t> back = Cp437FromUnicode(glyph);
    ASSERT_TRUE(back.has_value()) << "code " << code;
    EXPECT_EQ(*back, code) << "code " << code;
  }
  EXPECT_EQ(glyphs.size(), 255u);
  EXPECT_EQ(Cp437FromUnicode(Cp437Glyph(0x00)), 0x20);
}

TEST(Cp437Test, CharactersOutsideTheCodePageHaveNoCode) {
  for (char32_t glyph : {U'\0', U'\r', U'\x1B', U'\x7F', U'\u0080', U'\u20AC', U'\u00C0',
                         U'\U0001F600', U'\uFFFD'}) {
    EXPECT_FALSE(Cp437FromUnicode(glyph).has_value()) << "U+" << std::hex << uint32_t{glyph};
  }
}

// What the terminal and the CSV report send must decode back to the glyph, one code point each.
TEST(Cp437Test, EveryGlyphIsSentAsItsUtf8) {
  for (int code = 0; code < 256; ++code) {
    const std::string_view bytes = Cp437GlyphUtf8(static_cast<uint8_t>(code));
    std::vector<char32_t> decoded;
    size_t bad_at = 0;
    ASSERT_TRUE(DecodeUtf8(bytes, decoded, bad_at)) << "code " << code;
    ASSERT_EQ(decoded.size(), 1u) << "code " << code;
    EXPECT_EQ(decoded[0], Cp437Glyph(static_cast<uint8_t>(code))) << "code " << code;
  }
  EXPECT_EQ(Cp437GlyphUtf8(0xB1), "\xE2\x96\x92");  // the fill character, U+2592
}

TEST(Cp437ToUtf8Test, ConvertsEveryByteByItsGlyph) {
  struct Case {
    std::string cp437;
    std::string want;
  };
  const Case cases[] = {
      {"Ren\x82", "Ren\xC3\xA9"},                // e acute, two bytes
      {"\x01", "\xE2\x98\xBA"},                  // a control byte shows as its face glyph
      {"\xC9\xCD", "\xE2\x95\x94\xE2\x95\x90"},  // box drawing, three bytes each
      {std::string(1, '\0'), " "},
      {"plain", "plain"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUtf8(c.cp437), c.want) << "bytes [" << c.cp437 << "]";
  }
}

}  // namespace
}  // namespace mb
