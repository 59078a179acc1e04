#pragma once

#include <string>
#include <vector>

namespace mb {

// The class folder and the RecordName to choose first, from roster's operands.
struct ClassOperands {
  std::string folder;
  std::string select;
};

// "DIR", "RECORDNAME" or "DIR RECORDNAME"; returns the usage error, if any.
std::string SplitClassOperands(const std::vector<std::string>& words, ClassOperands& operands);

}  // namespace mb
