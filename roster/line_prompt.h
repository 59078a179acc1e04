#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "class/record_text.h"
#include "platform/pc/key_string.h"

namespace mb {

// Ctrl-C, which the terminal gives as a key: roster quits on it as on "q", asking first where
// typed work would be lost.
inline constexpr uint8_t kCtrlCCode = 3;
inline bool IsCtrlC(std::string_view key) {
  return key.size() == 1 && static_cast<uint8_t>(key[0]) == kCtrlCCode;
}

// Ends the run as "q" does, from wherever the key was read: every loop unwinds as on a stop,
// and the status is 0.
void QuitFromAnywhere();

// While a screen holds unsaved work (the marks sheet), a quit asked for in one of its prompts or
// questions only ends that prompt: the request is held for the screen, which asks before
// anything is lost. Holding ends when the returned guard goes.
struct QuitHold {
  QuitHold();
  ~QuitHold();
  QuitHold(const QuitHold&) = delete;
  QuitHold& operator=(const QuitHold&) = delete;
};

// Whether a quit was held since the last look; the request is cleared.
bool TakeHeldQuit();

// Reads one line on the status line after `label`: characters that `accepts` takes are added up to
// `max_length`, Backspace takes the last one back, Enter ends the line, Esc cancels. A character
// CP437 lacks is typed as its nearest letters (Ł as L), each such change added to `changes`
// when given; one with no near letters is refused with the buzz and its name on the line.
// Ctrl-C quits roster, after a y/n question when something is typed. Returns false on Esc or
// when a stop is requested; `text` then holds what was typed so far.
bool PromptLine(std::string_view label, size_t max_length, bool (*accepts)(uint8_t code),
                std::string& text, std::vector<LetterChange>* changes = nullptr);

// PromptLine starting from what `text` holds, so that a value can be changed rather than typed
// again.
bool EditLine(std::string_view label, size_t max_length, bool (*accepts)(uint8_t code),
              std::string& text, std::vector<LetterChange>* changes = nullptr);

// True for the characters a line of text may hold: printable CP437, no control code.
bool IsTextCharacter(uint8_t code);

// The answer to a question put by AskYesNo.
enum class Answer { kYes, kNo, kCancelled };

// Puts `question` on the status line and waits for "y" or "n" (either case); Esc, or a stop,
// cancels; Ctrl-C cancels and quits roster. Other keys are ignored.
Answer AskYesNo(std::string_view question);

// Puts `question` on the status line and waits for one of the letters of `choices` (either case);
// returns it in lower case, or '\0' for Esc or a stop; Ctrl-C gives '\0' and quits roster. Other
// keys are ignored.
char AskChoice(std::string_view question, std::string_view choices);

}  // namespace mb
