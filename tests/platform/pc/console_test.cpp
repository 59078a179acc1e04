/*
 * Pins down the text screen, cursor and keyboard with the headless backend in place of a real
 * terminal. The console is global state, so the fixture reinstalls that backend before each test,
 * and loops do it again where one case could leave cells or keys to the next. Text writes and raw
 * stores of video bytes go to one grid, which the tests read back by cell or by row. Key tests
 * queue a script and take it with WaitKey, which requests a stop when the script is empty, or
 * PollKey, which does not.
 */
#include "platform/pc/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/headless.h"

namespace mb {
namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallHeadless(); }
};

TEST_F(ConsoleTest, StartsBlankOnLightGreyWithCursorHiddenWhateverCameBefore) {
  // These settings are moved off their defaults first, so that the second install has something to
  // undo; on a fresh console the checks would pass even if nothing were reset.
  SetTextColours(14, 4);
  WriteTextAt(12, 40, "dirt");
  ShowCursor(0, 7);
  SetEquipmentByte(0x30);
  RequestStop(3);

  InstallHeadless();

  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      ASSERT_EQ(CellCharacter(row, col), ' ') << "row " << row << " col " << col;
      ASSERT_EQ(CellAttribute(row, col), kDefaultAttribute) << "row " << row << " col " << col;
    }
  }
  const ConsoleState& state = Console();
  EXPECT_FALSE(state.cursor_visible);
  EXPECT_EQ(GetCursorPosition().row, 1);
  EXPECT_EQ(GetCursorPosition().col, 1);
  EXPECT_EQ(state.foreground, 7);
  EXPECT_EQ(state.background, 0);
  EXPECT_EQ(ReadEquipmentByte() & 0x30, kColourEquipmentByte);
  EXPECT_FALSE(StopRequested());
  EXPECT_EQ(ReadPort(0x61), 0);
}

TEST_F(ConsoleTest, TwoCharactersAtRow25Column79FillTheLastTwoCellsWithoutScrolling) {
  WriteTextAt(1, 1, "top line");
  WriteTextAt(24, 1, "row 24");
  SetTextColours(15, 1);

  WriteTextAt(25, 79, "AB");

  EXPECT_EQ(ScreenText(25, 79, 2), "AB");
  // An attribute holds the background in its high four bits and the foreground in its low four: 1
  // * 16 + 15 = 0x1F.
  EXPECT_EQ(CellAttribute(25, 79), 0x1F);
  EXPECT_EQ(CellAttribute(25, 80), 0x1F);
  EXPECT_EQ(CellAttribute(25, 78), kDefaultAttribute);
  EXPECT_EQ(ScreenText(1, 1, 8), "top line");
  EXPECT_EQ(ScreenText(24, 1, 6), "row 24");
  EXPECT_EQ(GetCursorPosition().row, 25);
  // Column 81 is one past the last cell: a write that fills column 80 leaves the cursor there
  // instead of wrapping or scrolling.
  EXPECT_EQ(GetCursorPosition().col, 81);
}

TEST_F(ConsoleTest, WritesAreClippedAtColumn80AndNeverWrap) {
  struct Case {
    const char* name;
    int col;
    std::string text;
    std::string want_tail;  // the row from `col` to column 80
    int want_cursor_col;
  };
  const std::vector<Case> cases = {
      {"fits exactly", 76, "ABCDE", "ABCDE", 81},
      {"one too many", 77, "ABCDE", "ABCD", 81},
      {"from the last column", 80, "XYZ", "X", 81},
      {"a whole row and more", 1, std::string(85, 'w'), std::string(80, 'w'), 81},
      {"short, in the middle", 10, "mid", "mid" + std::string(68, ' '), 13},
      {"empty text", 30, "", std::string(51, ' '), 30},
  };
  for (const Case& c : cases) {
    InstallHeadless();
    WriteTextAt(5, c.col, c.text);
    // The 80 characters asked for are cut at the end of the row, which leaves 81 - c.col of them:
    // from column 10 that is 71, "mid" and 68 blanks.
    EXPECT_EQ(ScreenText(5, c.col, kScreenCols), c.want_tail) << c.name;
    EXPECT_EQ(GetCursorPosition().row, 5) << c.name;
    EXPECT_EQ(GetCursorPosition().col, c.want_cursor_col) << c.name;
    EXPECT_EQ(RowText(6), std::string(80, ' ')) << c.name << ": nothing wraps to the next row";
  }
}

TEST_F(ConsoleTest, WritingFromColumn81IsDroppedEntirely) {
  WriteTextAt(3, 79, "XY");
  // SetCursorPosition clamps to 80, so the cursor is brought to 81 by a write.
  ASSERT_EQ(GetCursorPosition().col, 81);

  WriteText("more text");

  EXPECT_EQ(ScreenText(3, 79, 2), "XY");
  EXPECT_EQ(RowText(4), std::string(80, ' '));
  EXPECT_EQ(GetCursorPosition().row, 3);
  EXPECT_EQ(GetCursorPosition().col, 81);
}

