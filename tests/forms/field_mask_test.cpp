/*
 * Checks three sets of rules for form input: which key a mask position accepts and as what code,
 * where a word move lands, and what number each exit key has. The mask and word rules run from
 * tables, one call per row, and a failing row prints its name. The calls take all they need as
 * arguments, with no console installed, so the tests can run alone or in any order.
 */
#include "forms/field_mask.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "forms/exit_keys.h"
#include "forms/field_editor.h"
#include "forms/word_moves.h"
#include "platform/pc/key_string.h"

namespace mb {
namespace {

constexpr uint8_t kFill = kFillCharacter;

struct AcceptCase {
  const char* name;
  // A required position is its class character plus 128: '9' + 128 is 185, which still fits the
  // byte.
  uint8_t mask;
  uint8_t key;
  // The code after case forcing ('s' under 'A' gives 'S'), or nullopt when the key is refused.
  std::optional<uint8_t> want;
};

// Every class, its case forcing and its refusals, plain and as a required position.
const AcceptCase kAcceptCases[] = {
    {"? takes a letter", '?', 'x', 'x'},
    {"? takes the fill character", '?', kFill, kFill},
    {"? takes a high code", '?', 0xE9, 0xE9},
    {"# takes a digit", '#', '7', '7'},
    {"# takes a minus", '#', '-', '-'},
    {"# takes a point", '#', '.', '.'},
    {"# takes a space", '#', ' ', ' '},
    {"# refuses a letter", '#', 'a', std::nullopt},
    {"# refuses a plus", '#', '+', std::nullopt},
    {"9 takes a digit", '9', '0', '0'},
    {"9 refuses a minus", '9', '-', std::nullopt},
    {"9 refuses a point", '9', '.', std::nullopt},
    {"9 refuses a space", '9', ' ', std::nullopt},
    {"@ takes a digit", '@', '9', '9'},
    {"@ takes a space", '@', ' ', ' '},
    {"@ refuses a minus", '@', '-', std::nullopt},
    {"A forces upper case", 'A', 's', 'S'},
    {"A keeps upper case", 'A', 'Q', 'Q'},
    {"A refuses a digit", 'A', '1', std::nullopt},
    {"A refuses a space", 'A', ' ', std::nullopt},
    {"A refuses a brace", 'A', '{', std::nullopt},
    {"A refuses an accented letter", 'A', 0x82, std::nullopt},
    {"A refuses a high code that clears to a letter", 'A', 0xC1, std::nullopt},
    {"a forces lower case", 'a', 'Q', 'q'},
    {"a refuses an at sign", 'a', '@', std::nullopt},
    {"a refuses a bracket that sets to a brace", 'a', '[', std::nullopt},
    {"B takes a space", 'B', ' ', ' '},
    {"B forces upper case", 'B', 'x', 'X'},
    {"B refuses a digit", 'B', '5', std::nullopt},
    {"b takes a space", 'b', ' ', ' '},
    {"b forces lower case", 'b', 'X', 'x'},
    {"b refuses a minus", 'b', '-', std::nullopt},
    {"a fixed blank takes nothing", ' ', 'x', std::nullopt},
    {"another character takes anything", 'X', '%', '%'},
    {"code 128 is not required", 128, ' ', ' '},
    {"required 9 takes a digit", '9' + 128, '4', '4'},
    {"required 9 refuses a letter", '9' + 128, 'a', std::nullopt},
    {"required A forces upper case", 'A' + 128, 'b', 'B'},
    {"required B refuses a space", 'B' + 128, ' ', std::nullopt},
    {"required @ refuses a space", '@' + 128, ' ', std::nullopt},
    {"required ? refuses the fill character", '?' + 128, kFill, std::nullopt},
    {"required other takes anything else", 'H' + 128, '!', '!'},
    {"required other refuses a space", 'H' + 128, ' ', std::nullopt},
    {"required over a space is no fixed blank", ' ' + 128, 'x', 'x'},
    {"required over a space refuses a space", ' ' + 128, ' ', std::nullopt},
    {"code 255 refuses the fill character", 255, kFill, std::nullopt},
};

// Some rows catch case forcing done on bits alone: 0xC1 without its top bit is 0x41, 'A', and '['
// (0x5B) with bit 0x20 set is '{' (0x7B). The key must be known to be a letter before its case is
// changed.
TEST(AcceptKey, FollowsTheMaskClassTable) {
  for (const AcceptCase& c : kAcceptCases) {
    EXPECT_EQ(AcceptKey(c.mask, c.key), c.want) << c.name;
  }
}

// 128 would be a required code 0 and does not count, so the range runs from 129 to 255, the
// largest byte.
TEST(MaskCodes, RequiredPositionsAreTheHighCodesOnly) {
  EXPECT_FALSE(IsRequired(128));
  EXPECT_TRUE(IsRequired(129));
  EXPECT_TRUE(IsRequired(255));
  EXPECT_FALSE(IsRequired('?'));
}

struct WordCase {
  const char* name;
  std::string text;
  // Counted from 1, as want is: in "ab cd" the last character is 5.
  int cursor;
  int step;
  int want;
};

const WordCase kWordCases[] = {
    {"right over a word", "ab cd", 1, +1, 4},
    {"left over a word", "ab cd", 5, -1, 2},
    {"right stops at the end before fill", "ab\xB1\xB1", 3, +1, 4},
    {"right at the end stays", "ab cd", 5, +1, 5},
    {"left at the start stays", "ab cd", 1, -1, 1},
    {"right without separator goes to the end", "abcde", 2, +1, 5},
    {"left without separator goes to the start", "abcde", 4, -1, 1},
    {"the character under the cursor is not examined", "a.bc.d", 2, +1, 6},
    {"a slash separates", "a/bc", 1, +1, 3},
    {"a backslash separates", "a\\bc", 1, +1, 3},
    {"a double quote separates", "a\"bc", 1, +1, 3},
    {"a separator at the left end", " abc", 4, -1, 1},
};

// In "a.bc.d" from 2 the search begins at 3, finds the dot at 5 and lands on 6. Going left, "just
// past" means before the separator: in "ab cd" from 5 the blank at 3 gives 2. In " abc" the blank
// at 1 would give 0, so the result is held at 1.
TEST(WordMove, LandsJustPastTheNextSeparator) {
  for (const WordCase& c : kWordCases) {
    EXPECT_EQ(WordMove(c.text, c.cursor, c.step), c.want) << c.name;
  }
}

TEST(ExitKeys, HoldTheSixteenKeysInOrder) {
  EXPECT_EQ(ExitKeyNumber(CharKey(kEnterCode)), 1);
  EXPECT_EQ(ExitKeyNumber(ExtendedKey(scan::kUp)), 2);
  EXPECT_EQ(ExitKeyNumber(ExtendedKey(scan::kDown)), 3);
  EXPECT_EQ(ExitKeyNumber(ExtendedKey(scan::kPgUp)), 4);
  EXPECT_EQ(ExitKeyNumber(ExtendedKey(scan::kPgDn)), 5);
  // The sums rely on F1 to F10 having consecutive scan codes; they take numbers 6 to 15, between
  // PgDn and Esc.
  for (uint8_t f = 0; f < 10; ++f) {
    EXPECT_EQ(ExitKeyNumber(ExtendedKey(scan::kF1 + f)), 6 + f) << "F" << f + 1;
    EXPECT_TRUE(IsFunctionExitKey(ExtendedKey(scan::kF1 + f))) << "F" << f + 1;
  }
  EXPECT_EQ(ExitKeyNumber(CharKey(kEscCode)), 16);
  // 0 means that the key is not an exit key, which is why the numbers start at 1.
  EXPECT_EQ(ExitKeyNumber(ExtendedKey(scan::kLeft)), 0);
  EXPECT_EQ(ExitKeyNumber(CharKey('H')), 0) << "the scan code of Up alone is no exit key";
  EXPECT_FALSE(IsFunctionExitKey(ExtendedKey(scan::kUp)));
}

}  // namespace
}  // namespace mb
