#include "platform/pc/message_fit.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace mb {
namespace {

std::vector<std::string> WordsOf(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) {
    words.push_back(word);
  }
  return words;
}

// True when every word shown is a word of the message, or one shortened with "..." whose ends
// are the ends of a word of the message: nothing is cut mid-word without saying so.
bool NoWordCut(const std::vector<std::string>& lines, const std::string& message) {
  const std::vector<std::string> words = WordsOf(message);
  for (const std::string& line : lines) {
    for (const std::string& shown : WordsOf(line)) {
      bool whole = false;
      for (const std::string& word : words) {
        const size_t dots = shown.find("...");
        whole =
            whole || shown == word ||
            (dots != std::string::npos && dots > 0 && word.size() > shown.size() &&
             word.starts_with(shown.substr(0, dots)) && word.ends_with(shown.substr(dots + 3))) ||
            (shown == "..." ||
             (shown.ends_with("...") && word == shown.substr(0, shown.size() - 3)));
      }
      if (!whole) {
        return false;
      }
    }
  }
  return true;
}

TEST(FitMessageTest, KeepsTheReasonAndNeverCutsAWord) {
  const std::string long_path =
      "\"/home/teacher/classes/2026-27/7B-mathematics-and-further-mathematics/records/"
      "kowalski_lukasz.scr\":";
  struct Case {
    const char* what;
    std::string text;
    size_t width;
    size_t lines;
    std::vector<std::string> want;  // empty: only the checks below
    std::string kept;               // must show whole
  };
  const Case cases[] = {
      {"a message that fits is left as it is", "Added ann.", 80, 1, {"Added ann."}, ""},
      {"exactly the width", std::string(80, 'x'), 80, 1, {std::string(80, 'x')}, ""},
      {"a long path is shortened in its middle, the reason kept",
       "Not saved: cannot create " + long_path + " No such file or directory",
       79,
       1,
       {},
       "No such file or directory"},
      {"two lines where there is room",
       "The record changed on disk since it was loaded: S saves "
       "over it, Q keeps it; and more words to make it longer",
       40,
       3,
       {"The record changed on disk since it was", "loaded: S saves over it, Q keeps it; and",
        "more words to make it longer"},
       ""},
      {"words left off at the end with dots when nothing else helps",
       "one two three four five six seven eight nine ten",
       20,
       1,
       {"one two three..."},
       ""},
      {"a single word longer than the line", std::string(100, 'a'), 30, 1, {}, ""},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> got = FitMessage(c.text, c.width, c.lines);
    if (!c.want.empty()) {
      EXPECT_EQ(got, c.want) << c.what;
    }
    EXPECT_LE(got.size(), c.lines) << c.what;
    std::string all;
    for (const std::string& line : got) {
      EXPECT_LE(line.size(), c.width) << c.what << ": " << line;
      all += line + " ";
    }
    EXPECT_TRUE(NoWordCut(got, c.text)) << c.what << ": " << all;
    if (!c.kept.empty()) {
      EXPECT_NE(all.find(c.kept), std::string::npos) << c.what << ": " << all;
    }
  }
  EXPECT_EQ(FitMessageLine("Added ann.", 80), "Added ann.");
}

}  // namespace
}  // namespace mb
