#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mb::test {

// One stored screen to put into a synthetic screen library.
struct TestScreen {
  uint8_t row = 1;  // stored top row and left column, 1-based
  uint8_t col = 1;
  uint8_t width = 1;
  uint8_t height = 1;
  std::string characters;  // width x height CP437 bytes, row by row (method 0 plane)
  std::string attributes;  // width x height attribute bytes (or palette codes 1 to 20)
  std::optional<std::array<uint8_t, 20>> palette;  // written after the palette flag when set
  // When not empty, these bytes replace both method 0 planes (build them with EncodePlane).
  std::vector<uint8_t> raw_planes;
  std::string name = "SCREEN";  // the directory entry's name (never read by the program)
};

// A screen of width x height cells all holding `character` on `attribute`.
TestScreen FilledScreen(uint8_t row, uint8_t col, uint8_t width, uint8_t height, char character,
                        uint8_t attribute);

// One plane: the method byte, the 16-bit body size and `body` as given (no encoding is done).
std::vector<uint8_t> EncodePlane(uint8_t method, std::span<const uint8_t> body);
std::vector<uint8_t> EncodePlane(uint8_t method, std::string_view body);

// The ScreenData bytes of a screen: position, size, palette flag and palette, then the planes.
std::vector<uint8_t> BuildScreenData(const TestScreen& screen);

// A whole library: header, one record per ScreenData (in order), then the directory with one
// entry per record named `names[i]` (or "SCREEN" where names is shorter).
std::vector<uint8_t> BuildLibraryFromData(const std::vector<std::vector<uint8_t>>& screen_data,
                                          const std::vector<std::string>& names = {});

// A whole library of the given screens; screen i + 1 is screens[i].
std::vector<uint8_t> BuildLibrary(const std::vector<TestScreen>& screens);

// A fresh folder under the system's temporary directory, removed with everything in it when the
// value goes away.
struct TempFolder {
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Writes `bytes` to the file `name` inside the folder and returns its full path.
  std::filesystem::path Write(std::string_view name, std::span<const uint8_t> bytes) const;

  std::filesystem::path path;
};

}  // namespace mb::test
