/*
 * One constant table holds the sheet's command keys, and the lookup, the key list and the bottom
 * line all read it. FindSheetKey turns a typed key into its entry, whose `act` then works on the
 * session; SheetKeys gives the entries in table order, and SheetKeyLine picks from them what fits
 * a width. Nothing here changes at run time, so pointers and views into the table stay valid for
 * the whole run.
 */
#include "roster/sheet_keys.h"

#include <array>

#include "platform/pc/key_string.h"

namespace mb {
namespace {

// An extended key is two bytes, a zero and then its scan code. The table must give the length 2
// explicitly, since a view made from the bare pointer would stop at the zero and be empty.
constexpr char kF1Key[] = {'\0', static_cast<char>(scan::kF1)};
constexpr uint8_t kF2Scan = scan::kF1 + 1;
constexpr char kF2Key[] = {'\0', static_cast<char>(kF2Scan)};
constexpr char kF3Key[] = {'\0', static_cast<char>(scan::kF3)};
constexpr char kCtrlLeftKey[] = {'\0', static_cast<char>(scan::kCtrlLeft)};
constexpr char kCtrlRightKey[] = {'\0', static_cast<char>(scan::kCtrlRight)};
constexpr std::string_view kGap = "  ";

// Marks are digits, so every letter is free for a command.
constexpr std::array kSheetKeys = {
    SheetKey{{"f", "F"}, FillColumn, "F", "fill the empty cells of the column", "fill"},
    SheetKey{{"u", "U"}, UndoLast, "U", "undo the last change not saved", "undo"},
    SheetKey{{"r", "R"}, RedoLast, "R", "redo the change undone", nullptr},
    SheetKey{{"s", "S", std::string_view(kF2Key, 2)},
             SaveSheet,
             "S F2",
             "save the edited students",
             "save"},
    SheetKey{{"q", "Q", "\x1B"}, LeaveSheet, "Q Esc", "back to the class list", "back"},
    SheetKey{{"\x03"},
             QuitFromSheet,
             "Ctrl-C",
             "quit roster, asking first about unsaved marks",
             nullptr},
    SheetKey{{"c", "C"}, EditColumn, "C", "name the column, its mark out of and date", "column"},
    SheetKey{{"a", "A"}, TogglePeriods, "A", "one period or all 80 slots across", "all"},
    SheetKey{{"]", std::string_view(kCtrlRightKey, 2)},
             NextPeriod,
             "] Ctrl-Right",
             "the next period",
             nullptr},
    SheetKey{{"[", std::string_view(kCtrlLeftKey, 2)},
             PreviousPeriod,
             "[ Ctrl-Left",
             "the period before",
             nullptr},
    SheetKey{{"o"}, SheetNextOrder, "o", "sort by name, average or letter in turn", nullptr},
    SheetKey{{"O"}, SheetReverseOrder, "O", "turn the order around", nullptr},
    SheetKey{{"/"}, SheetFind, "/", "find a student by part of a name", "find"},
    SheetKey{
        {std::string_view(kF3Key, 2)}, SheetFindNext, "F3", "find the next match again", nullptr},
    SheetKey{{std::string_view(kF1Key, 2), "?"}, ShowSheetHelp, "F1 ?", "show every key", "help"},
};

}  // namespace

std::span<const SheetKey> SheetKeys() {
  return kSheetKeys;
}

const SheetKey* FindSheetKey(std::string_view key) {
  for (const SheetKey& entry : kSheetKeys) {
    for (std::string_view candidate : entry.keys) {
      // Entries with fewer than three spellings leave empty views in `keys`. Without this test an
      // empty key would match the first entry's unused spelling and return FillColumn. Case
      // counts: "o" and "O" are different actions.
      if (!candidate.empty() && candidate == key) {
        return &entry;
      }
    }
  }
  return nullptr;
}

std::string SheetKeyLine(int width) {
  // The help goes last but always fits: it is the way to every other key.
  const std::string help = std::string(kGap) + "F1 help";
  const size_t room = width > 0 ? static_cast<size_t>(width) - help.size() : 0;
  std::string line = "0-9 mark  Enter down  Del clear";
  for (const SheetKey& entry : kSheetKeys) {
    if (entry.bottom == nullptr || entry.act == ShowSheetHelp) {
      continue;
    }
    const std::string item = std::string(entry.key_name).substr(0, 1) + " " + entry.bottom;
    // A word that does not fit is passed over, and later ones are still tried. With width 78 the
    // room is 69: the line grows from 31 to 63 with fill, undo, save and back, then column (73),
    // all (70) and find (71) are left out.
    if (line.size() + kGap.size() + item.size() <= room) {
      line += std::string(kGap) + item;
    }
  }
  return line + help;
}

}  // namespace mb
