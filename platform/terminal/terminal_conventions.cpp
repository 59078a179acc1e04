/*
 * Turns environment settings into a TerminalConventions, and splits capability strings at their
 * padding marks. The parsers take plain C strings, so ReadTerminalConventions is the one place
 * here that touches the environment; unusable values fall back to a default instead of raising an
 * error. SplitPadding stands apart from that: it walks a string mark by mark and lets PaddingMs
 * judge each mark's body.
 */
#include "platform/terminal/terminal_conventions.h"

#include <strings.h>

#include <cctype>
#include <charconv>
#include <cstdlib>

#include "platform/system/environment.h"

namespace mb {

bool NoColourAsked(const char* no_color) {
  return no_color != nullptr && *no_color != '\0';
}

int EscapeWaitFromEnvironment(const char* escdelay, int default_ms) {
  if (escdelay == nullptr || *escdelay == '\0') {
    return default_ms;
  }
  const std::string_view text(escdelay);
  // from_chars alone would accept a minus sign, so "-5" has to be turned away here.
  for (const char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) {
      return default_ms;
    }
  }
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A value above the limit is refused, not clamped: "20000" gives `default_ms`, as does a digit
  // string too long for a long.
  if (error != std::errc() || end != text.data() + text.size() || value > kLongestEscapeWaitMs) {
    return default_ms;
  }
  return static_cast<int>(value);
}

BellStyle BellStyleFromEnvironment(const char* value) {
  if (value == nullptr) {
    return BellStyle::kAudible;
  }
  if (strcasecmp(value, "visible") == 0) {
    return BellStyle::kVisible;
  }
  if (strcasecmp(value, "both") == 0) {
    return BellStyle::kBoth;
  }
  return BellStyle::kAudible;
}

TerminalConventions ReadTerminalConventions() {
  TerminalConventions conventions;
  const auto variable = [](const char* name) {
    return ReadEnvironmentVariable(name).value_or(std::string());
  };
  const std::string no_colour = variable("NO_COLOR");
  const std::string escape_delay = variable("ESCDELAY");
  const std::string bell = variable("MARKBOOK_BELL");
  // The pointers lead into the local strings above, which must outlive the three calls below. An
  // empty variable is passed on as an unset one.
  const auto c_text = [](const std::string& text) { return text.empty() ? nullptr : text.c_str(); };
  conventions.monochrome = NoColourAsked(c_text(no_colour));
  conventions.escape_wait_ms = EscapeWaitFromEnvironment(c_text(escape_delay), kEscapeWaitMs);
  conventions.bell_style = BellStyleFromEnvironment(c_text(bell));
  return conventions;
}

namespace {

// The milliseconds of a padding mark's body ("100/", "5*", "2.5"), rounded up; -1 when the body
// is not a padding mark.
int PaddingMs(std::string_view body) {
  while (!body.empty() && (body.back() == '/' || body.back() == '*')) {
    body.remove_suffix(1);
  }
  const size_t point = body.find('.');
  const std::string_view whole = body.substr(0, point);
  const std::string_view tenths = point == std::string_view::npos ? "" : body.substr(point + 1);
  if (whole.empty() && tenths.empty()) {
    return -1;
  }
  int ms = 0;
  for (const char c : whole) {
    // Testing `ms` before it is multiplied keeps it at 1000009 or less, so the int cannot
    // overflow.
    if (std::isdigit(static_cast<unsigned char>(c)) == 0 || ms > 100000) {
      return -1;
    }
    ms = ms * 10 + (c - '0');
  }
  for (const char c : tenths) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) {
      return -1;
    }
  }
  // Any non-zero digit after the point adds one whole millisecond: "2.5" gives 3, while "2.0"
  // stays 2.
  const bool fraction = tenths.find_first_not_of('0') != std::string_view::npos;
  return fraction ? ms + 1 : ms;
}

}  // namespace

// Each valid mark closes the current piece and opens a new one: "a$<5>b" becomes "a" with a pause
// of 5, then "b" with none. A malformed mark stays as text, so "a$<x>b" comes back as a single
// piece.
std::vector<PaddedPiece> SplitPadding(std::string_view capability) {
  std::vector<PaddedPiece> pieces(1);
  size_t at = 0;
  while (at < capability.size()) {
    const size_t mark = capability.find("$<", at);
    const size_t close = mark == std::string_view::npos ? mark : capability.find('>', mark);
    const int ms = close == std::string_view::npos
                       ? -1
                       : PaddingMs(capability.substr(mark + 2, close - mark - 2));
    if (ms < 0) {
      // No padding mark (or not a well-formed one) from here on: the rest is text.
      const size_t end = mark == std::string_view::npos ? capability.size() : mark + 2;
      // Stepping just past the "$<" guarantees progress and still lets a valid mark further on be
      // found.
      pieces.back().text.append(capability.substr(at, end - at));
      at = end;
      continue;
    }
    pieces.back().text.append(capability.substr(at, mark - at));
    pieces.back().pause_ms += ms;
    pieces.emplace_back();
    at = close + 1;
  }
  // A string that ends in a mark leaves an empty last piece, which is dropped; the first piece
  // always stays.
  if (pieces.size() > 1 && pieces.back().text.empty() && pieces.back().pause_ms == 0) {
    pieces.pop_back();
  }
  return pieces;
}

}  // namespace mb
