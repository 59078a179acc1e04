#include "reports/class_csv.h"

#include "class/student_results.h"
#include "platform/pc/cp437.h"
#include "reports/file_name_text.h"

namespace mb {
namespace {

// Only a graded student has a letter; why another has none is the status column's to say.
std::string_view LetterColumn(const StudentResult& student) {
  return student.status == ResultStatus::kGraded ? TrimmedLetter(student.letter)
                                                 : std::string_view();
}

void AppendPeriodColumns(const StudentResult& student, std::string& out) {
  for (const std::optional<int16_t>& average : student.period_averages) {
    out += ',';
    if (average) {
      out += std::to_string(*average);
    }
  }
}

}  // namespace

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    return std::string(text);
  }
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') {
      out += '"';
    }
    out += c;
  }
  out += '"';
  return out;
}

std::string FormatRosterCsv(const std::vector<RosterEntry>& entries, const SchoolIds& school_ids) {
  const bool with_ids = !school_ids.by_record.empty();
  std::string out = "Record name,";
  if (with_ids) {
    out += CsvField(school_ids.column) + ",";
  }
  out +=
      "Student name,Final average,To date,Letter grade,Period 1 average,Period 2 average,"
      "Period 3 average,Period 4 average,Status\r\n";
  for (const RosterEntry& entry : entries) {
    const StudentResult student = StudentResultOf(entry);
    // A RecordName is part of a file name, bytes in no promised encoding; names and record
    // names alike may be made to look like formulas.
    out += CsvField(CsvText(FileNameText(student.record_name)));
    out += ',';
    if (with_ids) {
      if (const auto id = school_ids.by_record.find(student.record_name);
          id != school_ids.by_record.end()) {
        out += CsvField(CsvText(id->second));
      }
      out += ',';
    }
    out += CsvField(CsvText(Cp437ToUtf8(student.student_name)));
    out += ',';
    if (HasFinalAverage(student)) {
      out += std::to_string(student.final_average);
    }
    out += ',';
    if (student.to_date) {
      out += std::to_string(*student.to_date);
    }
    out += ',';
    out += LetterColumn(student);
    AppendPeriodColumns(student, out);
    out += ',';
    out += StatusText(student.status);
    out += "\r\n";
  }
  return out;
}

}  // namespace mb
