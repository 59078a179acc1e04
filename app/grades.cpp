#include "app/grades.h"

#include "app/form_screens.h"
#include "app/screen_numbers.h"
#include "grading/field_numbers.h"
#include "platform/pc/console.h"

namespace mb {

bool ComputeGrades(GradeRecord& record, int16_t& final_average) {
  const GradeEvaluation e = EvaluateGrades(record);
  if (e.clears_field88) {
    record.value[field::kPeriod3Text].clear();
  }
  for (int i = 0; i < e.write_count; ++i) {
    const ResultWrite& write = e.writes[FieldIndex(i)];
    WriteTextAt(write.row, write.col, FormatResultNumber(write.value));
  }
  if (e.rejected) {
    PaintScreen(screen::kWeightsRejected);
    // The key only acknowledges the message and is discarded; an empty one is a stop request.
    if (!WaitKey().empty()) {
      PaintScreen(screen::kEditing);
    }
    return false;
  }
  final_average = e.final_average;
  return true;
}

}  // namespace mb
