#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/system/file_status.h"

namespace mb {

// The path of the file `name` in the class folder `folder` ("" for the current one).
std::string ClassFilePath(std::string_view folder, std::string_view name);

// Reads a small text file of the class; `exists` is false (and the result ok) when there is none.
// `what` names the file in messages ("the class settings").
FileStatus ReadClassTextFile(const std::string& path, std::string_view what, std::string& text,
                             bool& exists);

// Writes the file whole or not at all: a new file is written and synced under a temporary name
// and linked into place; an old one is replaced through a temporary file renamed over it.
FileStatus WriteClassTextFile(const std::string& path, std::string_view what,
                              std::string_view text);

// The number of characters of `text`, or none when it is not well-formed UTF-8.
std::optional<size_t> Utf8Length(std::string_view text);

}  // namespace mb
