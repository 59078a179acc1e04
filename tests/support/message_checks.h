#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "platform/pc/console.h"

namespace mb::test {

// The text of one console row, trailing blanks dropped.
inline std::string RowText(int row) {
  std::string text;
  for (int col = 1; col <= ConsoleCols(); ++col) {
    text += static_cast<char>(CellCharacter(row, col));
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// True when every word `shown` holds is a word of `message`, or one shortened with "...":
// a message was fitted to its line, not cut mid-word.
inline bool ShowsWholeWords(const std::string& shown, const std::string& message) {
  std::istringstream shown_words(shown);
  std::vector<std::string> words;
  std::istringstream message_words(message);
  for (std::string word; message_words >> word;) {
    words.push_back(word);
  }
  for (std::string word; shown_words >> word;) {
    if (word.find("...") != std::string::npos) {
      continue;
    }
    bool found = false;
    for (const std::string& w : words) {
      found = found || w == word;
    }
    if (!found) {
      return false;
    }
  }
  return true;
}

}  // namespace mb::test
