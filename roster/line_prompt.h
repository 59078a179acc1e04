#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mb {

// Reads one line on the status line after `label`: characters that `accepts` takes are added up to
// `max_length`, Backspace takes the last one back, Enter ends the line, Esc cancels. Returns
// false on Esc or when a stop is requested; `text` then holds what was typed so far.
bool PromptLine(std::string_view label, size_t max_length, bool (*accepts)(uint8_t code),
                std::string& text);

// PromptLine starting from what `text` holds, so that a value can be changed rather than typed
// again.
bool EditLine(std::string_view label, size_t max_length, bool (*accepts)(uint8_t code),
              std::string& text);

// True for the characters a line of text may hold: printable CP437, no control code.
bool IsTextCharacter(uint8_t code);

// The answer to a question put by AskYesNo.
enum class Answer { kYes, kNo, kCancelled };

// Puts `question` on the status line and waits for "y" or "n" (either case); Esc, or a stop,
// cancels. Other keys are ignored.
Answer AskYesNo(std::string_view question);

// Puts `question` on the status line and waits for one of the letters of `choices` (either case);
// returns it in lower case, or '\0' for Esc or a stop. Other keys are ignored.
char AskChoice(std::string_view question, std::string_view choices);

}  // namespace mb
