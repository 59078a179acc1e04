// roster's find and order keys, driven on the headless console: which student Enter then opens
// shows where each sequence of keys left the selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/console.h"
#include "platform/pc/headless.h"
#include "roster/roster_run.h"
#include "support/key_script.h"
#include "support/record_builder.h"
#include "support/roster_fixture.h"

namespace mb {
namespace {

using namespace test::keys;

const KeyString kF3Key = ExtendedKey(scan::kF3);

// Takes the first list by value and returns it with the second added, so calls nest: "/" with
// "lee" and two Enters becomes the six keys / l e e Enter Enter.
std::vector<KeyString> Then(std::vector<KeyString> keys, const std::vector<KeyString>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

// Each Run starts the roster anew with its own keys, so every case counts from the same state:
// ordered by name, with Bach chosen.
class FindAndOrderKeys : public test::InRecordsFolder {
 protected:
  void SetUp() override {
    InRecordsFolder::SetUp();
    // By name: Bach, Lee Ann, Lee Bob, Zimmer. By average: Zimmer 95, Bach 80, Lee Bob 70,
    // Lee Ann without scores.
    Student("bach", "Bach, Anna", "80");
    // Without a score there is no average to sort by, and this student stays last whichever way
    // the averages run.
    Student("lee_ann", "Lee, Ann", "");
    Student("lee_bob", "Lee, Bob", "70");
    // Written without a comma, yet listed under Zimmer: sorted under Hans it would come before
    // Lee, and End in the name order would not reach it.
    Student("zimmer", "Hans Zimmer", "95");
  }

  static void Student(const std::string& record_name, const std::string& name,
                      const std::string& score) {
    GradeRecord record = Named(name);
    test::SetScore(record, 1, 1, score);
    WriteRecord("records/", record_name, record);
  }

  // The keys must be installed before RunRoster reads the console. If they run out, the run ends
  // and its last screen can still be read.
  static RosterEnd Run(const std::vector<KeyString>& keys) {
    InstallHeadless(keys);
    RosterOptions options;
    options.library.datadir_override = "share";
    return RunRoster(options);
  }
};

TEST_F(FindAndOrderKeys, EnterOpensTheStudentTheKeysChose) {
  struct Case {
    const char* what;
    std::vector<KeyString> keys;
    const char* opened;
  };
  // In a find, the first Enter closes it and the second opens the student. With "lee" by name, the
  // match is Lee Ann and Down moves on to Lee Bob. By average the order is Zimmer, Bach, Lee Bob,
  // Lee Ann, so the same find reaches Lee Bob first. The order key goes round in four steps, which
  // is why four presses are back at names.
  const std::vector<Case> cases = {
      {"by name the first is Bach", {kEnter}, "bach"},
      {"a new order keeps the student chosen", {kDown, CharKey('o'), kEnter}, "lee_ann"},
      {"o sorts by average, highest first", {CharKey('o'), kHome, kEnter}, "zimmer"},
      {"O turns it round", {CharKey('o'), CharKey('O'), kHome, kEnter}, "lee_bob"},
      {"turned round, no average stays at the foot",
       {CharKey('o'), CharKey('O'), kEnd, kEnter},
       "lee_ann"},
      {"o twice sorts by the standing to date, highest first",
       {CharKey('o'), CharKey('o'), kHome, kEnter},
       "zimmer"},
      {"o four times sorts by name again",
       {CharKey('o'), CharKey('o'), CharKey('o'), CharKey('o'), kEnd, kEnter},
       "zimmer"},
      {"a find by surname, in any case", Then({CharKey('/')}, Then(Typed("ZIM"), {kEnter, kEnter})),
       "zimmer"},
      {"Down in a find goes to the next match",
       Then({CharKey('/')}, Then(Typed("lee"), {kDown, kEnter, kEnter})), "lee_bob"},
      {"Up from the first match goes back",
       Then({CharKey('/')}, Then(Typed("lee"), {kDown, kUp, kEnter, kEnter})), "lee_ann"},
      {"a find by record name", Then({CharKey('/')}, Then(Typed("bob"), {kEnter, kEnter})),
       "lee_bob"},
      {"Esc leaves the selection where it was",
       Then({kDown, CharKey('/')}, Then(Typed("zim"), {kEsc, kEnter})), "lee_ann"},
      {"F3 finds the next match of the last find",
       Then({CharKey('/')}, Then(Typed("lee"), {kEnter, kF3Key, kEnter})), "lee_bob"},
      {"the find follows the order",
       Then({CharKey('o'), CharKey('/')}, Then(Typed("lee"), {kEnter, kEnter})), "lee_bob"},
  };
  for (const Case& c : cases) {
    const RosterEnd end = Run(c.keys);
    // Checked besides the name, since only a run that ended by opening a student counts as a
    // choice.
    EXPECT_EQ(end.kind, RosterEndKind::kEdit) << c.what;
    EXPECT_EQ(end.record_name, c.opened) << c.what;
  }
}

TEST_F(FindAndOrderKeys, AFindThatMatchesNobodySaysSo) {
  // No Enter follows the text, so the keys run out with the find still open and its message on
  // screen.
  Run(Then({CharKey('/')}, Typed("xyz")));
  bool said = false;
  // Rows count from 1. All are searched, so the message may move without breaking the test.
  for (int row = 1; row <= ConsoleRows(); ++row) {
    said = said || RowText(row).find("no match") != std::string::npos;
  }
  EXPECT_TRUE(said);
}

}  // namespace
}  // namespace mb
