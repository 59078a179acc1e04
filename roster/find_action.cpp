#include <cstdint>
#include <string>

#include "class/class_find.h"
#include "platform/pc/console.h"
#include "platform/pc/key_string.h"
#include "roster/line_prompt.h"
#include "roster/list_actions.h"
#include "roster/list_view.h"

namespace mb {
namespace {

constexpr std::string_view kLabel = "Find: ";
constexpr std::string_view kHint = "   (Down/Up next/previous, Enter keep, Esc back)";
// A student name holds 25 characters; longer text could match nothing.
constexpr size_t kMaxFindLength = 25;
constexpr uint8_t kCtrlN = 14;
constexpr uint8_t kCtrlP = 16;
constexpr int kCursorStartLine = 6;
constexpr int kCursorStopLine = 7;

// What a key does inside the find.
enum class FindStep { kType, kTypeForeign, kErase, kNext, kPrevious, kKeep, kBack, kQuit, kIgnore };

FindStep StepOf(const KeyString& key) {
  if (!ForeignCharacterUtf8(key).empty()) {
    return FindStep::kTypeForeign;
  }
  if (IsCtrlC(key)) {
    return FindStep::kQuit;
  }
  if (IsExtendedKey(key)) {
    const auto scan_code = static_cast<uint8_t>(key[1]);
    return scan_code == scan::kDown ? FindStep::kNext
           : scan_code == scan::kUp ? FindStep::kPrevious
                                    : FindStep::kIgnore;
  }
  if (key.size() != 1) {
    return FindStep::kIgnore;
  }
  switch (const auto code = static_cast<uint8_t>(key[0])) {
    case kEnterCode:
      return FindStep::kKeep;
    case kEscCode:
      return FindStep::kBack;
    case kBackspaceCode:
      return FindStep::kErase;
    case kCtrlN:
      return FindStep::kNext;
    case kCtrlP:
      return FindStep::kPrevious;
    default:
      return code >= 0x20 ? FindStep::kType : FindStep::kIgnore;
  }
}

// What a typed key adds to the find's text: its character, or for a character CP437 lacks the
// letters a record holds for it, folded as the find folds (Í gives í, Ł gives l).
std::string FindTextOf(const KeyString& key) {
  const std::string_view foreign = ForeignCharacterUtf8(key);
  return foreign.empty() ? std::string(key) : FindLettersOf(foreign);
}

// Moves the selection to the match found from `start`; false (selection unchanged) when none.
bool SelectMatch(Roster& roster, const FindIndex& index, const std::string& text, int start,
                 FindDirection direction) {
  const int found = FindEntry(index, text, start, direction);
  if (found < 0) {
    return false;
  }
  roster.view.selected = found;
  RevealSelection(roster.view, static_cast<int>(roster.listing.entries.size()));
  return true;
}

void DrawFind(const Roster& roster, const std::string& text, bool matched) {
  const std::string line = std::string(kLabel) + text;
  DrawRoster(roster.listing, roster.view,
             line + (matched ? std::string(kHint) : std::string("   (no match)")));
  SetCursorPosition(StatusRow(), static_cast<int>(line.size()) + 1);
  ShowCursor(kCursorStartLine, kCursorStopLine);
}

}  // namespace

ActionResult FindStudent(Roster& roster) {
  const ListView start = roster.view;
  // The list stays as it is while the find runs: its names are folded once for every key.
  const FindIndex index = MakeFindIndex(roster.listing.entries);
  std::string text;
  bool matched = true;
  for (;;) {
    DrawFind(roster, text, matched);
    const KeyString key = WaitKey();
    if (key.empty() || StopRequested()) {
      HideCursor();
      return StoppedEnd();
    }
    const int selected = roster.view.selected;
    switch (StepOf(key)) {
      case FindStep::kType:
      case FindStep::kTypeForeign: {
        const std::string typed = FindTextOf(key);
        if (!typed.empty() && text.size() + typed.size() <= kMaxFindLength) {
          text += typed;
          // Typing narrows from where the find began, so that it never skips past a match.
          matched = SelectMatch(roster, index, text, start.selected, FindDirection::kForward);
        }
        break;
      }
      case FindStep::kQuit:
        HideCursor();
        QuitFromAnywhere();
        return StoppedEnd();
      case FindStep::kErase:
        if (!text.empty()) {
          text.pop_back();
          roster.view = start;
          matched = SelectMatch(roster, index, text, start.selected, FindDirection::kForward);
        }
        break;
      case FindStep::kNext:
        matched = SelectMatch(roster, index, text, selected + 1, FindDirection::kForward);
        break;
      case FindStep::kPrevious:
        matched = SelectMatch(roster, index, text, selected - 1, FindDirection::kBackward);
        break;
      case FindStep::kKeep:
        HideCursor();
        roster.last_find = text;
        return std::nullopt;
      case FindStep::kBack:
        HideCursor();
        roster.view = start;
        return std::nullopt;
      case FindStep::kIgnore:
        break;
    }
  }
}

}  // namespace mb
