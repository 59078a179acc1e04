#include "class/class_statistics.h"
#include "class/student_results.h"
#include "platform/pc/console.h"
#include "platform/system/current_folder.h"
#include "roster/line_prompt.h"
#include "roster/list_actions.h"
#include "roster/statistics_view.h"

namespace mb {

ActionResult ShowStatistics(Roster& roster) {
  // The listing already holds every average the statistics need: no file is read again.
  DrawClassStatistics(ComputeClassStatistics(StudentResults(roster.listing)), CurrentFolderName());
  const KeyString key = WaitKey();
  if (key.empty() || StopRequested()) {
    return StoppedEnd();
  }
  return IsCtrlC(key) ? ActionResult(QuitEnd()) : std::nullopt;
}

}  // namespace mb
