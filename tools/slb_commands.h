#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace mb {

// Compiles the sources a manifest names, in order, into a library at `out_path`. The library is
// written only when every source is sound. Returns the exit status (0 or 1); errors go to `err`.
int RunCompile(const std::string& out_path, const std::string& manifest_path, std::ostream& err);

// Prints one line per screen of a library: number, name, position, size, palette, and the
// method and body size of each plane. Returns the exit status.
int RunList(const std::string& library_path, std::ostream& out, std::ostream& err);

// Writes a library back as sources and a manifest ("manifest.txt") in `dir`, created if needed.
// Compiling them gives the same library, byte for byte, for every library slbtool wrote.
int RunDecompile(const std::string& library_path, const std::string& dir, std::ostream& err);

// The usage text of `slbtool --help`, including the source format.
std::string SlbtoolHelp();

// Runs slbtool with its arguments (without the program name); returns the exit status.
int RunSlbtool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace mb
