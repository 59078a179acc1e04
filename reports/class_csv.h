#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "class/class_listing.h"

namespace mb {

// The UTF-8 text of CP437 bytes, each byte by the glyph the console shows for it.
std::string Cp437ToUtf8(std::string_view cp437);

// One CSV field as RFC 4180 writes it: in double quotes, its quotes doubled, when it holds a
// comma, a double quote, a carriage return or a line feed; as it is otherwise.
std::string CsvField(std::string_view text);

// The class as CSV in list order: a header line, then one line per student (record name, student
// name, final average, letter grade or standing), CRLF line ends; the student's name converted
// from CP437 to UTF-8, the record name left as the file system spells it.
std::string FormatRosterCsv(const std::vector<RosterEntry>& entries);

}  // namespace mb
