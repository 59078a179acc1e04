#pragma once

#include <string>
#include <string_view>

#include "records/record_file.h"

namespace mb {

// The file in a class folder that holds the class's settings.
inline constexpr std::string_view kClassSettingsFileName = "class.txt";

// What a class is, for the head of its printed pages; every value UTF-8, one line, possibly empty.
struct ClassSettings {
  std::string subject;
  std::string group;  // the set or group
  std::string teacher;
  std::string term;

  bool operator==(const ClassSettings&) const = default;
};

// One setting: its key in the file and the label a page or a prompt gives it.
struct ClassSettingField {
  std::string_view key;
  std::string_view label;
  std::string ClassSettings::*value;
};

// The settings in the order the file, the prompts and the pages give them.
inline constexpr ClassSettingField kClassSettingFields[] = {
    {"subject", "Subject", &ClassSettings::subject},
    {"group", "Set or group", &ClassSettings::group},
    {"teacher", "Teacher", &ClassSettings::teacher},
    {"term", "Term", &ClassSettings::term},
};

// The longest value a setting keeps, in characters.
inline constexpr size_t kMaxSettingLength = 60;

// True when no setting holds anything.
bool IsEmpty(const ClassSettings& settings);

// The settings as the file holds them: a comment line, then "key = value" lines, LF ends.
std::string FormatClassSettings(const ClassSettings& settings);

// Reads the file's text: "key = value" lines (blanks around both trimmed; a CR before the LF
// dropped), "#" comment lines and blank lines. An unknown key is kept out and told in `warning`;
// a line without "=", a repeated key, a value past kMaxSettingLength characters or bytes that are
// not UTF-8 fail, naming the line, and leave `settings` as it was.
FileStatus ParseClassSettings(std::string_view text, ClassSettings& settings, std::string& warning);

// Loads the settings of the class folder `folder` ("" for the current one); a folder without the
// file has empty settings, and ok.
FileStatus LoadClassSettings(std::string_view folder, ClassSettings& settings);

// Writes the settings whole or not at all (a temporary file renamed over the old one).
FileStatus SaveClassSettings(std::string_view folder, const ClassSettings& settings);

}  // namespace mb
