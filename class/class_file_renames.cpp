/*
 * Moves a renamed student's entries in the class folder's comment and identifier files from the
 * old name to the new one. Each file is loaded, changed in memory and saved only if it held the
 * old name. Comments go first, and an error there returns before the identifiers are touched.
 */
#include "class/class_file_renames.h"

#include <string>

#include "class/school_ids.h"
#include "class/student_comments.h"

namespace mb {
namespace {

// Moves the value of `old_name` in `by_name` to `new_name`; false when there was none.
template <typename Map>
bool MoveEntry(Map& by_name, std::string_view old_name, std::string_view new_name) {
  const auto found = by_name.find(std::string(old_name));
  if (found == by_name.end()) {
    return false;
  }
  // The value is copied out before the erase, which invalidates `found`. An entry already under
  // the new name is overwritten.
  auto value = found->second;
  by_name.erase(found);
  by_name[std::string(new_name)] = value;
  return true;
}

}  // namespace

FileStatus CarryClassFilesOver(std::string_view folder, std::string_view old_name,
                               std::string_view new_name) {
  StudentComments comments;
  FileStatus done = LoadStudentComments(folder, comments);
  if (done.ok && MoveEntry(comments, old_name, new_name)) {
    done = SaveStudentComments(folder, comments);
  }
  if (!done.ok) {
    return done;
  }
  SchoolIds ids;
  done = LoadSchoolIds(folder, ids);
  if (done.ok && MoveEntry(ids.by_record, old_name, new_name)) {
    done = SaveSchoolIds(folder, ids);
  }
  return done;
}

}  // namespace mb
