/*
 * Lets the user pick from a list and confirm the pick, going round until a choice is taken, the
 * list is left or the run stops.
 */
#include "roster/pick_confirmed.h"

#include "platform/pc/console.h"
#include "roster/line_prompt.h"

namespace mb {

Confirmation ConfirmYesNo(std::string_view question, std::string_view not_done,
                          std::string& status) {
  const Answer answer = AskYesNo(question);
  // Esc also cancels, so only a pending stop request tells the two apart.
  if (answer == Answer::kCancelled && StopRequested()) {
    return Confirmation::kStopped;
  }
  if (answer != Answer::kYes) {
    status = std::string(not_done);
    return Confirmation::kShowAgain;
  }
  return Confirmation::kTaken;
}

std::optional<size_t> PickConfirmed(
    PickList& list, std::string& status, bool& stopped,
    const std::function<Confirmation(size_t chosen, std::string& status)>& confirm) {
  // Cleared first, so an empty result with this still false means the user left.
  stopped = false;
  for (;;) {
    const PickOutcome outcome = PickFromList(list, status);
    if (outcome != PickOutcome::kChosen) {
      stopped = outcome == PickOutcome::kStopped;
      return std::nullopt;
    }
    const auto chosen = static_cast<size_t>(list.view.selected);
    switch (confirm(chosen, status)) {
      case Confirmation::kTaken:
        return chosen;
      case Confirmation::kStopped:
        stopped = true;
        return std::nullopt;
      case Confirmation::kShowAgain:
        // Leaves only the switch: the list comes back with its selection and scroll kept, and with
        // the status set by confirm.
        break;
    }
  }
}

}  // namespace mb
