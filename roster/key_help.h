#pragma once

#include <string>
#include <vector>

namespace mb {

// One line of the help: a key as the help names it and what it does.
struct KeyHelpLine {
  std::string key_name;
  std::string help;
};

// Every key of the list: the moves, then the key table in its order.
std::vector<KeyHelpLine> KeyHelpLines();

// The bottom line's words: the moves, then the keys of the table that carry a bottom word, as
// many as fit in `width` columns, and the help key always.
std::string KeyLine(int width);

}  // namespace mb
