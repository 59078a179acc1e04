/*
 * Holds the table that ties each key of the list to its action and its help words, and looks keys
 * up in it. Lookup walks the rows from the top and returns a pointer to the first match; the help
 * reads the same rows through a span, so their order is also the order shown. The table is
 * constant and lives as long as the program, so the pointers and the span stay valid.
 */
#include "roster/roster_keys.h"

#include <array>

#include "platform/pc/key_string.h"
#include "roster/list_actions.h"

namespace mb {
namespace {

// The table takes this with length 1, so the zero at the end is not part of the key.
constexpr char kEnterKey[] = {static_cast<char>(kEnterCode), '\0'};
// An extended key begins with the zero byte. A view made from the bare pointer would stop there
// and be empty, so the table states the length 2.
constexpr char kF1Key[] = {'\0', static_cast<char>(scan::kF1)};
constexpr char kF3Key[] = {'\0', static_cast<char>(scan::kF3)};
constexpr char kDelKey[] = {'\0', static_cast<char>(scan::kDel)};
// Ctrl-C is character 3 in ASCII, an ordinary one-character key here.
constexpr char kCtrlCKey[] = {static_cast<char>(3), '\0'};

// A table, so that a new key is one row and one small action in a file of its own.
constexpr std::array kKeyActions = {
    KeyAction{{std::string_view(kEnterKey, 1)},
              EditSelected,
              "Enter",
              "edit the student in markbook",
              "edit"},
    KeyAction{{"n", "N"}, AddStudent, "N", "add a student", "new"},
    KeyAction{{"m", "M"}, OpenMarksSheetAction, "M", "the class marks sheet", "marks"},
    KeyAction{{" "}, ToggleMark, "Space", "mark or unmark the student, then go down", nullptr},
    KeyAction{{"/"}, FindStudent, "/", "find a student by part of a name", "find"},
    KeyAction{{std::string_view(kF3Key, 2)}, FindNext, "F3", "find the next match again", nullptr},
    KeyAction{{"o"}, NextOrder, "o", "sort by name, average, to date or letter in turn", "sort"},
    KeyAction{{"O"}, ReverseOrder, "O", "turn the order around", nullptr},
    KeyAction{{"s", "S"}, ShowStatistics, "S", "class statistics", "statistics"},
    KeyAction{{"p", "P"},
              WriteClassReportHere,
              "P",
              "write the class report into the class folder",
              "report"},
    KeyAction{{"a", "A"},
              ApplyDefaults,
              "A",
              "apply the class defaults to every student or the marked",
              nullptr},
    KeyAction{{"c", "C"},
              WriteReportCardsHere,
              "C",
              "write report cards for every student or the marked",
              nullptr},
    KeyAction{{"d", "D"}, OpenClassDefaults, "D", "edit the class defaults", "defaults"},
    KeyAction{{"v", "V"}, ShowVersions, "V", "earlier versions of the student", "versions"},
    KeyAction{{"r", "R"}, RenameSelected, "R", "rename the student's record", nullptr},
    KeyAction{{std::string_view(kDelKey, 2), "x", "X"},
              RemoveSelected,
              "Del X",
              "remove the student (U recovers)",
              nullptr},
    KeyAction{{"u", "U"}, RecoverRemoved, "U", "recover a removed student", nullptr},
    KeyAction{
        {"i", "I"}, EditClassInfo, "I", "class settings: subject, set, teacher, term", nullptr},
    KeyAction{{"t", "T"}, EditComment, "T", "the student's report card comment", nullptr},
    KeyAction{{"q", "Q", std::string_view(kCtrlCKey, 1)}, Quit, "Q Ctrl-C", "quit", "quit"},
    KeyAction{{std::string_view(kF1Key, 2), "?"}, ShowHelp, "F1 ?", "show every key", "help"},
};

}  // namespace

std::span<const KeyAction> RosterKeyActions() {
  return kKeyActions;
}

const KeyAction* FindKeyAction(std::string_view key) {
  // The comparison is exact, so case counts: "o" and "O" run different actions, and a letter meant
  // to work in both cases lists both.
  for (const KeyAction& action : kKeyActions) {
    for (std::string_view candidate : action.keys) {
      // A row with fewer than three keys leaves empty views in the rest. Without the first test an
      // empty `key` would match the spare slot of the Enter row and open the editor.
      if (!candidate.empty() && candidate == key) {
        return &action;
      }
    }
  }
  return nullptr;
}

}  // namespace mb
