#include "roster/line_prompt.h"

#include <cctype>

#include "platform/pc/console.h"
#include "platform/pc/key_string.h"
#include "roster/list_view.h"

namespace mb {
namespace {

// An underline cursor, as on the form in overwrite mode.
constexpr int kCursorStartLine = 6;
constexpr int kCursorStopLine = 7;

}  // namespace

bool PromptLine(std::string_view label, size_t max_length, bool (*accepts)(uint8_t code),
                std::string& text) {
  text.clear();
  return EditLine(label, max_length, accepts, text);
}

bool IsTextCharacter(uint8_t code) {
  return code >= 0x20 && code != 0x7F;
}

bool EditLine(std::string_view label, size_t max_length, bool (*accepts)(uint8_t code),
              std::string& text) {
  for (;;) {
    DrawStatusLine(std::string(label) + text);
    SetCursorPosition(StatusRow(), static_cast<int>(label.size() + text.size()) + 1);
    ShowCursor(kCursorStartLine, kCursorStopLine);
    const KeyString key = WaitKey();
    if (key.empty() || StopRequested()) {
      HideCursor();
      return false;
    }
    if (IsExtendedKey(key) || key.size() != 1) {
      continue;
    }
    const auto code = static_cast<uint8_t>(key[0]);
    if (code == kEnterCode) {
      HideCursor();
      return true;
    }
    if (code == kEscCode) {
      HideCursor();
      return false;
    }
    if (code == kBackspaceCode) {
      if (!text.empty()) {
        text.pop_back();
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
    if (key.size() != 1 || IsExtendedKey(key)) {
      continue;
    }
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
    if (choices.find(lower) != std::string_view::npos) {
      return lower;
    }
  }
}

}  // namespace mb
