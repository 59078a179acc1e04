#include "platform/terminal/character_set.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/system/environment.h"

namespace mb {
namespace {

constexpr const char* kFallbackLocale = "C.UTF-8";

// How a locale is added on Debian; lines short enough for an 80-column terminal after the
// program's name.
constexpr const char* kInstallAdvice =
    "To install it: dpkg-reconfigure locales (package locales), or\n"
    "uncomment it in /etc/locale.gen and run locale-gen.";

LocaleSetting ReadLocaleSetting() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const std::optional<std::string> value = ReadEnvironmentVariable(variable);
    if (value.has_value() && !value->empty()) {
      return {variable, *value};
    }
  }
  return {};
}

// Why the user's locale cannot serve the screen, as the reader sees it.
std::string Cause(const LocaleFacts& facts) {
  if (facts.setting.variable.empty()) {
    return "no locale is set (LANG)";
  }
  return "the locale " + facts.setting.variable + "=" + facts.setting.value +
         (facts.installed ? " is not UTF-8" : " is not installed");
}

}  // namespace

bool NamesUtf8(const std::string& value) {
  std::string lower(value);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

CharacterSetChoice ChooseCharacterSet(const LocaleFacts& facts) {
  CharacterSetChoice choice;
  if (facts.installed && facts.utf8) {
    return choice;
  }
  // A locale that is missing is called so: "not UTF-8" would send the user to the wrong fix.
  const std::string cause = Cause(facts);
  const bool install_helps = !facts.installed && NamesUtf8(facts.setting.value);
  if (facts.c_utf8) {
    choice.use_c_utf8 = true;
    choice.note = cause + ":\nthe screen uses C.UTF-8.";
    if (install_helps) {
      choice.note += std::string("\n") + kInstallAdvice;
    }
    return choice;
  }
  const std::string variable =
      facts.setting.variable.empty() ? std::string("LANG") : facts.setting.variable;
  choice.refusal =
      cause + ".\n" +
      (install_helps ? std::string(kInstallAdvice)
                     : "Set " + variable + " to a UTF-8 locale (locale -a lists those installed).");
  return choice;
}

bool TakeUtf8CharacterSet(CharacterSetChoice& choice) {
  LocaleFacts facts;
  facts.setting = ReadLocaleSetting();
  const std::optional<std::string> users = UseCharacterType("");
  facts.installed = users.has_value();
  facts.utf8 = users == "UTF-8";
  if (!facts.utf8) {
    facts.c_utf8 = UseCharacterType(kFallbackLocale) == "UTF-8";
  }
  choice = ChooseCharacterSet(facts);
  if (choice.use_c_utf8 && facts.setting.variable != "LC_ALL") {
    SetEnvironmentVariable("LC_CTYPE", kFallbackLocale);
  }
  return choice.refusal.empty();
}

}  // namespace mb
