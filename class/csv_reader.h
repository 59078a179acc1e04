#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mb {

// One record of a CSV file: its fields as bytes, the line it starts on (1-based), and what is
// wrong with it when it could not be read (its fields are then incomplete).
struct CsvRecord {
  int line = 0;
  std::vector<std::string> fields;
  std::string problem;
};

// Splits comma-separated text into records as RFC 4180 writes them (or separated by `delimiter`,
// as a spreadsheet set to a comma for decimals writes ";"): fields in double quotes may hold
// the delimiter, line breaks and doubled quotes; records end in CRLF or LF; a final line break adds
// no record. A quote inside an unquoted field, text after a closing quote, or a quote left open
// makes that record's problem; reading goes on at the next line.
std::vector<CsvRecord> ReadCsv(std::string_view text, char delimiter = ',');

// The delimiter of a CSV file as its first non-empty line shows it: ";" or a tab where that line
// has more of them than commas outside quotes, else ",".
char GuessCsvDelimiter(std::string_view text);

}  // namespace mb
