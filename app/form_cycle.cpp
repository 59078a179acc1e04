/*
 * Loops through editing the form, computing the grade and the results menu until one of them ends
 * the run. Each step works on the same RunState, so edited values carry over into the next round.
 */
#include "app/form_cycle.h"

#include <optional>
#include <span>

#include "app/form_screens.h"
#include "app/grades.h"
#include "app/letter_grade.h"
#include "app/results_menu.h"
#include "forms/form_navigator.h"
#include "grading/field_table.h"
#include "platform/pc/console.h"

namespace mb {

RunEnd FormCycle(RunState& state) {
  const FieldColumns& columns = FieldTableColumns();
  for (;;) {
    FSINPUT(kFieldCount, std::span<std::string>(state.record.value), columns.rows, columns.cols,
            columns.masks, state.current_field, state.cursor, state.exit_key);
    if (state.exit_key.empty() || StopRequested()) {
      return StoppedRun();
    }
    // Painted before the computation, because ComputeGrades writes its averages straight onto the
    // screen and a later backdrop would cover them.
    PaintFormBackdrop(state);
    PrintAllFields(state);
    int16_t final_average = 0;
    if (!ComputeGrades(state.record, final_average)) {
      if (StopRequested()) {
        return StoppedRun();
      }
      // Rejected weights: editing resumes where the user left the form, values not rewritten.
      continue;
    }
    ShowFinalGrade(final_average, state.record);
    if (const std::optional<RunEnd> end = RunResultsMenu(state)) {
      return *end;
    }
  }
}

}  // namespace mb
