#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "grading/grade_record.h"

namespace mb {

// Splits the bytes of a record file into items as they arrive, in pieces of any size, so that
// a file is never needed whole. Quoted items run to the next double quote (anything after it up
// to the separator is dropped); unquoted items run to a comma or line end and keep their blanks;
// blanks and line ends between items are skipped. Stops after the 102nd item.
struct RecordItemScanner {
  enum class State { kBetween, kQuoted, kAfterQuote, kBare, kDone };
  State state = State::kBetween;
  int items = 0;  // items begun so far, the one being read included
  // With `lengths` set, only the length of each item is counted into it; otherwise each item's
  // bytes go to its value of `record`.
  std::array<size_t, kFieldCount + 1>* lengths = nullptr;
  GradeRecord* record = nullptr;
};

// Feeds the next piece of the file to the scanner.
void ScanRecordBytes(RecordItemScanner& scanner, std::string_view piece);

}  // namespace mb
