#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "class/class_listing.h"
#include "class/school_ids.h"

namespace mb {

// One CSV field as RFC 4180 writes it: in double quotes, its quotes doubled, when it holds a
// comma, a double quote, a carriage return or a line feed; as it is otherwise.
std::string CsvField(std::string_view text);

// The class as CSV in list order: a header line, then one line per student (record name, student
// name, final average, standing to date, letter grade, the four period averages as the student's
// layout computes them, a pooled average in each period of its pool, and the status), CRLF line
// ends; the student's name converted from CP437 to UTF-8, the record name left as the file system
// spells it. When the class keeps its school's identifiers, a column of them (headed as the school
// named it) follows the record name.
std::string FormatRosterCsv(const std::vector<RosterEntry>& entries,
                            const SchoolIds& school_ids = {});

}  // namespace mb
