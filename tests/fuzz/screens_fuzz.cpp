// Feeds arbitrary bytes as a screen library file through the open, the search, the read, the
// decoding and the painting, and checks that a failed display leaves the grid as it was. The
// same bytes go through slbtool's reader: a library it accepts must display screen by screen, and
// each screen must come back whole through its source text.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>

#include "platform/pc/console.h"
#include "platform/pc/headless.h"
#include "screens/adapter_info.h"
#include "screens/display_screen.h"
#include "screens/plane_decoder.h"
#include "screens/screen_library.h"
#include "tools/slb_reader.h"
#include "tools/slb_source.h"

namespace {

std::string& LibraryPath() {
  static std::string path;
  return path;
}

void RemoveLibrary() {
  unlink(LibraryPath().c_str());
}

bool WriteLibrary(const uint8_t* data, size_t size) {
  const int fd = open(LibraryPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    return false;
  }
  size_t written = 0;
  while (written < size) {
    const ssize_t n = write(fd, data + written, size - written);
    if (n <= 0) {
      close(fd);
      return false;
    }
    written += static_cast<size_t>(n);
  }
  close(fd);
  return true;
}

struct Attempt {
  int16_t row;
  int16_t col;
  int16_t n;
};

// The tool's reader and the program's must agree on every library the tool accepts.
void CheckToolReader(const uint8_t* data, size_t size) {
  mb::LibraryContents contents;
  std::string error;
  if (!mb::ReadLibrary({data, size}, contents, error)) {
    return;
  }
  int16_t status = 0;
  mb::OpenScreenLibrary(LibraryPath() + '\0', status);
  if (status != 0) {
    std::abort();
  }
  constexpr size_t kScreensChecked = 40;
  for (size_t i = 0; i < contents.screens.size() && i < kScreensChecked; ++i) {
    mb::DisplayScreen(0, 0, static_cast<int16_t>(i + 1), status);
    if (status != 0) {
      std::abort();
    }
    const mb::ScreenImage& image = contents.screens[i].image;
    std::string text;
    mb::ScreenImage back;
    if (!mb::FormatScreenSource(image, text, error) ||
        !mb::ParseScreenSource(text, "fuzz.screen", back, error) || back.name != image.name ||
        back.row != image.row || back.col != image.col || back.width != image.width ||
        back.height != image.height || back.has_palette != image.has_palette ||
        back.palette != image.palette || back.chars != image.chars || back.attrs != image.attrs) {
      std::abort();
    }
  }
}

constexpr Attempt kAttempts[] = {{0, 0, 1},  {0, 0, 2},   {0, 0, 3}, {0, 0, 0}, {0, 0, -1},
                                 {5, 10, 1}, {25, 80, 1}, {1, 1, 2}, {0, 0, 40}};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // One file per process, reused for every input.
  LibraryPath() = (std::filesystem::temp_directory_path() /
                   ("markbook-fuzz-" + std::to_string(getpid()) + ".slb"))
                      .string();
  std::atexit(RemoveLibrary);
  mb::InstallHeadless();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The decoder alone, on the raw bytes, with a destination it must not overrun.
  static std::array<uint8_t, 1024> scratch;
  (void)mb::DecodePlane({data, size}, scratch, 512);

  if (!WriteLibrary(data, size)) {
    std::abort();
  }
  int16_t status = 0;
  mb::OpenScreenLibrary(LibraryPath() + '\0', status);
  for (const Attempt& attempt : kAttempts) {
    const std::vector<uint8_t> before = mb::Console().video;
    mb::DisplayScreen(attempt.row, attempt.col, attempt.n, status);
    if (status != 0) {
      if (std::memcmp(before.data(), mb::Console().video.data(), before.size()) != 0) {
        std::abort();
      }
      continue;
    }
    // A display that succeeded may change only its own rectangle, taken from the data it read.
    const std::span<const uint8_t> screen = mb::ScreenDataBuffer();
    const int top = attempt.row != 0 ? attempt.row : screen[0];
    const int left = attempt.col != 0 ? attempt.col : screen[1];
    for (int row = 1; row <= mb::kScreenRows; ++row) {
      for (int col = 1; col <= mb::kScreenCols; ++col) {
        const bool inside =
            row >= top && row < top + screen[3] && col >= left && col < left + screen[2];
        const size_t at = mb::CellOffsetBytes(row, col, mb::kScreenCols);
        if (!inside && (before[at] != mb::Console().video[at] ||
                        before[at + 1] != mb::Console().video[at + 1])) {
          std::abort();
        }
      }
    }
  }
  CheckToolReader(data, size);
  return 0;
}
