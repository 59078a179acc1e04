#include "platform/system/current_folder.h"

#include <filesystem>
#include <system_error>

namespace mb {

std::string CurrentFolderName() {
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  if (error || here.filename().empty()) {
    return ".";
  }
  return here.filename().string();
}

}  // namespace mb
