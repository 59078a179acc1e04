#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "screens/screen_library.h"

namespace mb {

// The one screen library of the program, shared by the open, the search and the read.
struct ScreenLibraryState {
  bool open = false;
  int handle = -1;
  uint32_t directory_position = 0;
  std::array<char, kMaxLibraryNameChars + 1> name{};  // the name given to the open, zero-ended
  int16_t critical_error_code = 0;  // no critical-error interrupt here: it stays 0
  std::array<uint8_t, kDataBufferBytes> buffer{};
};

// The library's state for the whole run.
ScreenLibraryState& LibraryState();

// The status of a file service's result: 0, 256 + the DOS error, or the recorded critical code.
int16_t CheckCall(int dos_error);

}  // namespace mb
