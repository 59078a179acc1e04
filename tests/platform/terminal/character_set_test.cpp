/*
 * Checks which character set the program picks from facts about the user's locale, and what it
 * tells the user. Each row feeds made-up facts to ChooseCharacterSet, so no locale has to be
 * installed on the machine. In these rows the result is silent use of the user's locale, C.UTF-8
 * with a note, or a refusal. A second test covers how UTF-8 is recognised in a locale name.
 */
#include "platform/terminal/character_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mb {
namespace {

// Every line a message puts on the terminal, after the program's name, fits in 80 columns.
void ExpectLinesFit(const std::string& text, const char* what) {
  // The prefix takes 10 columns, so a line may hold 70 characters. With no newline left, find
  // gives npos and min turns it into the text's length, which makes this the last round. An empty
  // text is one empty line and passes.
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    EXPECT_LE(std::string("markbook: ").size() + end - start, 80u) << what << ": " << text;
    start = end + 1;
  }
}

TEST(CharacterSetTest, TheUsersUtf8LocaleServesAndOtherwiseCUtf8WithANoteOrARefusal) {
  // The facts are the deciding variable with its value, then whether that locale is installed,
  // whether it is UTF-8, and whether C.UTF-8 is there.
  struct Case {
    const char* what;
    LocaleFacts facts;
    bool use_c_utf8;
    std::vector<std::string> note;     // words the note holds; empty: no note
    std::vector<std::string> refusal;  // words the refusal holds; empty: no refusal
  };
  const Case cases[] = {
      {"an installed UTF-8 locale", {{"LANG", "de_DE.UTF-8"}, true, true, true}, false, {}, {}},
      {"a UTF-8 locale not installed, C.UTF-8 there",
       {{"LANG", "fr_FR.UTF-8"}, false, false, true},
       true,
       {"LANG=fr_FR.UTF-8 is not installed", "uses C.UTF-8", "dpkg-reconfigure locales",
        "/etc/locale.gen", "locale-gen"},
       {}},
      {"a UTF-8 locale not installed, no C.UTF-8",
       {{"LC_ALL", "en_US.utf8"}, false, false, false},
       false,
       {},
       {"LC_ALL=en_US.utf8 is not installed", "dpkg-reconfigure locales", "locale-gen"}},
      {"a locale not installed but in use by LC_ALL: the note still says which",
       {{"LC_ALL", "de_DE.UTF-8"}, false, false, true},
       true,
       {"LC_ALL=de_DE.UTF-8 is not installed"},
       {}},
      {"LANG=C", {{"LANG", "C"}, true, false, true}, true, {"LANG=C is not UTF-8", "C.UTF-8"}, {}},
      {"no locale set", {{}, true, false, true}, true, {"no locale is set", "C.UTF-8"}, {}},
      {"a locale neither installed nor UTF-8",
       {{"LC_CTYPE", "xx_YY"}, false, false, true},
       true,
       {"LC_CTYPE=xx_YY is not installed:\nthe screen uses C.UTF-8."},
       {}},
      {"not UTF-8 and no C.UTF-8",
       {{"LANG", "C"}, true, false, false},
       false,
       {},
       {"LANG=C is not UTF-8", "Set LANG to a UTF-8 locale"}},
  };
  for (const Case& c : cases) {
    const CharacterSetChoice choice = ChooseCharacterSet(c.facts);
    EXPECT_EQ(choice.use_c_utf8, c.use_c_utf8) << c.what;
    // Emptiness is compared on its own because the loops below check nothing when a row lists no
    // words, and would let an unexpected message through.
    EXPECT_EQ(choice.note.empty(), c.note.empty()) << c.what << ": " << choice.note;
    EXPECT_EQ(choice.refusal.empty(), c.refusal.empty()) << c.what << ": " << choice.refusal;
    for (const std::string& words : c.note) {
      EXPECT_NE(choice.note.find(words), std::string::npos) << c.what << ": " << choice.note;
    }
    for (const std::string& words : c.refusal) {
      EXPECT_NE(choice.refusal.find(words), std::string::npos) << c.what << ": " << choice.refusal;
    }
    // The character set of a missing locale was never seen, so the message may only say that it is
    // not installed. Joining note and refusal covers both ways it can be told.
    if (!c.facts.installed) {
      EXPECT_EQ((choice.note + choice.refusal).find("not UTF-8"), std::string::npos)
          << c.what << ": a locale that is missing is not called \"not UTF-8\"";
    }
    ExpectLinesFit(choice.note, c.what);
    ExpectLinesFit(choice.refusal, c.what);
  }
}

TEST(CharacterSetTest, NamesUtf8InEitherSpelling) {
  // Letter case and the hyphen do not matter, and a modifier such as "@euro" may follow.
  for (const char* name : {"en_US.UTF-8", "de_DE.utf8", "C.UTF-8", "fr_FR.Utf-8@euro"}) {
    EXPECT_TRUE(NamesUtf8(name)) << name;
  }
  // A name without a character set, like "en_US", does not count as UTF-8, nor does an empty one.
  for (const char* name : {"C", "POSIX", "de_DE.ISO-8859-1", "", "en_US"}) {
    EXPECT_FALSE(NamesUtf8(name)) << name;
  }
}

}  // namespace
}  // namespace mb
