#include "platform/pc/message_fit.h"

#include <algorithm>

namespace mb {
namespace {

constexpr std::string_view kEllipsis = "...";
// A shortened word keeps at least this much, so that a file name stays recognisable.
constexpr size_t kShortestWord = 16;

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < text.size()) {
    const size_t start = text.find_first_not_of(' ', at);
    if (start == std::string_view::npos) {
      break;
    }
    const size_t end = std::min(text.find(' ', start), text.size());
    words.emplace_back(text.substr(start, end - start));
    at = end;
  }
  return words;
}

// Lines of whole words; a word longer than `width` gets a line of its own.
std::vector<std::string> Wrap(const std::vector<std::string>& words, size_t width) {
  std::vector<std::string> lines;
  for (const std::string& word : words) {
    if (!lines.empty() && lines.back().size() + 1 + word.size() <= width) {
      lines.back() += ' ';
      lines.back() += word;
    } else {
      lines.push_back(word);
    }
  }
  return lines;
}

bool Fits(const std::vector<std::string>& lines, size_t width, size_t max_lines) {
  return lines.size() <= max_lines &&
         std::all_of(lines.begin(), lines.end(),
                     [width](const std::string& line) { return line.size() <= width; });
}

// The word in `keep` characters, its middle replaced by "...": the end of a path names the file,
// so it keeps more of the end than of the start.
std::string Shortened(const std::string& word, size_t keep) {
  if (keep >= word.size() || keep <= kEllipsis.size()) {
    return word;
  }
  const size_t head = (keep - kEllipsis.size()) / 3;
  const size_t tail = keep - kEllipsis.size() - head;
  return word.substr(0, head) + std::string(kEllipsis) + word.substr(word.size() - tail);
}

size_t Length(const std::vector<std::string>& words) {
  size_t length = words.empty() ? 0 : words.size() - 1;
  for (const std::string& word : words) {
    length += word.size();
  }
  return length;
}

// Shortens the longest words until the text would fill no more than `room` columns, or no word
// can give more.
void ShortenLongWords(std::vector<std::string>& words, size_t room, size_t width) {
  for (;;) {
    const size_t length = Length(words);
    bool too_wide = false;
    for (const std::string& word : words) {
      too_wide = too_wide || word.size() > width;
    }
    if (length <= room && !too_wide) {
      return;
    }
    auto longest = std::max_element(
        words.begin(), words.end(),
        [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    const size_t floor = std::min(width, kShortestWord);
    if (longest == words.end() || longest->size() <= floor) {
      return;
    }
    const size_t excess = length > room ? length - room : 0;
    size_t keep = longest->size() > excess ? longest->size() - excess : 0;
    keep = std::min(std::max(keep, floor), width);
    if (keep >= longest->size()) {
      return;
    }
    *longest = Shortened(*longest, keep);
  }
}

// The lines cut to `max_lines`, the last ending in "..." after its last whole word that leaves
// room for it.
std::vector<std::string> LeaveOffTheRest(std::vector<std::string> lines, size_t width,
                                         size_t max_lines) {
  lines.resize(max_lines);
  std::string& last = lines.back();
  while (last.size() + kEllipsis.size() > width) {
    const size_t space = last.rfind(' ');
    if (space == std::string::npos) {
      last = Shortened(last, width > kEllipsis.size() ? width - kEllipsis.size() : 0);
      break;
    }
    last.erase(space);
  }
  last += kEllipsis;
  return lines;
}

// FitMessage, telling whether every word stayed (whole or shortened in its middle).
std::vector<std::string> FitLines(std::string_view text, size_t width, size_t max_lines,
                                  bool& every_word) {
  every_word = true;
  if (width == 0 || max_lines == 0) {
    every_word = text.find_first_not_of(' ') == std::string_view::npos;
    return {};
  }
  // A message that fits keeps its own spacing (a prompt's hint stands apart by three blanks).
  if (text.size() <= width) {
    return {std::string(text)};
  }
  std::vector<std::string> words = Words(text);
  std::vector<std::string> lines = Wrap(words, width);
  if (Fits(lines, width, max_lines)) {
    return lines;
  }
  // Shortened words only where that makes the message fit: otherwise they would cost the
  // reader a name and still leave words off.
  std::vector<std::string> shortened = words;
  ShortenLongWords(shortened, width * max_lines - (max_lines - 1), width);
  std::vector<std::string> shortened_lines = Wrap(shortened, width);
  if (Fits(shortened_lines, width, max_lines)) {
    return shortened_lines;
  }
  for (std::string& line : lines) {
    if (line.size() > width) {
      line = Shortened(line, width);
    }
  }
  if (lines.size() > max_lines) {
    every_word = false;
    return LeaveOffTheRest(lines, width, max_lines);
  }
  return lines;
}

}  // namespace

std::vector<std::string> FitMessage(std::string_view text, size_t width, size_t max_lines) {
  bool every_word = true;
  return FitLines(text, width, max_lines, every_word);
}

std::string FitMessageLine(std::string_view text, size_t width) {
  const std::vector<std::string> lines = FitMessage(text, width, 1);
  return lines.empty() ? std::string() : lines.front();
}

std::string FitMessageLine(std::initializer_list<std::string_view> wordings, size_t width) {
  std::vector<std::string> lines;
  for (const std::string_view wording : wordings) {
    bool every_word = true;
    lines = FitLines(wording, width, 1, every_word);
    if (every_word) {
      break;
    }
  }
  return lines.empty() ? std::string() : lines.front();
}

}  // namespace mb
