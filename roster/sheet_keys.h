#pragma once

#include <span>
#include <string>
#include <string_view>

#include "roster/sheet_session.h"

namespace mb {

// One key of the marks sheet that is not a mark typed or a move, the small action it runs and
// how the help names it.
struct SheetKey {
  std::string_view keys[3];
  SheetStep (*act)(SheetSession& session);
  const char* key_name;
  const char* help;
  const char* bottom = nullptr;  // a word for the bottom line, or none
};

// Every such key, in the order the help and the bottom line name them.
std::span<const SheetKey> SheetKeys();

// The action of `key`, or null.
const SheetKey* FindSheetKey(std::string_view key);

// The bottom line: the keys that have a bottom word, as many as fit in `width`.
std::string SheetKeyLine(int width);

// The actions of the table, each in a few lines.
SheetStep FillColumn(SheetSession& session);
SheetStep EditColumn(SheetSession& session);
SheetStep UndoLast(SheetSession& session);
SheetStep RedoLast(SheetSession& session);
SheetStep TogglePeriods(SheetSession& session);
SheetStep NextPeriod(SheetSession& session);
SheetStep PreviousPeriod(SheetSession& session);
SheetStep SheetNextOrder(SheetSession& session);
SheetStep SheetReverseOrder(SheetSession& session);
SheetStep SheetFind(SheetSession& session);
SheetStep SheetFindNext(SheetSession& session);
SheetStep SaveSheet(SheetSession& session);
SheetStep LeaveSheet(SheetSession& session);
SheetStep QuitFromSheet(SheetSession& session);
SheetStep ShowSheetHelp(SheetSession& session);

}  // namespace mb
