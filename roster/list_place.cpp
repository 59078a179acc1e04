/*
 * Carries the list's place from one roster run to the next in three environment variables. The
 * marks are a set, so they are joined into one string on the way out and split again on the way
 * in.
 */
#include "roster/list_place.h"

#include <algorithm>
#include <optional>

#include "platform/system/environment.h"

namespace mb {
namespace {

// No file name holds a "/", so it parts the RecordNames.
constexpr char kMarkedSeparator = '/';

std::string JoinedMarks(const std::set<std::string>& marked) {
  std::string joined;
  for (const std::string& name : marked) {
    joined += (joined.empty() ? "" : std::string(1, kMarkedSeparator)) + name;
  }
  // Too long a string is dropped whole, since cutting it could leave half a name.
  return joined.size() <= kMaxMarkedBytes ? joined : std::string();
}

std::set<std::string> SplitMarks(const std::string& joined) {
  std::set<std::string> marked;
  size_t start = 0;
  while (start < joined.size()) {
    // After the last separator find returns npos, which min turns into the end. An empty piece, as
    // in "a//b", is skipped.
    const size_t end = std::min(joined.find(kMarkedSeparator, start), joined.size());
    if (end > start) {
      marked.insert(joined.substr(start, end - start));
    }
    start = end + 1;
  }
  return marked;
}

}  // namespace

void HandOverListPlace(const ListPlace& place) {
  SetEnvironmentVariable(kSelectVariable, place.record_name);
  SetEnvironmentVariable(kViewVariable, place.view_state);
  SetEnvironmentVariable(kMarkedVariable, JoinedMarks(place.marked));
}

ListPlace TakeListPlace() {
  ListPlace place;
  place.record_name = TakeEnvironmentVariable(kSelectVariable).value_or("");
  place.view_state = TakeEnvironmentVariable(kViewVariable).value_or("");
  place.marked = SplitMarks(TakeEnvironmentVariable(kMarkedVariable).value_or(""));
  return place;
}

}  // namespace mb
