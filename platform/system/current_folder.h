#pragma once

#include <string>

namespace mb {

// The name of the current folder (its last path part), or "." when it cannot be found.
std::string CurrentFolderName();

// Remembers the current folder by its full path, so that a run whose folder goes away (a share
// remounted at the same path) can enter it again; the paths it uses stay relative to it.
void RememberCurrentFolder();

// The full path RememberCurrentFolder took; empty before it or when it could not be found.
std::string RememberedFolderPath();

// What ReenterCurrentFolder found.
enum class FolderReentry {
  kSame,         // the current folder is still the one at the remembered path (or none remembered)
  kReentered,    // it was gone or replaced, and the folder now at the path is current
  kUnreachable,  // it was gone or replaced, and no folder can be entered at the path
};

// Enters the folder at the remembered path again when the current folder is no longer the one
// found there: a dead mount's (its calls fail) or an old one put aside for a new one at the same
// path. A current folder that still works while nothing is at the path (the class folder was
// moved) is kept.
FolderReentry ReenterCurrentFolder();

}  // namespace mb
