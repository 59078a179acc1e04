/*
 * Runs the one-line prompts and questions on the status line. PromptLine clears the text and
 * leaves the rest to EditLine, whose loop draws, waits for a key and applies it until Enter, Esc
 * or a stop. Ctrl-C goes through QuitFromAnywhere, which either requests the stop or, while a
 * QuitHold lives, only sets a flag for TakeHeldQuit to collect. The hold count and that flag are
 * shared by the whole program.
 */
#include "roster/line_prompt.h"

#include <algorithm>
#include <cctype>

#include "platform/pc/console.h"
#include "platform/pc/key_string.h"
#include "platform/pc/unicode_text.h"
#include "platform/pc/utf8.h"
#include "roster/list_view.h"

namespace mb {
namespace {

// An underline cursor, as on the form in overwrite mode.
constexpr int kCursorStartLine = 6;
constexpr int kCursorStopLine = 7;

// What a typed character CP437 lacks adds to the line: its nearest letters, or nothing with
// `refusal` saying why.
std::string NearLettersOf(std::string_view utf8, size_t room, bool (*accepts)(uint8_t code),
                          std::string& refusal) {
  std::vector<char32_t> points;
  size_t bad_at = 0;
  // Input that is not exactly one code point gives nothing and sets no refusal, so the caller just
  // sounds the buzz.
  if (!DecodeUtf8(utf8, points, bad_at) || points.size() != 1) {
    return {};
  }
  const std::string near = NearestCp437Text(points[0]);
  // All the near letters must be acceptable; a replacement is never taken in part.
  const bool taken = !near.empty() && std::all_of(near.begin(), near.end(), [accepts](char c) {
    return accepts(static_cast<uint8_t>(c));
  });
  if (!taken) {
    refusal = "Not taken, no near letter in a record: " + CharacterName(points[0]);
    return {};
  }
  if (near.size() > room) {
    refusal = "Not taken: no room left for its letters";
    return {};
  }
  return near;
}

// A change made while typing, and where its letters stand in the line.
struct PlacedChange {
  // Offset in the line of the first replacement letter, which Backspace compares with the new
  // length.
  size_t at = 0;
  LetterChange change;
};

// The changes still on the line (Backspace drops those it reaches), each once.
void KeptChanges(const std::vector<PlacedChange>& placed, std::vector<LetterChange>* changes) {
  if (changes == nullptr) {
    return;
  }
  changes->clear();
  for (const PlacedChange& p : placed) {
    const bool seen = std::any_of(changes->begin(), changes->end(), [&p](const LetterChange& c) {
      return c.from_utf8 == p.change.from_utf8 && c.to_cp437 == p.change.to_cp437;
    });
    if (!seen) {
      changes->push_back(p.change);
    }
  }
}

// Ctrl-C in a prompt: quits at once when nothing would be lost, else asks.
bool QuitsOnCtrlC(const std::string& text) {
  if (!text.empty() &&
      AskYesNo("Quit roster? What is typed here is not kept (y/n)") != Answer::kYes) {
    // With no hold, a second Ctrl-C at the question has already requested the stop, so the prompt
    // ends although the answer was not yes.
    return StopRequested();
  }
  QuitFromAnywhere();
  return true;
}

}  // namespace

namespace {

// A count rather than a flag, so that holds can nest.
int g_quit_holds = 0;
bool g_quit_held = false;

}  // namespace

void QuitFromAnywhere() {
  if (g_quit_holds > 0) {
    g_quit_held = true;
    return;
  }
  RequestStop(0);
}

QuitHold::QuitHold() {
  ++g_quit_holds;
}

// Drops a held request, even if an outer hold remains, so TakeHeldQuit has to be called before the
// guard goes.
QuitHold::~QuitHold() {
  --g_quit_holds;
  g_quit_held = false;
}

bool TakeHeldQuit() {
  const bool held = g_quit_held;
  g_quit_held = false;
  return held;
}

bool PromptLine(std::string_view label, size_t max_length, bool (*accepts)(uint8_t code),
                std::string& text, std::vector<LetterChange>* changes) {
  text.clear();
  return EditLine(label, max_length, accepts, text, changes);
}

bool IsTextCharacter(uint8_t code) {
  return code >= 0x20 && code != 0x7F;
}

bool EditLine(std::string_view label, size_t max_length, bool (*accepts)(uint8_t code),
              std::string& text, std::vector<LetterChange>* changes) {
  std::string refusal;
  std::vector<PlacedChange> placed;
  for (;;) {
    // A refusal has the line to itself until the next key: the letter's name can be long.
    const std::string line = std::string(label) + text;
    if (refusal.empty()) {
      DrawStatusLine(line);
      SetCursorPosition(StatusRow(), static_cast<int>(line.size()) + 1);
      ShowCursor(kCursorStartLine, kCursorStopLine);
    } else {
      HideCursor();
      DrawStatusLine(refusal);
      // Cleared once drawn, so the next turn shows the typed line again.
      refusal.clear();
    }
    const KeyString key = WaitKey();
    if (key.empty() || StopRequested()) {
      HideCursor();
      return false;
    }
    if (const std::string_view foreign = ForeignCharacterUtf8(key); !foreign.empty()) {
      // Text handed in may already exceed max_length; the test keeps the unsigned subtraction from
      // wrapping.
      const size_t room = text.size() < max_length ? max_length - text.size() : 0;
      const std::string near = NearLettersOf(foreign, room, accepts, refusal);
      if (near.empty()) {
        SoundRefusal();
      } else {
        // Recorded before the letters are appended, while text.size() is still their offset.
        placed.push_back({text.size(), {std::string(foreign), near}});
        text += near;
      }
      continue;
    }
    if (IsCtrlC(key)) {
      if (QuitsOnCtrlC(text)) {
        HideCursor();
        return false;
      }
      continue;
    }
    if (IsExtendedKey(key) || key.size() != 1) {
      continue;
    }
    const auto code = static_cast<uint8_t>(key[0]);
    if (code == kEnterCode) {
      HideCursor();
      // Reached on Enter only: after Esc or a stop the caller's `changes` is left as it was.
      KeptChanges(placed, changes);
      return true;
    }
    if (code == kEscCode) {
      HideCursor();
      return false;
    }
    if (code == kBackspaceCode) {
      if (!text.empty()) {
        text.pop_back();
        // Drops a change once part of it is gone: two letters placed at 3 end at 5, so a Backspace
        // to length 4 removes the change though its first letter stays.
        std::erase_if(placed, [&text](const PlacedChange& p) {
          return p.at + p.change.to_cp437.size() > text.size();
        });
      }
    } else if (text.size() < max_length && accepts(code)) {
      text += static_cast<char>(code);
    }
  }
}

Answer AskYesNo(std::string_view question) {
  DrawStatusLine(question);
  for (;;) {
    const KeyString key = WaitKey();
    if (key.empty() || StopRequested() || key == CharKey(kEscCode)) {
      return Answer::kCancelled;
    }
    if (IsCtrlC(key)) {
      QuitFromAnywhere();
      return Answer::kCancelled;
    }
    if (key == "y" || key == "Y") {
      return Answer::kYes;
    }
    if (key == "n" || key == "N") {
      return Answer::kNo;
    }
  }
}

char AskChoice(std::string_view question, std::string_view choices) {
  DrawStatusLine(question);
  for (;;) {
    const KeyString key = WaitKey();
    if (key.empty() || StopRequested() || key == CharKey(kEscCode)) {
      return '\0';
    }
    if (IsCtrlC(key)) {
      QuitFromAnywhere();
      return '\0';
    }
    if (key.size() != 1 || IsExtendedKey(key)) {
      continue;
    }
    // The key is lowered before the search, so `choices` must hold lower-case letters to match.
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
    if (choices.find(lower) != std::string_view::npos) {
      return lower;
    }
  }
}

}  // namespace mb
