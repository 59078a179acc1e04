#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "roster/pick_list.h"

namespace mb {

// What a confirmation of a picked choice decided.
enum class Confirmation { kTaken, kShowAgain, kStopped };

// Asks `question` and reads the y/n answer: a no (or Esc) puts `not_done` on `status` for the
// list shown again; a stop while asking is kStopped.
Confirmation ConfirmYesNo(std::string_view question, std::string_view not_done,
                          std::string& status);

// Shows `list` (with `status`) until a choice is taken: `confirm` is given the chosen line's
// index and may show it again with a new status. Returns the index taken; none when the user
// left the list, or when the run is stopping (`stopped` set).
std::optional<size_t> PickConfirmed(
    PickList& list, std::string& status, bool& stopped,
    const std::function<Confirmation(size_t chosen, std::string& status)>& confirm);

}  // namespace mb
