#include "reports/class_csv.h"

#include "platform/cp437.h"

namespace mb {
namespace {

// A letter grade carries a trailing blank on the form ("A "); a report has no use for it.
std::string GradeColumn(const RosterEntry& entry) {
  std::string text = StandingText(entry);
  while (!text.empty() && text.back() == ' ') {
    text.pop_back();
  }
  return text;
}

}  // namespace

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (const char c : cp437) {
    out += Cp437GlyphUtf8(static_cast<uint8_t>(c));
  }
  return out;
}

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

std::string FormatRosterCsv(const std::vector<RosterEntry>& entries) {
  std::string out = "Record name,Student name,Final average,Letter grade\r\n";
  for (const RosterEntry& entry : entries) {
    // A RecordName is part of a file name, already in the system's own encoding.
    out += CsvField(entry.record_name);
    out += ',';
    out += CsvField(Cp437ToUtf8(entry.student_name));
    out += ',';
    if (HasFinalAverage(entry)) {
      out += std::to_string(entry.final_average);
    }
    out += ',';
    out += CsvField(GradeColumn(entry));
    out += "\r\n";
  }
  return out;
}

}  // namespace mb
