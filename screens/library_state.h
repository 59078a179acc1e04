#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "screens/screen_library.h"

namespace mb {

// The one screen library of the program, shared by the open, the search and the read. The file
// is read whole at the open and served from memory, so that a descriptor that dies with the share
// (a reconnect, a remount) leaves every screen still painting.
struct ScreenLibraryState {
  bool open = false;
  std::vector<uint8_t> file;  // the library's bytes as the open read them
  size_t position = 0;        // the file position, which may lie past the end
  uint32_t directory_position = 0;
  std::array<char, kMaxLibraryNameChars + 1> name{};  // the name given to the open, zero-ended
  int16_t critical_error_code = 0;  // no critical-error interrupt here: it stays 0
  std::array<uint8_t, kDataBufferBytes> buffer{};
};

// The library's state for the whole run.
ScreenLibraryState& LibraryState();

// Moves the file position to `offset_bytes`; a position past the end reads nothing.
void SeekLibrary(ScreenLibraryState& library, uint32_t offset_bytes);

// Copies up to `count` bytes from the file position and moves past them; returns how many came.
size_t ReadLibrary(ScreenLibraryState& library, uint8_t* buffer, size_t count);

// The status of a file service's result: 0, 256 + the DOS error, or the recorded critical code.
int16_t CheckCall(int dos_error);

}  // namespace mb
