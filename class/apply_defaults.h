#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "grading/grade_record.h"
#include "records/record_file.h"

namespace mb {

// Which parts of the class defaults are handed on to students.
struct DefaultsParts {
  bool weights = false;  // fields 2 to 5
  bool notes = false;    // the period texts, fields 86 to 89 (they also choose the layout)
  bool cutoffs = false;  // fields 91 to 102
};

// `record` with the chosen parts of `defaults` in place of its own; everything else (the name,
// the scores, the adjustment) stays the student's.
GradeRecord WithClassDefaults(const GradeRecord& record, const GradeRecord& defaults,
                              DefaultsParts parts);

// A student the defaults did not reach, and why.
struct SkippedStudent {
  std::string record_name;
  std::string reason;  // the one line saying why (for one in use: who holds it)
};

// What applying the defaults did.
struct AppliedDefaults {
  std::vector<std::string> changed;  // saved with the defaults, in the order asked
  size_t unchanged = 0;              // already held them: not written, no history kept
  std::vector<SkippedStudent> in_use;
  std::vector<SkippedStudent> failed;
  std::vector<std::string> history_notes;  // saved, but the version before could not be kept
};

// Hands the chosen parts of `defaults` on to each of `record_names` under `data_path`. Each
// student is claimed for roster first and skipped while another run edits it; a record that
// changes is saved by SaveLoadedRecord (the change-on-disk check, a history copy, a whole or
// nothing write), one that already holds them is left alone.
AppliedDefaults ApplyClassDefaults(std::string_view data_path, const GradeRecord& defaults,
                                   DefaultsParts parts,
                                   const std::vector<std::string>& record_names);

}  // namespace mb
