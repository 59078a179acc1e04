#pragma once

#include <cstdint>
#include <string>

#include "app/background_save.h"
#include "grading/field_numbers.h"
#include "grading/grade_record.h"
#include "grading/weight_layout.h"
#include "platform/pc/key_string.h"
#include "platform/system/record_lock.h"
#include "records/record_as_loaded.h"

namespace mb {

// Everything one run of MARKBOOK owns from start to end.
struct RunState {
  GradeRecord record;
  std::string data_path;
  std::string record_name;
  int16_t current_field = field::kFirstScore;
  int16_t cursor = 1;  // the navigator's out-values; never looked at by the application
  KeyString exit_key;
  Weights weights;
  RecordLock lock;                   // held from the first load to the end of the run
  RecordAsLoaded loaded;             // the record file as last loaded or saved
  bool overwrite_confirmed = false;  // "s" again after being told the file changed on disk
  BackgroundSave save;               // a save the share has not answered yet
};

}  // namespace mb
