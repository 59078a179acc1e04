/*
 * Lets the user edit the class settings one field after another on the prompt line and saves them
 * together. Changes gather in a copy, so cancelling at the last field also drops what was typed in
 * the earlier ones.
 */
#include <string>

#include "class/class_settings.h"
#include "platform/pc/console.h"
#include "platform/pc/cp437.h"
#include "roster/line_prompt.h"
#include "roster/list_actions.h"

namespace mb {
namespace {

// Cuts spaces at both ends: for "  4B " the first kept position is 2, the last is 3 and the length
// 2. A text of spaces alone becomes empty.
std::string TrimmedBlanks(std::string text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

ActionResult EditClassInfo(Roster& roster) {
  ClassSettings settings;
  if (const FileStatus loaded = LoadClassSettings("", settings); !loaded.ok) {
    roster.message = loaded.message;
    return std::nullopt;
  }
  ClassSettings edited = settings;
  for (const ClassSettingField& field : kClassSettingFields) {
    const std::string& old_value = settings.*field.value;
    // The file holds UTF-8 and the console shows CP437; this text is kept to tell afterwards
    // whether the user changed the field.
    const std::string shown = Utf8ToCp437(old_value);
    std::string text = shown;
    if (!EditLine(std::string(field.label) + ": ", kMaxSettingLength, IsTextCharacter, text)) {
      if (StopRequested()) {
        return StoppedEnd();
      }
      roster.message = "Class settings not changed.";
      return std::nullopt;
    }
    // A value left as it was keeps the characters the console cannot show.
    edited.*field.value = text == shown ? old_value : TrimmedBlanks(Cp437ToUtf8(text));
  }
  // Equal settings are not written, so the file stays untouched.
  if (edited == settings) {
    roster.message = "Class settings not changed.";
    return std::nullopt;
  }
  const FileStatus saved = SaveClassSettings("", edited);
  roster.message = saved.ok ? "Class settings saved in " + std::string(kClassSettingsFileName) + "."
                            : saved.message;
  return std::nullopt;
}

}  // namespace mb
