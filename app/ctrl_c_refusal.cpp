#include "app/ctrl_c_refusal.h"

#include "app/message_line.h"
#include "forms/console_helpers.h"
#include "platform/pc/console.h"
#include "platform/pc/key_string.h"

namespace mb {
namespace {

constexpr uint8_t kCtrlCCode = 3;

// One line for the whole run: the refusal is shown from any screen and taken away at the next key.
MessageLine g_ctrl_c_line;

void ShowCtrlCRefusal() {
  ERRBUZZ();
  ShowMessageLine(g_ctrl_c_line, kCtrlCLine);
}

void TakeCtrlCRefusalAway() {
  ClearMessageLine(g_ctrl_c_line);
}

}  // namespace

void RefuseCtrlC() {
  g_ctrl_c_line = MessageLine{};
  RefuseKeyEverywhere(CharKey(kCtrlCCode), ShowCtrlCRefusal, TakeCtrlCRefusalAway);
}

}  // namespace mb
