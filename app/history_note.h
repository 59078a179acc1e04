#pragma once

#include <string_view>

namespace mb {

// Shows why a save could not keep the previous version in the class's history (the save went
// on all the same): on the form's frame line (row 2), where it stays until the form is next
// painted.
void ShowHistoryNotKept(std::string_view reason);

}  // namespace mb
