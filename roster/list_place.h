#pragma once

#include <set>
#include <string>

namespace mb {

// The environment variables that carry the list's place across a run of markbook: markbook
// passes its environment on untouched when it starts roster again with no argument.
inline constexpr char kSelectVariable[] = "ROSTER_SELECT";
inline constexpr char kViewVariable[] = "ROSTER_VIEW";
inline constexpr char kMarkedVariable[] = "ROSTER_MARKED";

// The most bytes of marks handed over: far beyond a class, well within what one environment
// string may hold, so that the start of markbook never fails for them.
inline constexpr size_t kMaxMarkedBytes = 65'536;

// Where the list stood when a student was handed to markbook: the record being edited, the
// view state (such as the order in force), which roster keeps as an opaque string, and the
// students marked.
struct ListPlace {
  std::string record_name;
  std::string view_state;
  std::set<std::string> marked{};  // RecordNames; none are handed over beyond kMaxMarkedBytes
};

// Puts the place into the environment for the programs started from now on.
void HandOverListPlace(const ListPlace& place);

// The place a previous roster handed over, removed from the environment so that it is used once
// and reaches no program started later. Empty parts when nothing was handed over.
ListPlace TakeListPlace();

}  // namespace mb
