/*
 * Builds synthetic screen libraries byte by byte and gives tests a temporary folder to put them
 * in. BuildLibrary turns each TestScreen into data with BuildScreenData, which wraps the planes
 * with EncodePlane; BuildLibraryFromData then frames these blocks as records between a header and
 * a directory. Numbers are stored low byte first, and size limits are held by assert.
 */
#include "support/library_builder.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "screens/slb_format.h"

namespace mb::test {
namespace {

// 0x1234 is stored as 34 12; bits above the low 16 are dropped.
void PutU16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

}  // namespace

TestScreen FilledScreen(uint8_t row, uint8_t col, uint8_t width, uint8_t height, char character,
                        uint8_t attribute) {
  TestScreen screen;
  screen.row = row;
  screen.col = col;
  screen.width = width;
  screen.height = height;
  const size_t cells = size_t{width} * height;
  screen.characters.assign(cells, character);
  screen.attributes.assign(cells, static_cast<char>(attribute));
  return screen;
}

std::vector<uint8_t> EncodePlane(uint8_t method, std::span<const uint8_t> body) {
  // The body size must fit the 16-bit field after the method byte.
  assert(body.size() <= 0xFFFF);
  std::vector<uint8_t> plane;
  plane.reserve(body.size() + 3);
  plane.push_back(method);
  PutU16(plane, static_cast<uint32_t>(body.size()));
  plane.insert(plane.end(), body.begin(), body.end());
  return plane;
}

std::vector<uint8_t> EncodePlane(uint8_t method, std::string_view body) {
  return EncodePlane(method, std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
}

std::vector<uint8_t> BuildScreenData(const TestScreen& screen) {
  // Five fixed bytes, plus 20 for the palette when there is one.
  std::vector<uint8_t> data(screen.palette ? 25 : 5);
  data[0] = screen.row;
  data[1] = screen.col;
  data[2] = screen.width;
  data[3] = screen.height;
  data[4] = screen.palette ? 1 : 0;
  if (screen.palette) {
    std::copy(screen.palette->begin(), screen.palette->end(), data.begin() + 5);
  }
  // Raw planes go in as they are, so a test can use other methods or malformed data; characters
  // and attributes are then ignored.
  if (!screen.raw_planes.empty()) {
    data.insert(data.end(), screen.raw_planes.begin(), screen.raw_planes.end());
    return data;
  }
  for (const std::string* plane : {&screen.characters, &screen.attributes}) {
    const std::vector<uint8_t> encoded = EncodePlane(0, *plane);
    data.insert(data.end(), encoded.begin(), encoded.end());
  }
  return data;
}

std::vector<uint8_t> BuildLibraryFromData(const std::vector<std::vector<uint8_t>>& screen_data,
                                          const std::vector<std::string>& names) {
  std::vector<uint8_t> library(slb::kSignature.begin(), slb::kSignature.end());
  library.push_back(slb::kSignatureEnd);
  PutU32(library, 0);  // directory position, patched below

  std::vector<uint32_t> record_offsets;
  for (const std::vector<uint8_t>& data : screen_data) {
    // The stored size counts the two marks and the kind byte as well as the data: 100 bytes of
    // data give 103.
    assert(data.size() + 3 <= 0xFFFF);
    // Taken before the record is written, so its directory entry points at the size field.
    record_offsets.push_back(static_cast<uint32_t>(library.size()));
    PutU16(library, static_cast<uint32_t>(data.size() + 3));  // L
    PutU16(library, 0);                                       // not read
    library.push_back(slb::kRecordMark0);
    library.push_back(slb::kRecordMark1);
    library.push_back(0);  // record kind: a screen
    library.insert(library.end(), data.begin(), data.end());
  }

  // Known only once all records are in place; it replaces the four zero bytes left in the header.
  const auto directory_position = static_cast<uint32_t>(library.size());
  for (int i = 0; i < 4; ++i) {
    library[slb::kDirectoryPositionOffset + i] =
        static_cast<uint8_t>(directory_position >> (8 * i));
  }
  for (size_t i = 0; i < record_offsets.size(); ++i) {
    const std::string name = i < names.size() ? names[i] : std::string("SCREEN");
    // The name's length is stored in one byte.
    assert(name.size() <= 255);
    library.push_back(slb::kEntryMark0);
    library.push_back(slb::kEntryMark1);
    library.push_back(static_cast<uint8_t>(name.size()));
    library.insert(library.end(), name.begin(), name.end());
    PutU32(library, record_offsets[i]);
  }
  return library;
}

std::vector<uint8_t> BuildLibrary(const std::vector<TestScreen>& screens) {
  std::vector<std::vector<uint8_t>> data;
  std::vector<std::string> names;
  for (const TestScreen& screen : screens) {
    data.push_back(BuildScreenData(screen));
    names.push_back(screen.name);
  }
  return BuildLibraryFromData(data, names);
}

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "markbook-XXXXXX").string();
  // mkdtemp writes the unique name over the X characters, so it needs a writable string.
  const char* made = mkdtemp(pattern.data());
  assert(made != nullptr);
  // Where assert is compiled out, a failure leaves the path empty and the destructor removes
  // nothing.
  path = made != nullptr ? std::filesystem::path(made) : std::filesystem::path();
}

TempFolder::~TempFolder() {
  if (!path.empty()) {
    // The error code overload is used because an exception must not leave a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
}

std::filesystem::path TempFolder::Write(std::string_view name,
                                        std::span<const uint8_t> bytes) const {
  const std::filesystem::path file = path / name;
  // The stream closes as the function returns, so the caller can open the file at once.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return file;
}

}  // namespace mb::test
