#pragma once

#include <string>
#include <string_view>

#include "tools/screen_image.h"

namespace mb {

// Parses one screen source (the text format that `slbtool --help` describes). `file_name` only
// names the source in errors, which read "FILE:LINE: reason". Fails (false) on the first fault.
bool ParseScreenSource(std::string_view text, std::string_view file_name, ScreenImage& screen,
                       std::string& error);

// Writes a screen as a source that ParseScreenSource reads back to the same screen. Fails when
// the screen cannot be written (a palette code outside 1 to 20 has no legend meaning).
bool FormatScreenSource(const ScreenImage& screen, std::string& text, std::string& error);

// A directory name as a source writes it: upper-case letters, digits, '_' and '-' as they are,
// every other byte as %XX, and an empty name as "".
std::string SourceNameText(std::string_view name);

// The character that stands for code 00h in a source: code 00h shows as a blank, like 20h.
inline constexpr char32_t kSourceNulGlyph = U'\u2400';

}  // namespace mb
