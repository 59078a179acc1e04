#pragma once

#include <string>

namespace mb {

// The locale variable that decides the character set, as the C library looks for it: the first
// of LC_ALL, LC_CTYPE and LANG that is set and not empty. Both empty when none is.
struct LocaleSetting {
  std::string variable;
  std::string value;
};

// What the C library made of the setting, and whether C.UTF-8 stands by.
struct LocaleFacts {
  LocaleSetting setting;
  bool installed = false;  // the locale set (or the default "C") could be loaded
  bool utf8 = false;       // ... and its character set is UTF-8
  bool c_utf8 = false;     // C.UTF-8 can be loaded
};

// How the screen gets its UTF-8 character set. The texts may run to several lines, parted by
// "\n".
struct CharacterSetChoice {
  bool use_c_utf8 = false;  // the user's locale cannot serve: take C.UTF-8's character type
  std::string note;         // with use_c_utf8: said once before the screen starts
  std::string refusal;      // when no UTF-8 character set can be had: why, and what to do
};

// Decides from the facts alone. A locale named UTF-8 that is not installed is called so, with
// how to install it; collation is none of this choice's business.
CharacterSetChoice ChooseCharacterSet(const LocaleFacts& facts);

// True when `value` names a UTF-8 locale ("en_US.UTF-8", "de_DE.utf8"), installed or not.
bool NamesUtf8(const std::string& value);

// Takes the character type from the environment (LC_CTYPE only: system messages stay in the C
// locale's words), or from C.UTF-8 where the user's cannot serve; in that case LC_CTYPE=C.UTF-8
// is handed to the programs this one starts (unless LC_ALL overrides it), so that the note is
// said once a session. False, with the refusal, when no UTF-8 character set can be had.
bool TakeUtf8CharacterSet(CharacterSetChoice& choice);

}  // namespace mb
