/*
 * Reads and writes a class's small text files, turning failures into a FileStatus whose message
 * joins the caller's `what`, the quoted path and the reason.
 */
#include "class/class_text_file.h"

#include <cerrno>
#include <vector>

#include "platform/pc/utf8.h"
#include "platform/system/class_files.h"
#include "platform/system/files.h"

namespace mb {

std::string ClassFilePath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // An empty folder stays empty, so "" and "a.txt" give "a.txt", not "/a.txt"; "c" and "c/" both
  // give "c/a.txt".
  if (!path.empty() && path.back() != '/') {
    path += '/';
  }
  path += name;
  return path;
}

FileStatus ReadClassTextFile(const std::string& path, std::string_view what, std::string& text,
                             bool& exists) {
  text.clear();
  exists = true;
  const FileError error = ReadWholeFile(path, text);
  // ENOENT means absent only at the open step; from another step it is reported like other errors.
  if (error.step == FileStep::kOpen && error.error_number == ENOENT) {
    exists = false;
    return {};
  }
  if (!error.ok()) {
    return {false, "cannot read " + std::string(what) + " " + QuotedFileName(path) + ": " +
                       SystemReason(error.error_number)};
  }
  return {};
}

FileStatus WriteClassTextFile(const std::string& path, std::string_view what,
                              std::string_view text) {
  // A class's file is shared by its teachers: saved as a record is, never through a link or a
  // second name that leads out of the class folder.
  FileError error = CreateWholeFile(path, text);
  // EEXIST at the create step means the name is taken; only then is the file replaced, and that
  // result decides the status.
  if (error.step == FileStep::kCreate && error.error_number == EEXIST) {
    error = SaveEditedFile(path, text);
  }
  if (!error.ok()) {
    return {false, "cannot write " + std::string(what) + " " + QuotedFileName(path) + ": " +
                       FileErrorReason(error)};
  }
  return {};
}

std::optional<size_t> Utf8Length(std::string_view text) {
  std::vector<char32_t> code_points;
  size_t bad_at = 0;
  if (!DecodeUtf8(text, code_points, bad_at)) {
    return std::nullopt;
  }
  return code_points.size();
}

}  // namespace mb
