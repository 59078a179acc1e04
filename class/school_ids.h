#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/system/file_status.h"

namespace mb {

// The file in a class folder that holds the school's identifier of each student, beside the
// record name, so that marks can go back into the school's own system.
inline constexpr std::string_view kSchoolIdsFileName = "school-ids.csv";

// The identifiers of a class: the name the school's export gave the column ("UPN", "Student
// ID"), and each student's identifier (UTF-8) by RecordName.
struct SchoolIds {
  std::string column = "School ID";
  std::map<std::string, std::string> by_record;

  bool operator==(const SchoolIds&) const = default;
};

// The file's text: a header "Record name,COLUMN", then one "record,identifier" row per student,
// fields quoted as RFC 4180 wants, CRLF ends (a spreadsheet opens it as it is).
std::string FormatSchoolIds(const SchoolIds& ids);

// Reads the file's text. A header that does not begin with "Record name", a row without two
// fields, an empty or repeated record name, a field that is not UTF-8 or holds a control
// character fail, naming the line, and leave `ids` as it was.
FileStatus ParseSchoolIds(std::string_view text, SchoolIds& ids);

// Loads the identifiers of the class folder `folder` ("" for the current one); a folder without
// the file has none, and ok.
FileStatus LoadSchoolIds(std::string_view folder, SchoolIds& ids);

// Writes the identifiers whole or not at all.
FileStatus SaveSchoolIds(std::string_view folder, const SchoolIds& ids);

}  // namespace mb
