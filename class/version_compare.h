#pragma once

#include <string>
#include <vector>

#include "grading/grade_record.h"
#include "records/record_history.h"

namespace mb {

// When each version was kept, as the lists show it: the local time to the second, and where
// versions share a second, " #1", " #2"... in the order they were kept. A version out of range
// shows the date and time its name spells, unconverted, and " ?".
std::vector<std::string> VersionTimeTexts(const std::vector<RecordVersion>& versions);

// The time of one version as VersionTimeTexts shows it, without the numbers.
std::string VersionTimeText(const RecordVersion& version);

// What differs between a version and the current record, part by part, in the form's order:
// "name", "weights", "P2: 3 scores" (a score counts when its text differs), "notes",
// "adjustment", "cut-offs". Empty when every value is the same.
std::vector<std::string> VersionDifferences(const GradeRecord& version, const GradeRecord& current);

// How the comparison names field `field` (1 to 102): "Name", "Weight 2", "P3 score 20",
// "P1 note", "Adjustment", "Cut-off B+".
std::string FieldLabel(int field);

}  // namespace mb
