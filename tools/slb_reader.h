#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/screen_image.h"

namespace mb {

// How one plane is stored: its method byte and body size.
struct StoredPlane {
  uint8_t method = 0;
  size_t body_bytes = 0;
};

// One screen read back from a library, with where and how it is stored.
struct LibraryScreen {
  ScreenImage image;
  size_t record_offset = 0;
  StoredPlane char_plane;
  StoredPlane attr_plane;
};

// Everything a library holds.
struct LibraryContents {
  size_t directory_offset = 0;
  std::vector<LibraryScreen> screens;  // in directory order: screens[0] is ScreenNumber 1
};

// Reads a whole library from its bytes, checking the header, every directory entry, every record
// and that each plane decodes to exactly width x height bytes. Fails (false) with a reason naming
// the byte offset or screen at fault; never reads outside `bytes`.
bool ReadLibrary(std::span<const uint8_t> bytes, LibraryContents& contents, std::string& error);

}  // namespace mb
