#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mb {

// The look every roster screen shares, so that each reads as part of the one program.
inline constexpr int kTextColour = 15;  // white on blue
inline constexpr int kBackColour = 1;
inline constexpr int kHeadColour = 14;    // yellow heads
inline constexpr int kMarkedColour = 14;  // marked students in yellow, as file managers show them
inline constexpr int kBarText = 0;        // the selection and the status line: black on grey
inline constexpr int kBarBack = 7;

// CP437 box drawing.
inline constexpr char kDoubleTopLeft = '\xC9';
inline constexpr char kDoubleTopRight = '\xBB';
inline constexpr char kDoubleBottomLeft = '\xC8';
inline constexpr char kDoubleBottomRight = '\xBC';
inline constexpr char kDoubleHorizontal = '\xCD';
inline constexpr char kDoubleVertical = '\xBA';
inline constexpr char kTeeLeft = '\xC7';
inline constexpr char kTeeRight = '\xB6';
inline constexpr char kSingleHorizontal = '\xC4';

// A name from the file system may hold bytes of another encoding; the screens show only plain
// ASCII of it, anything else as "?".
inline std::string AsciiOnly(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || code >= 0x7F) {
      c = '?';
    }
  }
  return out;
}

// `text` cut or padded with blanks to exactly `width` characters.
inline std::string Fit(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}
inline std::string Fit(std::string_view text, int width) {
  return Fit(text, static_cast<size_t>(width));
}

// One line of a frame `width` wide: `left`, then `fill`, then `right`.
inline std::string FrameLine(int width, char left, char fill, char right) {
  std::string line(static_cast<size_t>(width), fill);
  line.front() = left;
  line.back() = right;
  return line;
}

}  // namespace mb