TEST_F(ConsoleTest, CursorPositionsOutsideTheScreenAreClamped) {
  struct Case {
    int row, col, want_row, want_col;
  };
  const Case cases[] = {
      {1, 1, 1, 1},     {25, 80, 25, 80},  {0, 0, 1, 1},       {-4, 40, 1, 40},
      {26, 81, 25, 80}, {13, 200, 13, 80}, {100, -100, 25, 1},
  };
  for (const Case& c : cases) {
    SetCursorPosition(c.row, c.col);
    EXPECT_EQ(GetCursorPosition().row, c.want_row) << "set " << c.row << "," << c.col;
    EXPECT_EQ(GetCursorPosition().col, c.want_col) << "set " << c.row << "," << c.col;
  }
}

TEST_F(ConsoleTest, TextTakesTheColoursSetBeforeIt) {
  SetTextColours(15, 1);
  WriteTextAt(2, 1, "a");
  SetTextColours(4, 7);
  WriteText("b");
  SetTextColours(20, 9);  // out of range: clamped to 15 on 7
  WriteText("c");

  EXPECT_EQ(CellAttribute(2, 1), 0x1F);
  EXPECT_EQ(CellAttribute(2, 2), 0x74);
  EXPECT_EQ(CellAttribute(2, 3), 0x7F);
}

TEST_F(ConsoleTest, StoredBytesLandAtTheirOffsetWithoutMovingCursorOrColours) {
  SetTextColours(15, 1);
  SetCursorPosition(7, 9);
  const uint8_t bytes[] = {'Q', 0x4E, 'R', 0x4E};
  // A cell takes two bytes, the character and then its attribute, and row and column count from 0
  // here: (80 + 2) * 2 = 164.
  const size_t row2_col3 = (1U * 80U + 2U) * 2U;

  StoreVideoBytes(row2_col3, bytes, sizeof bytes);

  EXPECT_EQ(ScreenText(2, 3, 2), "QR");
  EXPECT_EQ(CellAttribute(2, 3), 0x4E);
  EXPECT_EQ(CellAttribute(2, 4), 0x4E);
  EXPECT_EQ(CellCharacter(2, 5), ' ');
  EXPECT_EQ(GetCursorPosition().row, 7);
  EXPECT_EQ(GetCursorPosition().col, 9);
  EXPECT_EQ(Console().foreground, 15);
  EXPECT_EQ(Console().background, 1);
}

TEST_F(ConsoleTest, AnOddOffsetStartsOnAnAttribute) {
  const uint8_t bytes[] = {0x2A, 'z'};
  StoreVideoBytes(1, bytes, sizeof bytes);  // attribute of 1,1 then character of 1,2

  EXPECT_EQ(CellCharacter(1, 1), ' ');
  EXPECT_EQ(CellAttribute(1, 1), 0x2A);
  EXPECT_EQ(CellCharacter(1, 2), 'z');
  EXPECT_EQ(CellAttribute(1, 2), kDefaultAttribute);
}

TEST_F(ConsoleTest, StoresNeverReachOutsideThePage) {
  // Longer than the page, so a store clipped to the page stays inside this buffer even when the
  // count passed is larger.
  const std::vector<uint8_t> page_and_more(kVideoPageBytes + 64, 'P');

  StoreVideoBytes(kVideoPageBytes - 2, page_and_more.data(), page_and_more.size());
  EXPECT_EQ(CellCharacter(25, 80), 'P');
  EXPECT_EQ(CellAttribute(25, 80), 'P');
  EXPECT_EQ(CellCharacter(25, 79), ' ');

  // An offset at or past the end has no cell to start in, so this store and the next must write
  // nothing; the blank checked at column 4 would show bytes that wrapped to the start.
  StoreVideoBytes(kVideoPageBytes, page_and_more.data(), page_and_more.size());
  StoreVideoBytes(static_cast<size_t>(-1), page_and_more.data(), page_and_more.size());
  // 8 plus this count wraps round to 3, which a plain test of the sum against the page size would
  // accept. The store has to clip to the 3992 bytes left from offset 8, the cell at row 1, column
  // 5.
  StoreVideoBytes(8, page_and_more.data(), static_cast<size_t>(-1) - 4);  // offset + count wraps
  EXPECT_EQ(CellCharacter(1, 4), ' ');
  EXPECT_EQ(CellCharacter(1, 5), 'P');
  EXPECT_EQ(CellCharacter(25, 80), 'P');
}

TEST_F(ConsoleTest, StoredScreenAndTextShareOneGrid) {
  WriteTextAt(10, 1, "before");
  const std::vector<uint8_t> cover(2U * 80U, 0x20);
  StoreVideoBytes(9U * 80U * 2U, cover.data(), cover.size());
  EXPECT_EQ(ScreenText(10, 1, 6), "      ") << "a stored screen covers what was written";

  WriteTextAt(10, 3, "after");
  EXPECT_EQ(ScreenText(10, 1, 8), "  after ") << "text written afterwards shows over it";
}

