/*
 * Writes the report cards of the named students, or of the whole class, to one file. While the
 * class is listed, a hook keeps the records the cards need; then the names are checked, the cards
 * put together with settings and comments, and the file written. An unreadable record does not
 * prevent the file, but it makes the exit status 1.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "platform/system/current_folder.h"
#include "platform/system/local_date.h"
#include "reports/class_report_file.h"
#include "reports/report_cards_of.h"
#include "roster/report_commands.h"

namespace mb {
namespace {

// The first named student the class does not have, or null.
const std::string* FirstUnknown(const ClassListing& listing,
                                const std::vector<std::string>& record_names) {
  // With no names the loop does not run and null comes back, so asking for the whole class passes.
  for (const std::string& name : record_names) {
    const bool listed =
        std::any_of(listing.entries.begin(), listing.entries.end(),
                    [&name](const RosterEntry& entry) { return entry.record_name == name; });
    if (!listed) {
      return &name;
    }
  }
  return nullptr;
}

}  // namespace

int WriteReportCardsCommand(const std::string& file, const std::vector<std::string>& record_names) {
  CardRecords cards;
  // Filled in before the listing, because the hook works from `cards` while the records are
  // loaded.
  cards.wanted = record_names;
  ClassListing listing;
  if (!ListClassForCommand(listing, KeepCardRecords(cards))) {
    return 1;
  }
  if (const std::string* unknown = FirstUnknown(listing, record_names)) {
    return CommandFailure("no student with the record name \"" + *unknown +
                          "\": no report cards written");
  }
  int status = 0;
  ReportCardsInput input = ReportCardsOf(listing, cards, CurrentFolderName(), LocalDateText());
  input.settings = SettingsForCommand(status);
  AttachComments(CommentsForCommand(status), input);
  for (const ReportCardStudent& card : input.students) {
    if (card.result.status == ResultStatus::kUnreadable) {
      // Each unreadable student is reported in turn, and the status is kept until after the file
      // is written.
      status = CommandFailure(card.result.status_detail);
    }
  }
  const FileStatus written = WriteReportFile(file, FormatReportCards(input));
  if (!written.ok) {
    return CommandFailure(written.message);
  }
  return status;
}

}  // namespace mb
