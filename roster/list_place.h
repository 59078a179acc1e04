#pragma once

#include <string>

namespace mb {

// The environment variables that carry the list's place across a run of markbook: markbook
// passes its environment on untouched when it starts roster again with no argument.
inline constexpr char kSelectVariable[] = "ROSTER_SELECT";
inline constexpr char kViewVariable[] = "ROSTER_VIEW";

// Where the list stood when a student was handed to markbook: the record being edited and the
// view state (such as the order in force), which roster keeps as an opaque string.
struct ListPlace {
  std::string record_name;
  std::string view_state;
};

// Puts the place into the environment for the programs started from now on.
void HandOverListPlace(const ListPlace& place);

// The place a previous roster handed over, removed from the environment so that it is used once
// and reaches no program started later. Empty parts when nothing was handed over.
ListPlace TakeListPlace();

}  // namespace mb
