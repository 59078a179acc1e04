/*
 * Turns a class's settings into "key = value" text and back, and moves that text to and from the
 * class folder. Writing and reading both walk kClassSettingFields, whose member pointers tie a key
 * to its string in ClassSettings, so a row added there is handled here without new code. Parsing
 * fills a local copy and hands it over only once the last line has passed.
 */
#include "class/class_settings.h"

#include "class/class_text_file.h"

namespace mb {
namespace {

constexpr std::string_view kWhat = "the class settings";

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return text;
}

// Returns a pointer into the table itself, not to a copy, because ParseClassSettings takes the
// row's index from it.
const ClassSettingField* FieldOf(std::string_view key) {
  for (const ClassSettingField& field : kClassSettingFields) {
    if (field.key == key) {
      return &field;
    }
  }
  return nullptr;
}

FileStatus LineError(int line, std::string_view why) {
  return {false, std::string(kWhat) + ", line " + std::to_string(line) + ": " + std::string(why)};
}

// A value holds no line break and no other control byte, so the file stays one line per setting.
bool IsOneLine(std::string_view value) {
  // Without the cast, a UTF-8 byte of 0x80 or more would be negative where char is signed, and
  // count as a control byte.
  for (const char c : value) {
    if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') {
      return false;
    }
  }
  return true;
}

}  // namespace

bool IsEmpty(const ClassSettings& settings) {
  return settings == ClassSettings{};
}

std::string FormatClassSettings(const ClassSettings& settings) {
  std::string text = "# MARKBOOK class settings: one \"key = value\" line each\n";
  for (const ClassSettingField& field : kClassSettingFields) {
    text += std::string(field.key) + " = " + settings.*field.value + "\n";
  }
  return text;
}

FileStatus ParseClassSettings(std::string_view text, ClassSettings& result, std::string& warning) {
  ClassSettings settings;
  warning.clear();
  bool seen[std::size(kClassSettingFields)] = {};
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Step past the line before any `continue`, or the loop would never end. A last line without
    // LF takes all that is left.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    line = Trimmed(line);
    if (line.empty() || line.front() == '#') {
      continue;
    }
    // The first "=" splits the line, so a value may hold more: "subject = a=b" gives "a=b".
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      return LineError(number, "no \"=\" between a key and its value");
    }
    const std::string_view key = Trimmed(line.substr(0, equals));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    const ClassSettingField* field = FieldOf(key);
    if (field == nullptr) {
      warning += (warning.empty() ? "" : "; ") + std::string(kWhat) + ", line " +
                 std::to_string(number) + ": unknown key \"" + std::string(key.substr(0, 20)) +
                 "\" left out";
      continue;
    }
    // The pointer's distance from the table's start is the row: 0 for "subject", 3 for "term".
    bool& once = seen[field - kClassSettingFields];
    if (once) {
      return LineError(number, "\"" + std::string(key) + "\" given twice");
    }
    // Marked before the value is looked at, so an empty value also counts as given.
    once = true;
    const std::optional<size_t> length = Utf8Length(value);
    if (!length || !IsOneLine(value)) {
      return LineError(number, "not UTF-8 text");
    }
    if (*length > kMaxSettingLength) {
      return LineError(number, "longer than " + std::to_string(kMaxSettingLength) + " characters");
    }
    settings.*field->value = std::string(value);
  }
  result = settings;
  return {};
}

FileStatus LoadClassSettings(std::string_view folder, ClassSettings& settings) {
  // Cleared first, so a failed read or parse leaves empty settings, not the caller's old ones.
  settings = {};
  std::string text;
  bool exists = false;
  const FileStatus read =
      ReadClassTextFile(ClassFilePath(folder, kClassSettingsFileName), kWhat, text, exists);
  if (!read.ok || !exists) {
    return read;
  }
  std::string warning;
  return ParseClassSettings(text, settings, warning);
}

FileStatus SaveClassSettings(std::string_view folder, const ClassSettings& settings) {
  return WriteClassTextFile(ClassFilePath(folder, kClassSettingsFileName), kWhat,
                            FormatClassSettings(settings));
}

}  // namespace mb
