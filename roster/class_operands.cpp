/*
 * Sorts roster's operands into a class folder and a student by looking at the disk.
 */
#include "roster/class_operands.h"

#include "platform/system/files.h"

namespace mb {
namespace {

bool IsFolder(const std::string& path) {
  PathKind kind = PathKind::kOther;
  return FindPathKind(path, kind).ok() && kind == PathKind::kFolder;
}

}  // namespace

std::string SplitClassOperands(const std::vector<std::string>& words, ClassOperands& operands) {
  if (words.size() > 2) {
    return "extra operand '" + words[2] + "'";
  }
  if (words.size() == 2) {
    if (!IsFolder(words[0])) {
      return "'" + words[0] + "' is not a folder";
    }
    operands = {words[0], words[1]};
  } else if (words.size() == 1) {
    // A lone word that names a folder is taken as the folder, even if a record has the same name;
    // anything else is taken as the RecordName.
    operands = IsFolder(words[0]) ? ClassOperands{words[0], {}} : ClassOperands{{}, words[0]};
  }
  return {};
}

}  // namespace mb
