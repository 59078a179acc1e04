// The start a claim records must be the process's own start: it is how a live holder is told
// from a later process given the same id.
#include "platform/system/process_identity.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace mb {
namespace {

// Field `number` (1-based, as proc(5) counts) of /proc/self/stat, the name skipped whole.
std::string StatField(size_t number) {
  std::ifstream in("/proc/self/stat");
  const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream after(stat.substr(stat.rfind(')') + 2));
  std::vector<std::string> fields;
  for (std::string field; after >> field;) {
    fields.push_back(field);
  }
  return fields.at(number - 3);  // fields 1 and 2 are the pid and the name
}

TEST(ProcessIdentityTest, TheClaimHoldsTheProcessStartAndNamesALiveRunAlive) {
  const ClaimText claim = ThisRunClaim("markbook");
  EXPECT_EQ(std::to_string(claim.start_ticks), StatField(22)) << "starttime, field 22";
  EXPECT_EQ(claim.pid, getpid());
  EXPECT_EQ(FindClaimedProcess(claim), ClaimedProcess::kAlive);
  // The same process id with another start is a later process: the claimed run is gone.
  ClaimText reused = claim;
  reused.start_ticks += 1;
  EXPECT_EQ(FindClaimedProcess(reused), ClaimedProcess::kGone);
}

}  // namespace
}  // namespace mb
