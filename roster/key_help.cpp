/*
 * Builds the words of the key help and of the bottom line from the same two sources, the list's
 * moves and the key table, so a key added to the table shows up in both.
 */
#include "roster/key_help.h"

#include "roster/list_actions.h"
#include "roster/list_view.h"
#include "roster/roster_keys.h"

namespace mb {
namespace {

constexpr std::string_view kMovesItem = "\x18\x19 PgUp PgDn Home End move";
constexpr std::string_view kGap = "   ";

std::string BottomItem(const KeyAction& action) {
  return std::string(action.key_name) + " " + action.bottom;
}

}  // namespace

std::vector<KeyHelpLine> KeyHelpLines() {
  std::vector<KeyHelpLine> lines;
  for (const ListMove& move : ListMoves()) {
    lines.push_back({move.key_name, move.help});
  }
  for (const KeyAction& action : RosterKeyActions()) {
    lines.push_back({action.key_name, action.help});
  }
  return lines;
}

std::string KeyLine(int width) {
  // The help key comes last but its place is kept first: it is the way to all the others.
  std::string help_item;
  // Only a help row with a bottom word counts; if several have one, the last wins.
  for (const KeyAction& action : RosterKeyActions()) {
    if (action.act == ShowHelp && action.bottom != nullptr) {
      help_item = BottomItem(action);
    }
  }
  const size_t room = width > 0 ? static_cast<size_t>(width) : 0;
  // For a help item of 6 characters this is 9 with the gap, so at 80 columns the other items may
  // fill 71.
  const size_t reserved = help_item.empty() ? 0 : kGap.size() + help_item.size();
  std::string line;
  const auto add = [&line, room, reserved](std::string_view item) {
    const size_t gap = line.empty() ? 0 : kGap.size();
    if (line.size() + gap + item.size() + reserved > room) {
      return;  // a later, shorter item may still fit
    }
    if (gap != 0) {
      line += kGap;
    }
    line += item;
  };
  add(kMovesItem);
  // The help key is passed over here because its place is already reserved; adding it would show
  // it twice.
  for (const KeyAction& action : RosterKeyActions()) {
    if (action.bottom != nullptr && action.act != ShowHelp) {
      add(BottomItem(action));
    }
  }
  if (!help_item.empty() && line.size() + reserved <= room) {
    line += line.empty() ? help_item : std::string(kGap) + help_item;
  }
  return line;
}

}  // namespace mb
