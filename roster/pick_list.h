#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "roster/list_view.h"

namespace mb {

// A full-screen list of choices of its own, in the frame and colours of the class list.
struct PickList {
  std::string title;               // on the top frame line
  std::string heads;               // the column heads, row 2, from column 3
  std::vector<std::string> lines;  // one per choice, from column 3
  std::string keys;                // what the keys do, row 24
  ListView view;                   // the choice and the scroll, kept between calls
};

// What the user did with a PickList.
enum class PickOutcome { kChosen, kLeft, kStopped };

// Shows `list` with `status` on the status line and lets the move keys of the class list choose;
// Enter gives kChosen (the choice in list.view.selected), Esc or "q" kLeft.
PickOutcome PickFromList(PickList& list, std::string_view status);

}  // namespace mb
