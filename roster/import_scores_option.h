#pragma once

#include <string>

namespace mb {

// roster --import-scores FILE: puts the marks of the CSV file FILE into the students of the class
// folder in the current directory, each student saved as the marks sheet saves it; only the
// slots the file names change. Says on standard error which rows were refused and why, one line
// each, and on standard output what changed. Unless `skip_refused`, nothing is written when any
// row is refused. Returns the exit status: 0 when every row was taken, 1 otherwise.
int ImportScores(const std::string& csv_path, bool skip_refused);

}  // namespace mb
