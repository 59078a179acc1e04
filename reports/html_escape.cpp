#include "reports/html_escape.h"

#include <cstdint>

#include "platform/pc/cp437.h"

namespace mb {
namespace {

// The character reference of a character HTML gives a meaning; empty for every other one.
std::string_view Reference(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\'':
      return "&#39;";
    default:
      return {};
  }
}

void AppendEscaped(std::string_view utf8, std::string& out) {
  for (const char c : utf8) {
    const std::string_view reference = Reference(c);
    if (reference.empty()) {
      out += c;
    } else {
      out += reference;
    }
  }
}

}  // namespace

std::string EscapeHtml(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  AppendEscaped(utf8, out);
  return out;
}

void AppendCp437Html(std::string_view cp437, std::string& out) {
  for (const char c : cp437) {
    // Every CP437 glyph of a markup character is that same ASCII character.
    AppendEscaped(Cp437GlyphUtf8(static_cast<uint8_t>(c)), out);
  }
}

std::string Cp437ToHtml(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  AppendCp437Html(cp437, out);
  return out;
}

}  // namespace mb
