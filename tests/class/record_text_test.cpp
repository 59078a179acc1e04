/*
 * Checks how UTF-8 names become the CP437 text a record holds, and how the replaced characters are
 * reported. ToRecordText gives either the converted text with a list of changes, or a refusal with
 * the character that has no near letter. DescribeChanges and ChangesInWords then put the same list
 * into a short and a spoken form.
 */
#include "class/record_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mb {
namespace {

// Names as teachers type or import them, and what a record (CP437) holds of each.
TEST(RecordTextTest, KeepsCP437LettersAndGivesTheNearestForTheOthers) {
  // Some literals below are split, or spell a letter as an escape, because \x takes in every hex
  // digit after it: the "e" of "Strasse" would otherwise join the \x9F before it.
  struct Case {
    const char* what;
    std::string utf8;
    bool ok;
    std::string cp437;    // when ok
    std::string changes;  // DescribeChanges, or the refused character when not ok
  };
  // Empty changes with ok set mean that nothing was lost: the e and the combining accent of "Rene"
  // compose to one letter, which CP437 holds as \x82. A replaced letter is listed even when the
  // result reads well.
  const Case cases[] = {
      {"plain ASCII", "Lee, Ann", true, "Lee, Ann", ""},
      {"letters CP437 has stay as they are",
       "M\xC3\xBCller, \xC3\x89mile, Stra\xC3\x9F"
       "e",
       true,
       "M\x81ller, \x90mile, Stra\xE1"
       "e",
       ""},
      {"L with stroke", "Kowalski, \xC5\x81ukasz", true, "Kowalski, Lukasz", "\xC5\x81 as L"},
      {"Vietnamese: two accents on one letter", "Nguy\xE1\xBB\x85n V\xC4\x83n", true, "Nguyen Van",
       "\xE1\xBB\x85 as e, \xC4\x83 as a"},
      {"capital I acute, which CP437 lacks, though it has the small one",
       "GARC\xC3\x8D"
       "A",
       true, "GARCIA", "\xC3\x8D as I"},
      {"an accent typed apart is composed first", "Rene\xCC\x81", true, "Ren\x82", ""},
      {"a ligature before a small letter", "\xC5\x92uvre", true, "Oeuvre", "\xC5\x92 as Oe"},
      {"a ligature in capitals", "\xC5\x92UVRE", true, "OEUVRE", "\xC5\x92 as OE"},
      {"the typographic apostrophe",
       "O\xE2\x80\x99"
       "Brien",
       true, "O'Brien", "\xE2\x80\x99 as '"},
      {"one change named once", "\xC5\x81\x61\xC5\x82", true, "Lal",
       "\xC5\x81 as L, \xC5\x82 as l"},
      {"Romanian comma below", "\xC8\x98tefan", true, "Stefan", "\xC8\x98 as S"},
      {"letters Unicode does not decompose", "\xC3\x98ster \xC3\x9E\x6Fr \xC4\x90\x75r", true,
       "Oster Thor Dur", "\xC3\x98 as O, \xC3\x9E as Th, \xC4\x90 as D"},
      {"a ligature, a full-width letter and a dash", "\xEF\xAC\x81n \xEF\xBC\xA1 \xE2\x80\x93",
       true, "fin A -", "\xEF\xAC\x81 as fi, \xEF\xBC\xA1 as A, \xE2\x80\x93 as -"},
      {"Cyrillic has no near letter", "\xD0\x96\x61n", false, "", "\xD0\x96"},
      {"an emoji", "Ann \xF0\x9F\x98\x80", false, "", "\xF0\x9F\x98\x80"},
      {"a control character", "Ann\tLee", false, "", "\t"},
  };
  for (const Case& c : cases) {
    const RecordText text = ToRecordText(c.utf8);
    EXPECT_EQ(text.ok, c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(text.cp437, c.cp437) << c.what;
      EXPECT_EQ(DescribeChanges(text.changes), c.changes) << c.what;
    } else {
      // For a refused name the changes column holds the offending character, and the converted
      // text is not looked at.
      EXPECT_EQ(text.refused_utf8, c.changes) << c.what;
    }
  }
}

TEST(RecordTextTest, NamesCharactersAsAPersonReadsThem) {
  EXPECT_EQ(ChangesInWords(ToRecordText("\xC5\x81ukasz \xC3\xB8").changes),
            "Latin capital letter L with stroke as L, Latin small letter o with stroke as o");
  // The second argument is the code point of the bytes in the first: D0 96 encodes U+0416.
  EXPECT_EQ(NamedCharacterUtf8("\xD0\x96", 0x416),
            "the character \xD0\x96 (Cyrillic capital letter zhe)");
  // A control character is given by its number alone; the raw byte stays out of the text.
  EXPECT_EQ(NamedCharacterUtf8("\x1B", 0x1B), "a control character (U+001B)");
}

}  // namespace
}  // namespace mb
