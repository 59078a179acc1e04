/*
 * Feeds scripted keys to the field editor STRINP and checks the value, exit key, cursor and buzzes
 * it hands back and the cells it leaves on the screen. Edit sets up a headless console, makes one
 * call and collects the results; the table of cases runs through it. The console is shared state
 * that the next Edit replaces, so screen checks must follow their own call directly. The last test
 * instead runs the calls inside a HeadlessRun, to look at the cursor while the editor waits for a
 * key.
 */
#include "forms/field_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/console.h"
#include "platform/pc/headless.h"
#include "support/key_script.h"

namespace mb {
namespace {

using namespace test::keys;

constexpr int kRow = 5;
constexpr int kCol = 10;
// A string rather than a character, so that the expected screens can be joined with +.
const std::string kFill(1, static_cast<char>(kFillCharacter));

// What one STRINP call handed back and left behind.
struct EditResult {
  // STRINP rewrites this only when an exit key ends the edit. Fill on the right is then dropped
  // and fill on the left becomes spaces: a 5 typed at position 3 of an empty field gives two
  // spaces and 5.
  std::string value;
  KeyString exit_key;
  // A position in the field counted from 1, not a screen column.
  int cursor = 0;
  int buzzes = 0;
};

// Runs STRINP on a field at kRow, kCol with a key script. A script that does not end the edit
// makes the wait ask for a stop, so the call returns with the screen as the keys left it.
EditResult Edit(const std::string& value, const std::string& mask, int cursor,
                const std::vector<KeyString>& keys, int col = kCol) {
  // This must come first: it starts a new screen, key queue and buzz count, and the colours and
  // cursor position set next belong to that console.
  InstallHeadless(keys);
  SetTextColours(15, 1);
  SetCursorPosition(kRow, col);
  // The exit key starts as "x", so a case that expects an empty one also proves that STRINP
  // cleared it.
  EditResult result{value, "x", 0, 0};
  auto edit_cursor = static_cast<int16_t>(cursor);
  // The edit position is passed by reference and comes back changed, hence the int16_t copy. The
  // shapes are left at their defaults because no test that uses Edit looks at them.
  STRINP(result.value, mask, edit_cursor, CursorShapes{}, result.exit_key);
  result.cursor = edit_cursor;
  result.buzzes = Headless().buzz_count;
  return result;
}

// One row of the table. Ins and Del shift only the run of neighbouring positions with the same
// mask character: with mask 99AA, inserting 5 at the start of 12XY gives 51XY, so the 2 drops out
// and XY stays.
struct EditCase {
  const char* name;
  std::string value;
  // A 9 takes digits, # also minus and point, A letters in upper case, ? other characters too; a
  // space is a fixed blank the cursor skips. Adding 80h to a mask character makes the position
  // required: B9h is 9 (39h) plus 80h.
  std::string mask;
  int cursor;
  std::vector<KeyString> keys;
  // Equals the starting value when the script ends without an exit key, even where the screen
  // already shows the edit.
  std::string want_value;
  KeyString want_exit;  // empty: the script ran out inside the field
  int want_cursor;
  // Each refused key counts once, and so does an exit key held back by a blank required position.
  int want_buzzes;
  // Its length sets how many cells are compared, so a text longer than the field also checks the
  // cells to its right.
  std::string want_screen;  // the field's cells after the call
};

// clang-format off
const std::vector<EditCase> kEditCases = {
    // Showing the field and leaving it.
    {"empty field shows fill", "", "999", 1, {},
        "", "", 1, 0, kFill + kFill + kFill},
    {"blanks-only value shows fill", "   ", "999", 1, {},
        "   ", "", 1, 0, kFill + kFill + kFill},
    {"one blank shows fill", " ", "999", 1, {},
        " ", "", 1, 0, kFill + kFill + kFill},
    {"inner spaces stay spaces", "1 2", "???", 1, {},
        "1 2", "", 1, 0, "1 2"},
    {"digits typed show before fill", "", "999", 1, {Key('7'), Key('5')},
        "", "", 3, 0, "75" + kFill},
    {"Enter returns the digits and blanks the fill", "", "999", 1, {Key('7'), Key('5'), kEnter},
        "75", kEnter, 3, 0, "75 "},
    {"leading fill is returned as spaces", "", "999", 3, {Key('5'), kEnter},
        "  5", kEnter, 3, 0, "  5"},
    {"Esc leaves with the edit", "", "999", 1, {Key('4'), kEsc},
        "4", kEsc, 2, 0, "4  "},
    {"a value of blanks returns empty", "  ", "99", 1, {kEnter},
        "", kEnter, 1, 0, "  "},
    {"cursor beyond the field starts at 1", "12", "99", 7, {Key('9'), kEnter},
        "92", kEnter, 2, 0, "92"},
    // Classes and case forcing at work in the field.
    {"A forces upper case", "", "A???", 1, {Key('s'), kEnter},
        "S", kEnter, 2, 0, "S   "},
    {"A refuses a digit", "", "A???", 1, {Key('1')},
        "", "", 1, 1, kFill + kFill + kFill + kFill},
    {"later positions take anything", "", "A???", 1, {Key('s'), Key('1'), Key('-'), kEnter},
        "S1-", kEnter, 4, 0, "S1- "},
    {"9 refuses minus and point", "", "999", 1, {Key('-'), Key('.')},
        "", "", 1, 2, kFill + kFill + kFill},
    {"# takes minus and point", "", "###", 1, {Key('-'), Key('.'), Key('5'), kEnter},
        "-.5", kEnter, 3, 0, "-.5"},
    // Overwrite and insert.
    {"overwrite at the last position stays there", "123", "999", 3, {Key('9'), Key('8'), kEnter},
        "128", kEnter, 3, 0, "128"},
    {"insert shifts the run and drops its end", "123", "999", 1, {kIns, Key('5'), kEnter},
        "512", kEnter, 2, 0, "512"},
    {"insert stays within the run", "12XY", "99AA", 1, {kIns, Key('5'), kEnter},
        "51XY", kEnter, 2, 0, "51XY"},
    {"insert at the last position replaces", "123", "999", 3, {kIns, Key('7'), kEnter},
        "127", kEnter, 3, 0, "127"},
    {"insert mode refuses like overwrite", "123", "999", 1, {kIns, Key('x')},
        "123", "", 1, 1, "123"},
    // Deleting.
    {"Del at 2 pulls the run left", "123", "999", 2, {kDel},
        "123", "", 2, 0, "13" + kFill},
    {"Del stays within the run", "12XY", "99AA", 1, {kDel, kEnter},
        "2 XY", kEnter, 1, 0, "2 XY"},
    {"Backspace at 1 buzzes", "123", "999", 1, {kBackspace},
        "123", "", 1, 1, "123"},
    {"Backspace at 3 deletes at 2", "123", "999", 3, {kBackspace, kEnter},
        "13", kEnter, 2, 0, "13 "},
    {"Backspace steps over a fixed blank", "12 34", "99 99", 4, {kBackspace},
        "12 34", "", 2, 0, "1" + kFill + " 34"},
    {"Backspace with only fixed blanks on the left buzzes", " 12", " 99", 2, {kBackspace},
        " 12", "", 2, 1, " 12"},
    {"Ctrl-End clears to the end", "123", "999", 2, {kCtrlEnd},
        "123", "", 2, 0, "1" + kFill + kFill},
    {"Ctrl-End then Enter returns the rest", "123", "999", 2, {kCtrlEnd, kEnter},
        "1", kEnter, 2, 0, "1  "},
    {"Ctrl-End keeps fixed blanks", "12 34", "99 99", 1, {kCtrlEnd},
        "12 34", "", 1, 0, kFill + kFill + " " + kFill + kFill},
    // Cursor moves.
    {"End after the text", "12", "999", 1, {kEnd},
        "12", "", 3, 0, "12" + kFill},
    {"End on a full field stays at L", "123", "999", 1, {kEnd},
        "123", "", 3, 0, "123"},
    {"End on a blank field goes to 1", "", "999", 3, {kEnd},
        "", "", 1, 0, kFill + kFill + kFill},
    {"Home goes to 1", "123", "999", 3, {kHome},
        "123", "", 1, 0, "123"},
    {"Home skips a leading fixed blank", "", " 99", 3, {kHome},
        "", "", 2, 0, kFill + kFill + kFill},
    {"Left at 1 buzzes", "123", "999", 1, {kLeft},
        "123", "", 1, 1, "123"},
    {"Right at L buzzes", "123", "999", 3, {kRight},
        "123", "", 3, 1, "123"},
    {"Right skips a fixed blank", "", "99 99", 2, {kRight},
        "", "", 4, 0, kFill + kFill + kFill + kFill + kFill},
    {"Left skips a fixed blank leftwards", "", "99 99", 4, {kLeft},
        "", "", 2, 0, kFill + kFill + kFill + kFill + kFill},
    {"typing skips a fixed blank", "", "99 99", 1, {Key('1'), Key('2'), Key('3'), kEnter},
        "12 3", kEnter, 5, 0, "12 3 "},
    {"Ctrl-Right over a word", "ab cd", "?????", 1, {kCtrlRight},
        "ab cd", "", 4, 0, "ab cd"},
    {"Ctrl-Left over a word", "ab cd", "?????", 5, {kCtrlLeft},
        "ab cd", "", 2, 0, "ab cd"},
    {"Ctrl-Right stays inside the field", "ab", "????", 3, {kCtrlRight, kCtrlRight},
        "ab", "", 4, 0, "ab" + kFill + kFill},
    // Refused keys.
    {"Tab buzzes", "1", "99", 1, {kTab},
        "1", "", 1, 1, "1" + kFill},
    {"an extended key without action buzzes", "1", "99", 1,
        {ExtendedKey(scan::kUnmapped), ExtendedKey(30)},
        "1", "", 1, 2, "1" + kFill},
    // Required positions.
    {"a blank required position holds the exit key", "", "\xB9\xB9", 2, {kEnter},
        "", "", 1, 1, kFill + kFill},
    {"a filled required position lets the field go", "", "\xB9\xB9", 2,
        {kEnter, Key('4'), Key('2'), kEnter},
        "42", kEnter, 2, 1, "42"},
    {"the first blank required position gets the cursor", "5", "9\xB9\xB9", 1, {kDown},
        "5", "", 2, 1, "5" + kFill + kFill},
    {"required refuses a space and the fill character", "", "\xBF", 1,
        {Key(' '), CharKey(kFillCharacter), Key('x'), kEnter},
        "x", kEnter, 1, 2, "x"},
    {"a required position over a space is no fixed blank", "", "9\xA0", 1, {Key('1'), kEnter},
        "", "", 2, 1, "1" + kFill},
    // Values longer than their masks.
    {"a longer value is edited whole", "12345", "99", 1, {kEnd, Key('x'), kEnter},
        "1234x", kEnter, 5, 0, "1234x"},
    {"a longer value keeps its mask in front", "12345", "99", 1, {Key('x')},
        "12345", "", 1, 1, "12345"},
    // Masks outside the usual limits.
    {"a mask ending in a blank never leaves the field", "", "99 ", 2, {kRight, Key('1'), kEnter},
        " 1", kEnter, 2, 0, " 1  "},
};
// clang-format on

TEST(STRINP, KeyScripts) {
  // An example: with 12 34, mask 99 99 and the cursor at 4, Backspace passes the fixed blank at 3
  // and deletes at 2. The screen shows 1, fill, blank, 34 and the cursor is 2, but the value is
  // still 12 34 because no exit key came.
  for (const EditCase& c : kEditCases) {
    const EditResult got = Edit(c.value, c.mask, c.cursor, c.keys);
    EXPECT_EQ(got.value, c.want_value) << c.name;
    EXPECT_EQ(got.exit_key, c.want_exit) << c.name;
    EXPECT_EQ(got.cursor, c.want_cursor) << c.name;
    EXPECT_EQ(got.buzzes, c.want_buzzes) << c.name;
    EXPECT_EQ(ScreenText(kRow, kCol, static_cast<int>(c.want_screen.size())), c.want_screen)
        << c.name;
    // The cursor must be hidden however the call ended, by an exit key or by a stop.
    EXPECT_FALSE(Console().cursor_visible) << c.name;
  }
}

TEST(STRINP, EveryExitKeyEndsTheEdit) {
  std::vector<KeyString> exits = {kEnter,
                                  ExtendedKey(scan::kUp),
                                  ExtendedKey(scan::kDown),
                                  ExtendedKey(scan::kPgUp),
                                  ExtendedKey(scan::kPgDn),
                                  kEsc};
  // Relies on the scan codes of F1 to F10 being consecutive.
  for (uint8_t f = scan::kF1; f <= scan::kF10; ++f) {
    exits.push_back(ExtendedKey(f));
  }
  for (const KeyString& exit : exits) {
    // The 3 before the exit key shows that the edit is returned; the 4 after it must still be in
    // the queue.
    const EditResult got = Edit("", "99", 1, {Key('3'), exit, Key('4')});
    EXPECT_EQ(got.exit_key, exit) << "scan " << static_cast<int>(exit.back());
    EXPECT_EQ(got.value, "3") << "scan " << static_cast<int>(exit.back());
    EXPECT_EQ(PendingKeys(), 1u) << "the key after the exit key stays unread";
  }
}

TEST(STRINP, WritesTheFieldInTheCurrentColours) {
  Edit("", "99", 1, {Key('1')});
  // The attribute holds the background in its high four bits and the foreground in the low four: 1
  // and 15 from Edit give 1Fh. The second cell holds only fill and has the same colours.
  EXPECT_EQ(CellAttribute(kRow, kCol), 0x1F);
  EXPECT_EQ(CellAttribute(kRow, kCol + 1), 0x1F);
  EXPECT_EQ(CellAttribute(kRow, kCol + 2), kDefaultAttribute) << "nothing beyond the field";
}

TEST(STRINP, ActsAtTheCursorWhereTheCallFindsIt) {
  // Calls STRINP directly because Edit works on row kRow, and that row has to stay blank here.
  InstallHeadless({Key('8'), kEnter});
  SetCursorPosition(12, 40);
  std::string value;
  int16_t cursor = 1;
  KeyString exit_key;
  STRINP(value, "99", cursor, CursorShapes{}, exit_key);
  // The second cell was fill during the edit; Enter turns it into a blank.
  EXPECT_EQ(ScreenText(12, 40, 2), "8 ");
  EXPECT_EQ(RowText(kRow), std::string(80, ' ')) << "no other row is touched";
}

TEST(STRINP, NoEditableMaskEndsAtOnce) {
  // A mask that is empty or all blanks gives the cursor no place to stand, even though the value
  // has three characters. The call returns before it reads a key or draws the value.
  for (const std::string& mask : {std::string(), std::string("   "), std::string(" ")}) {
    const EditResult got = Edit("abc", mask, 1, {Key('1'), kEnter});
    EXPECT_EQ(got.value, "abc") << "mask '" << mask << "'";
    EXPECT_EQ(got.exit_key, "") << "mask '" << mask << "'";
    EXPECT_EQ(PendingKeys(), 2u) << "mask '" << mask << "'";
    EXPECT_EQ(ScreenText(kRow, kCol, 3), "   ") << "mask '" << mask << "'";
  }
}

TEST(STRINP, StopLeavesTheValueUnchanged) {
  // The script has no exit key, so the typed 56 is discarded, while the cursor still comes back at
  // 3, where the typing left it.
  const EditResult got = Edit("12", "999", 1, {Key('5'), Key('6')});
  EXPECT_EQ(got.value, "12");
  EXPECT_EQ(got.exit_key, "");
  EXPECT_EQ(got.cursor, 3);
}

// A field near the right edge: whatever would pass column 80 is not drawn and the cursor shown
// stops at column 80.
TEST(STRINP, LongValueAtTheRightEdgeIsClipped) {
  // Columns 78 to 80 have room for three of the six characters. Position 6 would be column 83, so
  // the screen cursor is held at 80 while the returned position stays 6.
  const EditResult got = Edit("abcdef", "??", 1, {kEnd, kCtrlLeft, kEnd}, 78);
  EXPECT_EQ(ScreenText(kRow, 78, 3), "abc");
  EXPECT_EQ(ScreenText(kRow + 1, 1, 3), "   ") << "nothing wraps";
  EXPECT_EQ(got.cursor, 6);
  EXPECT_EQ(Console().cursor_row, kRow);
  EXPECT_EQ(Console().cursor_col, 80);
  // Typing still works out of sight: x replaces f at position 6. The two-character mask does not
  // restrict that position.
  const EditResult typed = Edit("abcdef", "??", 6, {Key('x'), kEnter}, 78);
  EXPECT_EQ(typed.value, "abcdex");
  EXPECT_EQ(ScreenText(kRow, 78, 3), "abc");
}

TEST(STRINP, CursorShapeShowsTheMode) {
  // Overwrite start and stop line, then insert start and stop line. The four values differ, so a
  // mixed-up pair would show.
  const CursorShapes shapes{1, 12, 6, 13};
  int16_t cursor = 2;
  HeadlessRun run(
      [&] {
        SetCursorPosition(kRow, kCol);
        std::string value = "123";
        KeyString exit_key;
        STRINP(value, "999", cursor, shapes, exit_key);
        // Editing moves the screen cursor, and a call draws where it finds it, so the position is
        // set again for the second call.
        SetCursorPosition(kRow, kCol);
        STRINP(value, "999", cursor, shapes, exit_key);
        return 0;
      },
      {});
  // Each check waits until the editor has used up its keys and is waiting again; without that it
  // could read the state from before the key.
  ASSERT_TRUE(run.WaitUntilIdle());
  EXPECT_TRUE(Console().cursor_visible);
  EXPECT_EQ(Console().cursor_start_line, 1) << "overwrite at the start";
  EXPECT_EQ(Console().cursor_stop_line, 12);
  // Field position 2 lies one column right of the field's start: 10 + 2 - 1 = 11.
  EXPECT_EQ(Console().cursor_col, kCol + 1);
  run.Feed({kIns});
  ASSERT_TRUE(run.WaitUntilIdle());
  EXPECT_EQ(Console().cursor_start_line, 6) << "insert after Ins";
  EXPECT_EQ(Console().cursor_stop_line, 13);
  run.Feed({kRight});
  ASSERT_TRUE(run.WaitUntilIdle());
  EXPECT_EQ(Console().cursor_start_line, 6) << "insert stays on across moves";
  // Enter ends the first call while insert is on, and the second starts at once. It must show the
  // overwrite shape, so the mode is not kept between calls.
  run.Feed({kEnter});
  ASSERT_TRUE(run.WaitUntilIdle());
  EXPECT_TRUE(Console().cursor_visible);
  EXPECT_EQ(Console().cursor_start_line, 1) << "a fresh call starts in overwrite";
  EXPECT_EQ(Console().cursor_stop_line, 12);
  run.Feed({kIns, kIns});
  ASSERT_TRUE(run.WaitUntilIdle());
  EXPECT_EQ(Console().cursor_start_line, 1) << "Ins twice is overwrite again";
  run.Feed({kEnter});
  // This Enter ends the second call and with it the run, so no further wait for a key comes and
  // the result is false. Finish then gives the 0 that the function returned.
  EXPECT_FALSE(run.WaitUntilIdle());
  EXPECT_EQ(run.Finish(), 0);
  EXPECT_FALSE(Console().cursor_visible) << "the cursor is left hidden";
}

}  // namespace
}  // namespace mb
