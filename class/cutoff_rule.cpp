/*
 * Classifies a record's cut-offs in one pass, stopping at the first that rises.
 */
#include "class/cutoff_rule.h"

#include "grading/field_numbers.h"

namespace mb {

CutoffUse CheckCutoffs(const GradeRecord& record) {
  return CheckCutoffs(NumbersOf(record));
}

CutoffUse CheckCutoffs(const RecordNumbers& numbers) {
  bool any_set = false;
  double previous = 0;
  for (int k = 0; k < field::kCutoffCount; ++k) {
    const double cutoff = numbers.number[FieldIndex(field::kFirstCutoff + k)];
    // Equal neighbours pass: 90, 80, 80 is usable, but 90, 0, 70 fails at the 70.
    if (k > 0 && cutoff > previous) {
      return CutoffUse::kOutOfOrder;
    }
    any_set = any_set || cutoff != 0;
    previous = cutoff;
  }
  return any_set ? CutoffUse::kUsable : CutoffUse::kNone;
}

}  // namespace mb
