/*
 * Runs the marks sheet as one action of the roster list: it opens the sheet on the selected
 * student, then draws, waits for a key and handles it until a step other than kStay ends the loop.
 * A key goes first to the mark being typed, if there is one, and otherwise to the cell, the cursor
 * or the table of sheet commands. What a key has to say is left in session.message, which the next
 * drawing shows once. On a normal end the roster is listed again with the sheet's last student
 * selected.
 */
#include <string>

#include "class/marks_sheet.h"
#include "platform/pc/console.h"
#include "platform/pc/key_string.h"
#include "roster/line_prompt.h"
#include "roster/list_actions.h"
#include "roster/list_order.h"
#include "roster/sheet_keys.h"
#include "roster/sheet_session.h"

namespace mb {
namespace {

constexpr uint16_t kTimerChannel2Port = 0x42;
constexpr uint16_t kTimerModePort = 0x43;
constexpr uint16_t kSpeakerGatePort = 0x61;
constexpr uint8_t kSquareWaveChannel2 = 0xB6;
// The timer gets this in two bytes: 1331 is 0x0533, so 0x33 goes out first and then 0x05.
constexpr uint16_t kToneDivisor = 1331;  // about 896 Hz, the form's refusal
constexpr int kTonePasses = 2000;

bool IsDigitKey(const KeyString& key) {
  return key.size() == 1 && key[0] >= '0' && key[0] <= '9';
}

bool IsKey(const KeyString& key, uint8_t code) {
  return key.size() == 1 && static_cast<uint8_t>(key[0]) == code;
}

bool IsScan(const KeyString& key, uint8_t scan_code) {
  return IsExtendedKey(key) && static_cast<uint8_t>(key[1]) == scan_code;
}

int RowCount(const SheetSession& session) {
  return static_cast<int>(session.sheet.rows.size());
}

void Reveal(SheetSession& session) {
  RevealCursor(session.view, CurrentSheetGeometry(), RowCount(session));
}

// Sets the cursor's cell to `text` if the row may be edited and the mark is admitted.
bool StoreMark(SheetSession& session, const std::string& text) {
  // An empty class has no cell to set; true lets the caller carry on as if the mark were stored.
  if (session.sheet.rows.empty()) {
    return true;
  }
  const int row = session.view.row;
  if (const std::string why = RowLockedReason(session.sheet, row); !why.empty()) {
    Refuse(session, FirstThatFits({why, "This student cannot be edited now."}));
    return false;
  }
  if (std::string why = MarkProblem(session.sheet, session.view.slot, text); !why.empty()) {
    Refuse(session, std::move(why));
    return false;
  }
  SetMark(session.sheet, row, session.view.slot, text);
  return true;
}

// Up, Down, PgUp, PgDn, Home, End, Left, Right and Tab; false for any other key.
bool MoveCursor(SheetSession& session, const KeyString& key) {
  // Slots are clamped here, but the row may step outside the list, to -1 on Up from the first
  // student. Reveal must therefore run before anything uses the row as an index.
  SheetView& view = session.view;
  const int page = CurrentSheetGeometry().list_rows;
  if (IsKey(key, kTabCode) || IsScan(key, scan::kRight)) {
    view.slot = std::min(view.slot + 1, LastViewSlot(view));
  } else if (IsScan(key, scan::kLeft)) {
    view.slot = std::max(view.slot - 1, FirstViewSlot(view));
  } else if (IsScan(key, scan::kUp)) {
    --view.row;
  } else if (IsScan(key, scan::kDown)) {
    ++view.row;
  } else if (IsScan(key, scan::kPgUp)) {
    // The top moves with the row, so the cursor keeps its place on the screen while the list pages
    // under it.
    view.row -= page;
    view.top -= page;
  } else if (IsScan(key, scan::kPgDn)) {
    view.row += page;
    view.top += page;
  } else if (IsScan(key, scan::kHome)) {
    view.row = 0;
  } else if (IsScan(key, scan::kEnd)) {
    view.row = RowCount(session) - 1;
  } else {
    return false;
  }
  Reveal(session);
  return true;
}

// A key while a mark is being typed; false when the key is not the edit's to take.
bool EditKey(SheetSession& session, const KeyString& key) {
  CellEdit& edit = session.edit;
  if (IsDigitKey(key)) {
    if (edit.text.size() >= 3) {
      Refuse(session, "A mark has at most 3 digits.");
    } else {
      edit.text += key[0];
    }
    return true;
  }
  if (IsKey(key, kBackspaceCode)) {
    if (!edit.text.empty()) {
      edit.text.pop_back();
    }
    return true;
  }
  if (IsScan(key, scan::kDel)) {
    // The edit stays active with no text, so Enter now hands an empty mark to StoreMark, while Esc
    // still leaves the cell as it was.
    edit.text.clear();
    return true;
  }
  if (IsKey(key, kEscCode)) {
    edit = {};
    session.message = "Not changed.";
    return true;
  }
  if (IsKey(key, kEnterCode)) {
    // The cursor goes down only if the mark was stored; a refused one stays open under the cursor
    // to be corrected.
    if (CommitEdit(session)) {
      ++session.view.row;
      Reveal(session);
    }
    return true;
  }
  return false;
}

// A key while no mark is being typed.
SheetStep CellKey(SheetSession& session, const KeyString& key) {
  if (IsDigitKey(key)) {
    if (session.sheet.rows.empty()) {
      return SheetStep::kStay;
    }
    // Checked at the first digit, so that nobody types a whole mark only to have it refused;
    // StoreMark checks again when it is stored.
    if (const std::string why = RowLockedReason(session.sheet, session.view.row); !why.empty()) {
      return Refuse(session, FirstThatFits({why, "This student cannot be edited now."}));
    }
    // Typing replaces what the cell held, as in a spreadsheet.
    session.edit = {true, std::string(1, key[0])};
    return SheetStep::kStay;
  }
  if (IsKey(key, kEnterCode)) {
    ++session.view.row;
    Reveal(session);
    return SheetStep::kStay;
  }
  if (IsKey(key, kBackspaceCode) || IsScan(key, scan::kDel)) {
    StoreMark(session, "");
    return SheetStep::kStay;
  }
  // Cursor keys are tried before the command table, so a table entry for one of them would not be
  // reached.
  if (MoveCursor(session, key)) {
    return SheetStep::kStay;
  }
  if (const SheetKey* entry = FindSheetKey(key)) {
    return entry->act(session);
  }
  return SheetStep::kStay;
}

SheetStep SheetKeyStep(SheetSession& session, const KeyString& key) {
  // Typing 1, 7, Tab shows the path: EditKey takes the digits but not Tab, CommitEdit stores "17",
  // and CellKey then moves to the next slot. If the mark is refused, the key is dropped and the
  // edit stays open.
  if (session.edit.active) {
    if (EditKey(session, key)) {
      return SheetStep::kStay;
    }
    // Any other key stores the mark first, as leaving a spreadsheet cell does.
    if (!CommitEdit(session)) {
      return SheetStep::kStay;
    }
  }
  return CellKey(session, key);
}

}  // namespace

// Callers list the fullest wording first. If none fits the screen width the last is returned all
// the same, so the shortest belongs at the end.
std::string FirstThatFits(std::initializer_list<std::string> messages) {
  for (const std::string& message : messages) {
    if (message.size() <= static_cast<size_t>(kScreenCols)) {
      return message;
    }
  }
  return messages.size() == 0 ? std::string() : *(messages.end() - 1);
}

void SheetBell() {
  WritePort(kTimerModePort, kSquareWaveChannel2);
  WritePort(kTimerChannel2Port, static_cast<uint8_t>(kToneDivisor & 0xFF));
  WritePort(kTimerChannel2Port, static_cast<uint8_t>(kToneDivisor >> 8));
  // The other bits of this port are kept: the two low bits are set for the length of the tone,
  // then the value read before is written back.
  const uint8_t gate_before = ReadPort(kSpeakerGatePort);
  WritePort(kSpeakerGatePort, gate_before | 0x03);
  CountingDelay(kTonePasses);
  WritePort(kSpeakerGatePort, gate_before);
}

// Returns kStay so that a command can refuse and go back to the sheet in one return statement.
SheetStep Refuse(SheetSession& session, std::string why) {
  SheetBell();
  session.message = std::move(why);
  return SheetStep::kStay;
}

// True also when nothing is being typed. On a refusal the edit keeps its text and stays active,
// with the reason in session.message.
bool CommitEdit(SheetSession& session) {
  if (!session.edit.active) {
    return true;
  }
  if (!StoreMark(session, session.edit.text)) {
    return false;
  }
  session.edit = {};
  return true;
}

void DrawSession(SheetSession& session, const std::string& status) {
  // Rows are loaded just before they are drawn, and only as many as the list shows from its top
  // row.
  LoadSheetRows(session.sheet, session.view.top,
                session.view.top + CurrentSheetGeometry().list_rows);
  DrawMarksSheet(session.sheet, session.view, session.edit, status);
}

ActionResult OpenMarksSheetAction(Roster& roster) {
  // Ctrl-C in the sheet's prompts comes back here, to ask before unsaved marks go.
  const QuitHold hold;
  SheetSession session;
  session.sheet = OpenMarksSheet(roster.data_path, roster.listing.order);
  // A fault in the column definitions is the first thing the status line says.
  session.message = session.sheet.columns_problem;
  if (const RosterEntry* selected = SelectedEntry(roster)) {
    for (size_t i = 0; i < session.sheet.listing.entries.size(); ++i) {
      // The sheet has a listing of its own, so the student is found by record name rather than by
      // the roster's row number.
      if (session.sheet.listing.entries[i].record_name == selected->record_name) {
        session.view.row = static_cast<int>(i);
      }
    }
  }
  Reveal(session);
  SheetStep step = SheetStep::kStay;
  while (step == SheetStep::kStay) {
    std::string status = std::move(session.message);
    // A moved-from string may hold anything, so it is cleared; otherwise an old message could
    // appear again.
    session.message.clear();
    // With no message waiting, the line describes the student under the cursor, a failed save
    // before an "in use" note.
    if (status.empty() && !session.sheet.rows.empty()) {
      const SheetRow& row = session.sheet.rows[static_cast<size_t>(session.view.row)];
      const RosterEntry& entry =
          session.sheet.listing.entries[static_cast<size_t>(session.view.row)];
      status = !row.problem.empty() ? FirstThatFits({"Not saved: " + row.problem, row.problem})
               : !entry.in_use_by.empty() ? "In use by " + entry.in_use_by + "."
                                          : std::string();
    }
    DrawSession(session, status);
    const KeyString key = WaitKey();
    if (key.empty() || StopRequested()) {
      return StoppedEnd();
    }
    if (key == kResizeKey) {
      Reveal(session);
      continue;
    }
    step = SheetKeyStep(session, key);
    // A Ctrl-C held back during the key's prompts is asked about here, but not if the key is
    // ending the sheet already.
    if (step == SheetStep::kStay && TakeHeldQuit()) {
      step = QuitFromSheet(session);
    }
  }
  if (step == SheetStep::kStop) {
    return StoppedEnd();
  }
  // Kept by name, since row numbers may not mean the same students once the class is listed again.
  const std::string chosen =
      session.sheet.rows.empty()
          ? std::string()
          : session.sheet.listing.entries[static_cast<size_t>(session.view.row)].record_name;
  const std::string message = std::move(session.message);
  RelistClass(roster);
  SelectRecord(roster, chosen);
  roster.message = message;
  return std::nullopt;
}

}  // namespace mb
