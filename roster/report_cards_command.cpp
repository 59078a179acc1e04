#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "class/class_statistics.h"
#include "class/student_results.h"
#include "platform/system/current_folder.h"
#include "platform/system/local_date.h"
#include "reports/class_report_file.h"
#include "reports/report_cards.h"
#include "roster/report_commands.h"

namespace mb {
namespace {

bool Wanted(const std::vector<std::string>& record_names, const std::string& name) {
  return record_names.empty() ||
         std::find(record_names.begin(), record_names.end(), name) != record_names.end();
}

// The first named student the class does not have, or null.
const std::string* FirstUnknown(const ClassListing& listing,
                                const std::vector<std::string>& record_names) {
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
  // The cards need every value of a record; they are kept as the listing loads them, once.
  std::unordered_map<std::string, GradeRecord> records;
  ClassListing listing;
  const bool listed =
      ListClassForCommand(listing, [&](const std::string& name, const GradeRecord& record) {
        if (Wanted(record_names, name)) {
          records.emplace(name, record);
        }
      });
  if (!listed) {
    return 1;
  }
  if (const std::string* unknown = FirstUnknown(listing, record_names)) {
    return CommandFailure("no student with the record name \"" + *unknown +
                          "\": no report cards written");
  }
  ReportCardsInput input;
  input.class_name = CurrentFolderName();
  input.date = LocalDateText();
  const std::vector<StudentResult> results = StudentResults(listing);
  // The comparison on each card is with the whole class, whoever gets a card.
  input.class_statistics = ComputeClassStatistics(results);
  int status = 0;
  for (const StudentResult& result : results) {
    if (!Wanted(record_names, result.record_name)) {
      continue;
    }
    ReportCardStudent card;
    card.result = result;
    if (const auto kept = records.find(result.record_name); kept != records.end()) {
      card.values = kept->second.value;
    }
    if (result.status == ResultStatus::kUnreadable) {
      status = CommandFailure(result.status_detail);
    }
    input.students.push_back(std::move(card));
  }
  const FileStatus written = WriteReportFile(file, FormatReportCards(input));
  if (!written.ok) {
    return CommandFailure(written.message);
  }
  return status;
}

}  // namespace mb
