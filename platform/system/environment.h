#pragma once

#include <optional>
#include <string>

namespace mb {

// Sets an environment variable of this process, for the programs it starts. False when the
// name is empty or holds "=", or memory runs out.
bool SetEnvironmentVariable(const std::string& name, const std::string& value);

// The value of an environment variable, which is then removed, so that it reaches no program
// this one starts. Empty when it is not set.
std::optional<std::string> TakeEnvironmentVariable(const std::string& name);

// The value of an environment variable, left in place; none when it is not set.
std::optional<std::string> ReadEnvironmentVariable(const std::string& name);

// True when standard input is a terminal, where a question can be put to the user.
bool StandardInputIsTerminal();

// Takes the character type (LC_CTYPE) of the locale `locale_name`, "" for the user's from the
// environment; returns the name of its character set ("UTF-8", "ANSI_X3.4-1968", ...), or none
// when that locale is not installed (the character type in use then stays).
std::optional<std::string> UseCharacterType(const std::string& locale_name);

// Takes the collation (LC_COLLATE) of the user's locale from the environment.
void UseLocaleCollation();

// The name of the collation in use ("C", "de_DE.UTF-8", ...); empty when the system gives none.
std::string CollationName();

}  // namespace mb
