/*
 * Wraps environment variables, locale settings and the terminal test of standard input. The
 * environment and the locale belong to the whole process, so a change made here shows everywhere
 * in it.
 */
#include "platform/system/environment.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>

namespace mb {

bool SetEnvironmentVariable(const std::string& name, const std::string& value) {
  if (name.empty() || name.find('=') != std::string::npos) {
    return false;
  }
  return setenv(name.c_str(), value.c_str(), 1) == 0;
}

std::optional<std::string> TakeEnvironmentVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) {
    return std::nullopt;
  }
  // Copied before unsetenv, which may invalidate the pointer from getenv.
  std::string taken(value);
  unsetenv(name.c_str());
  return taken;
}

std::optional<std::string> ReadEnvironmentVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) {
    return std::nullopt;
  }
  return std::string(value);
}

std::optional<std::string> UseCharacterType(const std::string& locale_name) {
  if (std::setlocale(LC_CTYPE, locale_name.c_str()) == nullptr) {
    return std::nullopt;
  }
  // Copied because a later setlocale or nl_langinfo call may overwrite the text.
  return std::string(nl_langinfo(CODESET));
}

void UseLocaleCollation() {
  std::setlocale(LC_COLLATE, "");
}

std::string CollationName() {
  // A null locale only asks for the current name and changes nothing.
  const char* name = std::setlocale(LC_COLLATE, nullptr);
  return name == nullptr ? std::string() : std::string(name);
}

bool StandardInputIsTerminal() {
  return isatty(STDIN_FILENO) == 1;
}

}  // namespace mb
