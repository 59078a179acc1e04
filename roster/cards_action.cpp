#include <string>

#include "class/class_order.h"
#include "platform/pc/console.h"
#include "platform/system/current_folder.h"
#include "platform/system/local_date.h"
#include "reports/class_report_file.h"
#include "reports/report_cards_of.h"
#include "roster/list_actions.h"
#include "roster/student_marks.h"

namespace mb {

// One name in the class folder, beside the class report, so the newest cards replace the last.
constexpr const char* kReportCardsFile = "report-cards.html";

ActionResult WriteReportCardsHere(Roster& roster) {
  const std::optional<std::vector<std::string>> wanted =
      AskWhichStudents(roster, "Report cards for");
  if (!wanted) {
    if (StopRequested()) {
      return StoppedEnd();
    }
    roster.message = "No report cards written.";
    return std::nullopt;
  }
  CardRecords cards;
  cards.wanted = *wanted;
  // Read afresh, as the command line reads it: a card needs every value of the record.
  ClassListing listing = ListClass(roster.data_path, KeepCardRecords(cards));
  if (!listing.status.ok) {
    roster.message = "No report cards: " + listing.status.message;
    return std::nullopt;
  }
  SortListing(listing, roster.listing.order);  // the cards in the order the list shows
  ReportCardsInput input = ReportCardsOf(listing, cards, CurrentFolderName(), LocalDateText());
  StudentComments comments;
  FileStatus loaded = LoadClassSettings("", input.settings);
  if (loaded.ok) {
    loaded = LoadStudentComments("", comments);
  }
  if (!loaded.ok) {
    roster.message = "No report cards: " + loaded.message;
    return std::nullopt;
  }
  AttachComments(comments, input);
  if (input.students.empty()) {
    roster.message = "No students, so no report cards.";
    return std::nullopt;
  }
  const FileStatus written = WriteReportFile(kReportCardsFile, FormatReportCards(input));
  const size_t count = input.students.size();
  // The file's name alone is its path from the class folder, where roster runs.
  roster.message = written.ok
                       ? std::to_string(count) + (count == 1 ? " report card" : " report cards") +
                             " written to " + kReportCardsFile + "."
                       : "No report cards: " + written.message;
  return std::nullopt;
}

}  // namespace mb
