#pragma once

#include <string>
#include <string_view>

namespace mb {

// A file name (bytes in no promised encoding) as UTF-8 text that shows what the name holds and
// can steer nothing: valid UTF-8 stays, each byte that is not part of a valid sequence is shown
// as \xNN, and the code points that would move the cursor or reorder the text around them
// (control characters, the bidirectional marks, embeddings, overrides and isolates) are shown
// by their number, as <U+202E>.
std::string FileNameText(std::string_view bytes);

// A CSV cell a spreadsheet would take for a formula (one beginning with =, +, -, @, a tab or a
// carriage return) made plain text by a leading apostrophe, the convention spreadsheets follow;
// any other text is left as it is. Quoting is CsvField's.
std::string CsvText(std::string_view text);

}  // namespace mb
