/*
 * Checks how messages are made to fit the message line: wrapped over the lines allowed, shortened
 * inside a long word such as a path, or ended early with dots. FitMessage takes one text and a
 * number of lines, while FitMessageLine gives a single line and can choose among wordings, the
 * preferred one first. Cases without an exact expected text rely on the width limit, on a part
 * that must show whole, and on NoWordCut.
 */
#include "platform/pc/message_fit.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace mb {
namespace {

// Splits at white space only, so a quoted path with its colon is one word as long as it holds no
// blanks.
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
        // The test against npos has to come before the substr calls that use dots. At least one
        // character must precede the dots and the word must be longer than what is shown, so
        // abc...abc does not pass for abc.
        const size_t dots = shown.find("...");
        // One matching word of the message is enough. Dots alone, or a whole word followed by dots
        // as in three..., also pass, as the mark of words left off.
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
  // Wrapping goes by whole words: the first line ends at column 39, and loaded: would take it to
  // 47, past 40. With a width of 20, one two three four... would need 21 columns, so four is left
  // off too.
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
      // Joined with blanks, so that a kept phrase is found even if it runs over two lines.
      all += line + " ";
    }
    EXPECT_TRUE(NoWordCut(got, c.text)) << c.what << ": " << all;
    if (!c.kept.empty()) {
      EXPECT_NE(all.find(c.kept), std::string::npos) << c.what << ": " << all;
    }
  }
  EXPECT_EQ(FitMessageLine("Added ann.", 80), "Added ann.");
}

// A share that went away gives long reasons: each wording below is tried at 80 columns (79 after
// the message line's blank); the first that keeps every word wins, else the last is fitted.
TEST(FitMessageTest, TheFirstWordingThatKeepsEveryWordWins) {
  const std::string path =
      "\"/home/teacher/classes/2026-27/7B-mathematics-and-further-mathematics/records/"
      "abcdefghijklmnopqrst.scr\":";
  struct Case {
    const char* what;
    std::string full;
    std::string brief;
    size_t width;
    std::string want;  // empty: the checks below only
    std::string kept;
  };
  // The second case takes 81 columns in full and 70 in brief, so at 79 the brief wording wins. In
  // the third, the brief wording leaves 79 - 24 - 36 = 19 columns for the path, just what
  // "/hom...pqrst.scr": fills; the 11 columns of the longer opening would leave only 8.
  const Case cases[] = {
      {"the full wording fits", "Not saved: cannot open record file \"ann.scr\": Stale file handle",
       "cannot open record file \"ann.scr\": Stale file handle", 79,
       "Not saved: cannot open record file \"ann.scr\": Stale file handle", ""},
      {"the full wording would leave the reason's end off",
       "Not saved: cannot open record file \"ann.scr\": Transport endpoint is not connected",
       "cannot open record file \"ann.scr\": Transport endpoint is not connected", 79,
       "cannot open record file \"ann.scr\": Transport endpoint is not connected", ""},
      {"a long path shortened in its middle, the reason whole",
       "Not saved: cannot save record file " + path + " Transport endpoint is not connected",
       "cannot save record file " + path + " Transport endpoint is not connected", 79, "",
       "cannot save record file \"/hom...pqrst.scr\": Transport"},
      {"at 80 columns", "Not saved: cannot save record file " + path + " Input/output error",
       "cannot save record file " + path + " Input/output error", 80, "", "Input/output error"},
  };
  for (const Case& c : cases) {
    const std::string got = FitMessageLine({c.full, c.brief}, c.width);
    if (!c.want.empty()) {
      EXPECT_EQ(got, c.want) << c.what;
    }
    EXPECT_LE(got.size(), c.width) << c.what;
    // The full wording serves for both, since each word of the brief one is also in it.
    EXPECT_TRUE(NoWordCut({got}, c.full)) << c.what << ": " << got;
    EXPECT_TRUE(got.ends_with("connected") || got.ends_with("handle") || got.ends_with("error"))
        << c.what << ": the reason ends the line whole: " << got;
    if (!c.kept.empty()) {
      EXPECT_NE(got.find(c.kept), std::string::npos) << c.what << ": " << got;
    }
  }
  EXPECT_EQ(FitMessageLine({"one two three four", "one two"}, 10), "one two")
      << "the brief wording when the full one must leave words off";
  // Both wordings are too long here, at 18 and 13 columns; one two with its dots takes exactly 10.
  EXPECT_EQ(FitMessageLine({"one two three four", "one two three"}, 10), "one two...")
      << "the last wording, fitted, when none keeps every word";
}

}  // namespace
}  // namespace mb
