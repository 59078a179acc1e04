/*
 * Turns a screen image into source text: header lines, a legend, then the character and attribute
 * planes as rows between bars. CheckScreenImage runs first, because the row loops index both
 * planes by width and height with no further bounds checks. One pass over the attributes writes
 * the legend and fills the table of keys that the attribute rows look up later, so the legend has
 * to come before them.
 */
#include <array>
#include <vector>

#include "platform/pc/cp437.h"
#include "platform/pc/utf8.h"
#include "tools/slb_source.h"
#include "tools/slb_source_words.h"
#include "tools/slb_writer.h"

namespace mb {
namespace {

// Keys tried in order when a decompiled screen needs legend letters.
std::vector<char32_t> LegendKeys() {
  std::vector<char32_t> keys;
  for (char32_t c = U'a'; c <= U'z'; ++c) {
    keys.push_back(c);
  }
  for (char32_t c = U'A'; c <= U'Z'; ++c) {
    keys.push_back(c);
  }
  for (char32_t c = U'0'; c <= U'9'; ++c) {
    keys.push_back(c);
  }
  // Beyond 62 attributes, Latin and Greek letters keep every key a single visible character.
  for (char32_t c = 0x00C0; keys.size() < 256; ++c) {
    // U+00D7 and U+00F7 are the multiplication and division signs, not letters. Filling up to 256
    // keys gives every possible attribute byte one of its own.
    if (c != 0x00D7 && c != 0x00F7) {
      keys.push_back(c);
    }
  }
  return keys;
}

}  // namespace

std::string SourceNameText(std::string_view name) {
  if (name.empty()) {
    return "\"\"";
  }
  std::string text;
  for (const char c : name) {
    if (IsPlainNameChar(c)) {
      text.push_back(c);
    } else {
      // The percent sign is not a plain character, so it is escaped too: "A%" becomes "A%25".
      text += "%" + HexText(static_cast<uint8_t>(c));
    }
  }
  return text;
}

bool FormatScreenSource(const ScreenImage& screen, std::string& text, std::string& error) {
  std::string why;
  if (!CheckScreenImage(screen, why)) {
    // The caller's text is still untouched here; it is first assigned after the check passes.
    error = why;
    return false;
  }
  text = "screen " + SourceNameText(screen.name) + "\n";
  text += "at " + std::to_string(screen.row) + " " + std::to_string(screen.col) + "\n";
  text += "size " + std::to_string(screen.width) + " " + std::to_string(screen.height) + "\n";
  if (screen.has_palette) {
    text += "palette";
    for (uint8_t entry : screen.palette) {
      text += " " + HexText(entry);
    }
    text += "\n";
  }
  // Keys in order of first appearance, so the legend reads top-down like the picture.
  static const std::vector<char32_t> kKeys = LegendKeys();
  // Maps an attribute byte to its index in kKeys, with -1 for not seen yet. Attributes 07 07 1F
  // give 07 the key a and 1F the key b.
  std::array<int, 256> key_of{};
  key_of.fill(-1);
  int next_key = 0;
  for (uint8_t a : screen.attrs) {
    if (key_of[a] < 0) {
      key_of[a] = next_key++;
      text +=
          "legend " + EncodeUtf8(kKeys[static_cast<size_t>(key_of[a])]) + " " + HexText(a) + "\n";
    }
  }
  const auto width = static_cast<size_t>(screen.width);
  text += "chars\n";
  for (size_t r = 0; r < static_cast<size_t>(screen.height); ++r) {
    text += "|";
    for (size_t c = 0; c < width; ++c) {
      uint8_t code = screen.chars[r * width + c];
      text += EncodeUtf8(code == 0 ? kSourceNulGlyph : Cp437Glyph(code));
    }
    text += "|\n";
  }
  text += "attrs\n";
  for (size_t r = 0; r < static_cast<size_t>(screen.height); ++r) {
    text += "|";
    for (size_t c = 0; c < width; ++c) {
      text += EncodeUtf8(kKeys[static_cast<size_t>(key_of[screen.attrs[r * width + c]])]);
    }
    text += "|\n";
  }
  return true;
}

}  // namespace mb
