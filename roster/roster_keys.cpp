#include "roster/roster_keys.h"

#include <array>

#include "platform/key_string.h"
#include "roster/list_actions.h"

namespace mb {
namespace {

constexpr char kEnterKey[] = {static_cast<char>(kEnterCode), '\0'};
constexpr char kF3Key[] = {'\0', static_cast<char>(scan::kF3)};

// A table, so that a new key is one row and one small action in a file of its own.
constexpr std::array kKeyActions = {
    KeyAction{
        {std::string_view(kEnterKey, 1)}, EditSelected, "Enter", "edit the student in markbook"},
    KeyAction{{"n", "N"}, AddStudent, "N", "add a student"},
    KeyAction{{"o"}, NextOrder, "o", "sort by name, average or letter in turn"},
    KeyAction{{"O"}, ReverseOrder, "O", "turn the order around"},
    KeyAction{{"/"}, FindStudent, "/", "find a student by part of a name"},
    KeyAction{{std::string_view(kF3Key, 2)}, FindNext, "F3", "find the next match again"},
    KeyAction{{"q", "Q"}, Quit, "Q", "quit"},
};

}  // namespace

std::span<const KeyAction> RosterKeyActions() {
  return kKeyActions;
}

const KeyAction* FindKeyAction(std::string_view key) {
  for (const KeyAction& action : kKeyActions) {
    for (std::string_view candidate : action.keys) {
      if (!candidate.empty() && candidate == key) {
        return &action;
      }
    }
  }
  return nullptr;
}

}  // namespace mb
