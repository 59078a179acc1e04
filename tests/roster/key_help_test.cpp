/*
 * Checks that the help pages and the bottom line of the class list agree with the tables of keys
 * and moves behind them. HelpPages runs the roster headless, opens the help with a key and
 * collects the text of each page; Names then looks for each key with its help on one line. KeyLine
 * is tested by itself, at widths from roomy to very narrow.
 */
#include "roster/key_help.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/pc/console.h"
#include "platform/pc/headless.h"
#include "roster/list_view.h"
#include "roster/roster_keys.h"
#include "roster/roster_run.h"
#include "support/key_script.h"
#include "support/roster_fixture.h"

namespace mb {
namespace {

using namespace test::keys;

// Rows count from 1, and each ends with a newline, which Names relies on to find where a line
// stops.
std::string Screen() {
  std::string text;
  for (int row = 1; row <= ConsoleRows(); ++row) {
    text += RowText(row) + "\n";
  }
  return text;
}

class KeyHelpTest : public test::InClassFolder {
 protected:
  void SetUp() override {
    InClassFolder::SetUp();
    WriteFile("drive.bas", "\"records/\"\r\n");
    WriteRecord("records/", "ann", Named("Lee, Ann"));
  }

  // Opens the help with `key` and pages through it: the text of every page shown.
  static std::vector<std::string> HelpPages(const KeyString& key) {
    HeadlessRun run([] {
      RosterOptions options;
      return static_cast<int>(RunRoster(options).kind);
    });
    std::vector<std::string> pages;
    // The roster must have drawn its list and be waiting for input before the help key is fed.
    EXPECT_TRUE(run.WaitUntilIdle());
    run.Feed({key});
    // Space turns to the next page and, after the last, closes the help; the first screen without
    // the title ends the loop. The limit of 20 keeps a help that never closes from hanging the
    // test.
    for (int page = 0; page < 20 && run.WaitUntilIdle(); ++page) {
      const std::string screen = Screen();
      if (screen.find("Keys of the class list") == std::string::npos) {
        break;
      }
      pages.push_back(screen);
      run.Feed({CharKey(' ')});
    }
    EXPECT_NE(Screen().find("Class roster"), std::string::npos) << "back in the list";
    run.Finish();
    return pages;
  }
};

// A line of the help holds the key's name and, after it, its help.
bool Names(const std::vector<std::string>& pages, const std::string& key, const std::string& help) {
  for (const std::string& page : pages) {
    size_t at = 0;
    while ((at = page.find(key, at)) != std::string::npos) {
      const size_t line_end = page.find('\n', at);
      if (page.substr(at, line_end - at).find(help) != std::string::npos) {
        return true;
      }
      // A short key name such as a single letter also occurs inside other words, so a hit without
      // the help text after it moves the search on by one character.
      ++at;
    }
  }
  return false;
}

TEST_F(KeyHelpTest, EveryKeyOfTheTableAndEveryMoveIsOnTheHelp) {
  for (const KeyString& key : {kF1, Key('?')}) {
    const std::vector<std::string> pages = HelpPages(key);
    ASSERT_FALSE(pages.empty());
    for (const KeyAction& action : RosterKeyActions()) {
      EXPECT_TRUE(Names(pages, action.key_name, action.help)) << action.key_name;
    }
    for (const ListMove& move : ListMoves()) {
      EXPECT_TRUE(Names(pages, move.key_name, move.help)) << move.key_name;
    }
  }
}

TEST(KeyLineTest, NamesTheMainKeysAsFarAsTheyFitAndTheHelpKeyAlways) {
  const std::string wide = KeyLine(200);
  for (const KeyAction& action : RosterKeyActions()) {
    // An action with a null bottom text has no place on the bottom line, so it is left out of the
    // check.
    if (action.bottom != nullptr) {
      EXPECT_NE(wide.find(std::string(action.key_name) + " " + action.bottom), std::string::npos)
          << action.key_name;
    }
  }
  // Whatever has to be dropped as the line narrows, the word help must remain, even at 12 columns.
  for (const int width : {78, 60, 30, 12}) {
    const std::string line = KeyLine(width);
    EXPECT_LE(line.size(), static_cast<size_t>(width)) << line;
    EXPECT_NE(line.find("help"), std::string::npos) << width << ": " << line;
  }
  EXPECT_NE(KeyLine(78).find("Enter edit"), std::string::npos) << KeyLine(78);
}

}  // namespace
}  // namespace mb
