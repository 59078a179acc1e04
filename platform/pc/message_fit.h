#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace mb {

// Fits a message (CP437, one byte a column) to lines of `width` columns, at most `max_lines` of
// them, so that its reason stays readable: lines break between words, never inside one; when
// the words do not fit, the longest ones (file names, paths) are shortened in the middle with
// "..." first, keeping their ends; only when that is not enough are the last words left off,
// the last line ending in "...". Every line is at most `width` long.
std::vector<std::string> FitMessage(std::string_view text, size_t width, size_t max_lines);

// FitMessage on one line.
std::string FitMessageLine(std::string_view text, size_t width);

// The first of `wordings` (the fullest first) that fits one line with every word kept, whole or
// shortened in its middle, so that a short form of a message wins over losing its reason; the
// last one, fitted, when none does.
std::string FitMessageLine(std::initializer_list<std::string_view> wordings, size_t width);

}  // namespace mb
