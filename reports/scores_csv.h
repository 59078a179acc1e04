#pragma once

#include <string>
#include <vector>

#include "class/marks_sheet.h"
#include "class/school_ids.h"

namespace mb {

// The heads of the class CSV's own columns, which an import of marks passes over.
std::vector<std::string> RosterCsvHeads();

// The head of slot `index` in a CSV of every score: the column's name (UTF-8) where it has one
// that no other column shares, that reads back as this slot and that no spreadsheet would take for
// a formula, otherwise its label "P2.6".
std::string ScoreCsvHead(const ScoreColumns& columns, int index);

// The class CSV of FormatRosterCsv with the 80 score slots after its columns, each as the record
// holds it (empty for an empty score), in the sheet's order; what an import of marks reads back.
std::string FormatScoresCsv(const MarksSheet& sheet, const SchoolIds& school_ids = {});

}  // namespace mb
