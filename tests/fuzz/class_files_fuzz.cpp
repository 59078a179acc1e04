// Feeds arbitrary bytes to the readers of a class folder's own text files (the settings, the
// report card comments, the school's identifiers) and checks that whatever one accepts is written
// back by its writer as text it reads again to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "class/class_settings.h"
#include "class/school_ids.h"
#include "class/student_comments.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

void Settings(std::string_view text) {
  mb::ClassSettings settings;
  std::string warning;
  if (!mb::ParseClassSettings(text, settings, warning).ok) {
    return;
  }
  mb::ClassSettings back;
  Check(mb::ParseClassSettings(mb::FormatClassSettings(settings), back, warning).ok);
  Check(warning.empty());
  Check(back == settings);
}

void Comments(std::string_view text) {
  mb::StudentComments comments;
  if (!mb::ParseStudentComments(text, comments).ok) {
    return;
  }
  for (const auto& [record_name, comment] : comments) {
    Check(!comment.empty());
    Check(mb::CommentProblem(comment).empty());
  }
  mb::StudentComments back;
  Check(mb::ParseStudentComments(mb::FormatStudentComments(comments), back).ok);
  Check(back == comments);
}

void SchoolIds(std::string_view text) {
  mb::SchoolIds ids;
  if (!mb::ParseSchoolIds(text, ids).ok) {
    return;
  }
  mb::SchoolIds back;
  Check(mb::ParseSchoolIds(mb::FormatSchoolIds(ids), back).ok);
  Check(back == ids);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Settings(text);
  Comments(text);
  SchoolIds(text);
  return 0;
}
