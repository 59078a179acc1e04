#pragma once

#include <cstdint>
#include <string>

#include "app/grade_record.h"
#include "app/weight_layout.h"
#include "platform/key_string.h"

namespace mb {

// Everything one run of MARKBOOK owns from start to end.
struct RunState {
  GradeRecord record;
  std::string data_path;
  std::string record_name;
  int16_t current_field = 6;
  int16_t cursor = 1;  // the navigator's out-values; never looked at by the application
  KeyString exit_key;
  Weights weights;
};

}  // namespace mb