TEST_F(ConsoleTest, CellsOutsideTheScreenReadAsZero) {
  EXPECT_EQ(CellCharacter(0, 1), 0);
  EXPECT_EQ(CellCharacter(26, 1), 0);
  EXPECT_EQ(CellAttribute(1, 81), 0);
  EXPECT_EQ(RowText(0), "");
  EXPECT_EQ(ScreenText(1, 79, 5), "  ");
}

TEST_F(ConsoleTest, CursorShapeAndVisibilityAreRecorded) {
  ShowCursor(4, 7);
  EXPECT_TRUE(Console().cursor_visible);
  EXPECT_EQ(Console().cursor_start_line, 4);
  EXPECT_EQ(Console().cursor_stop_line, 7);

  HideCursor();
  EXPECT_FALSE(Console().cursor_visible);
}

// The scan codes that read as letters a menu or editor would act on.
struct ExtendedCase {
  const char* name;
  uint8_t scan_code;
  // The scan code read as ASCII, such as 0x48 for Up, which is H; used only to name the wrong key
  // in a failure message.
  char letter;
};
const ExtendedCase kExtendedCases[] = {
    {"Up", scan::kUp, 'H'},
    {"PgDn", scan::kPgDn, 'Q'},
    {"Del", scan::kDel, 'S'},
    {"F1", scan::kF1, ';'},
};

TEST_F(ConsoleTest, AWaitTakesAnExtendedKeyWholeSoItsScanCodeNeverFollowsAsALetter) {
  for (const ExtendedCase& c : kExtendedCases) {
    InstallHeadless({ExtendedKey(c.scan_code), CharKey('x')});

    const KeyString waited = WaitKey();
    EXPECT_EQ(waited, ExtendedKey(c.scan_code)) << c.name;
    // Were the scan code left in the queue, this poll would return it as a key of its own and x
    // would come one read late.
    const KeyString next = PollKey();
    EXPECT_EQ(next, "x") << c.name << ": the key after it, not the scan code "
                         << std::string(1, c.letter);
    EXPECT_EQ(PollKey(), "") << c.name;
  }
}

TEST_F(ConsoleTest, APollTakesAnExtendedKeyWholeSoTheNextWaitGetsTheNextKey) {
  for (const ExtendedCase& c : kExtendedCases) {
    InstallHeadless({ExtendedKey(c.scan_code), CharKey('y')});

    EXPECT_EQ(PollKey(), ExtendedKey(c.scan_code)) << c.name;
    EXPECT_EQ(WaitKey(), "y") << c.name;
    // A stop would mean that the wait had found the queue empty, the second key already lost to
    // the poll.
    EXPECT_FALSE(StopRequested()) << c.name;
  }
}

TEST_F(ConsoleTest, WaitPresentsTheScreenBeforeItWaits) {
  FeedText("ab");
  PresentConsole();
  EXPECT_EQ(Headless().present_count, 1);

  EXPECT_EQ(WaitKey(), "a");
  EXPECT_EQ(PollKey(), "b");
  EXPECT_EQ(Headless().present_count, 2);
  EXPECT_EQ(Headless().key_waits, 1);
}

TEST_F(ConsoleTest, AWaitOnAnEmptyScriptRequestsAStopAndEveryLaterReadIsEmpty) {
  EXPECT_EQ(WaitKey(), "");
  EXPECT_TRUE(StopRequested());
  EXPECT_EQ(StopExitStatus(), 0);

  FeedText("z");
  EXPECT_EQ(WaitKey(), "") << "a stopped program reads no more keys";
  EXPECT_EQ(PollKey(), "");
  // The z is still queued, which shows that the stop, not an empty queue, made both reads come
  // back empty.
  EXPECT_EQ(PendingKeys(), 1u);
}

TEST_F(ConsoleTest, APollOnAnEmptyScriptNeitherWaitsNorStops) {
  EXPECT_EQ(PollKey(), "");
  EXPECT_FALSE(StopRequested());
  EXPECT_EQ(Headless().key_waits, 0);
}

TEST_F(ConsoleTest, TheFirstStopRequestDecidesTheExitStatus) {
  RequestStop(130);
  RequestStop(0);
  EXPECT_TRUE(StopRequested());
  EXPECT_EQ(StopExitStatus(), 130);
}

TEST(ConsoleWithoutBackendTest, AWaitWithNoKeyboardStopsInsteadOfHanging) {
  InstallConsole(ConsoleBackend{});
  // Polled before the wait, because after the stop that the wait requests, a poll returns an empty
  // key anyway.
  EXPECT_EQ(PollKey(), "");
  EXPECT_EQ(WaitKey(), "");
  EXPECT_TRUE(StopRequested());
  PresentConsole();  // no backend to show it: nothing happens
  // The console outlives the test, so a working backend is put back for whatever runs after it.
  InstallHeadless();
}

}  // namespace
}  // namespace mb
