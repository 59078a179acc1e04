#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "class/score_slot.h"
#include "records/record_file.h"

namespace mb {

// The file in the class folder that names the class's score columns.
inline constexpr std::string_view kColumnsFileName = "columns.txt";

// The longest column name, in characters.
inline constexpr size_t kMaxColumnNameLength = 20;

// The highest mark a score field can hold: three digits.
inline constexpr int kHighestMark = 999;

// What a class says about one score slot: a short name ("Quiz 3"), the date the work was set
// ("2026-10-01", or empty) and the mark it is out of (none when not given).
struct ScoreColumn {
  std::string name;  // CP437, at most kMaxColumnNameLength characters, no "|"
  std::string date;  // YYYY-MM-DD or empty
  std::optional<int> maximum;

  bool operator==(const ScoreColumn&) const = default;
};

// The columns of the class by slot index (0 to 79).
struct ScoreColumns {
  std::array<ScoreColumn, kSlotCount> slot{};

  bool operator==(const ScoreColumns&) const = default;
};

// How a column's head shows it: its name, or its slot label when it has none.
std::string ColumnTitle(const ScoreColumns& columns, int index);

// The slot a column head names: a slot label ("P2.6") or, any case, the name of exactly one
// column. None when it names none, or two columns share the name (`ambiguous` then set).
std::optional<int> FindColumn(const ScoreColumns& columns, std::string_view head, bool& ambiguous);

// Why `name` (CP437) cannot be a column's name, or empty when it can.
std::string ColumnNameProblem(std::string_view name);

// Why `date` cannot be a column's date (a real day written YYYY-MM-DD, or empty), or empty.
std::string ColumnDateProblem(std::string_view date);

// The text of the columns file for `columns`: comment lines, then one line per slot that has a
// name, a date or a maximum, "P1.1 | Quiz 1 | 2026-09-14 | 20", UTF-8, LF line ends.
std::string FormatColumnsFile(const ScoreColumns& columns);

// Reads the text of a columns file; on a line it cannot use, fails with "line N: why" and leaves
// `columns` empty.
FileStatus ParseColumnsFile(std::string_view text, ScoreColumns& columns);

// Loads the columns file of the class folder `folder` ("" is the current one); a class without
// one has no names and is ok. A failure names the file and the line.
FileStatus LoadScoreColumns(std::string_view folder, ScoreColumns& columns);

// Writes the columns file whole or not at all (a temporary file renamed over the old one, whose
// mode and owner it keeps).
FileStatus SaveScoreColumns(std::string_view folder, const ScoreColumns& columns);

// Changes one column in the file as it stands now, so that a colleague's change of another
// column is kept; `columns` receives the file's columns after the change. Fails without writing
// when the file cannot be read or used.
FileStatus ChangeScoreColumn(std::string_view folder, int index, const ScoreColumn& column,
                             ScoreColumns& columns);

}  // namespace mb
