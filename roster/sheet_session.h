#pragma once

#include <initializer_list>
#include <string>

#include "class/marks_sheet.h"
#include "roster/sheet_view.h"

namespace mb {

// What the marks sheet keeps while it is open.
struct SheetSession {
  MarksSheet sheet;
  SheetView view;
  CellEdit edit;
  std::string message;    // shown once on the status line
  std::string last_find;  // for F3
};

// What a key of the sheet leads to.
enum class SheetStep { kStay, kLeave, kStop };

// The first of `messages` that fits the status line of 80 columns, or the last one; so that a long
// name or reason drops a detail rather than being cut.
std::string FirstThatFits(std::initializer_list<std::string> messages);

// Sounds the refusal tone of the suite.
void SheetBell();

// Refuses with the tone and `why` on the status line; always kStay.
SheetStep Refuse(SheetSession& session, std::string why);

// Stores the mark being typed into the cursor's cell; false (the edit kept, refused with the
// tone and the reason) when the cell cannot take it. True when nothing was being typed.
bool CommitEdit(SheetSession& session);

// Draws the sheet as it stands with `status` on the status line, reading the records of the rows
// in sight first.
void DrawSession(SheetSession& session, const std::string& status);

}  // namespace mb
