#pragma once

#include <ostream>
#include <string>

namespace mb {

// Paints screen `number` of the library at `library_path` on the terminal at its stored position,
// exactly as the program would, and waits for a key. Returns the exit status; errors go to `err`
// after the terminal is given back.
int RunShow(const std::string& library_path, int number, std::ostream& err);

}  // namespace mb
