/*
 * Turns file-name bytes into text fit to show and marks cells a spreadsheet would read as
 * formulas. FileNameText walks the bytes, letting SequenceAt find the next valid sequence and
 * Steers decide whether its code point is spelled out. CsvText stands apart and looks only at the
 * first character.
 */
#include "reports/file_name_text.h"

#include <cstdint>

#include "platform/pc/utf8.h"

namespace mb {
namespace {

// The length of the valid UTF-8 sequence at `at` and its code point; 0 when there is none.
size_t SequenceAt(std::string_view bytes, size_t at, char32_t& point) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  const uint8_t lead = byte(at);
  size_t length = 0;
  char32_t min = 0;
  if (lead < 0x80) {
    point = lead;
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    point = lead & 0x1F;
    // The smallest code point that needs this length; a smaller one is an overlong form and
    // refused. C0 AF decodes to 0x2F, below 0x80, so the result is 0.
    min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    point = lead & 0x0F;
    min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    point = lead & 0x07;
    min = 0x10000;
  } else {
    return 0;
  }
  if (at + length > bytes.size()) {
    return 0;
  }
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) {
      return 0;
    }
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    point = (point << 6) | (byte(at + i) & 0x3F);
  }
  const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
  return point < min || point > 0x10FFFF || surrogate ? 0 : length;
}

// Code points that steer rather than show: C0 and C1 controls, DEL, and the marks, embeddings,
// overrides and isolates of bidirectional text.
bool Steers(char32_t point) {
  return point < 0x20 || (point >= 0x7F && point <= 0x9F) || point == 0x061C || point == 0x200E ||
         point == 0x200F || (point >= 0x202A && point <= 0x202E) ||
         (point >= 0x2066 && point <= 0x2069);
}

}  // namespace

std::string FileNameText(std::string_view bytes) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) {
    char32_t point = 0;
    const size_t length = SequenceAt(bytes, at, point);
    if (length == 0) {
      const auto byte = static_cast<uint8_t>(bytes[at]);
      text += "\\x";
      text += kHex[byte >> 4];
      text += kHex[byte & 0xF];
      // Only one byte is passed over, so a valid character right after a broken lead survives: C3
      // 41 becomes \xC3A.
      ++at;
      continue;
    }
    if (Steers(point)) {
      text += "<" + UnicodeName(point) + ">";
    } else {
      text.append(bytes.substr(at, length));
    }
    at += length;
  }
  return text;
}

std::string CsvText(std::string_view text) {
  constexpr std::string_view kFormulaStarts = "=+-@\t\r";
  if (!text.empty() && kFormulaStarts.find(text.front()) != std::string_view::npos) {
    return "'" + std::string(text);
  }
  return std::string(text);
}

}  // namespace mb
