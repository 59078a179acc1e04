#pragma once

#include <string>

namespace mb {

// roster --import FILE: adds a student for every row of the CSV class list FILE to the class
// folder in the current directory, changing nothing already there. Says on standard error which
// rows were refused and why, and which names were kept in the nearest letters, one line each
// (FILE:LINE: text), and on standard output what was added and how many students the class had
// already. Returns the exit status: 0 when no row was refused, 1 when one was or the file is
// unusable. The school's identifier of each student added (the column `id_column` names, or one
// the import knows by its header) is kept in the class folder's school-ids.csv.
int ImportClassList(const std::string& csv_path, const std::string& id_column = {});

}  // namespace mb
