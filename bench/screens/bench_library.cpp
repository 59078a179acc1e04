/*
 * Builds a small screen library in memory, writes such bytes to a temporary file, and looks for a
 * real library on disk. The synthetic one holds a single 80 by 25 picture three times, its planes
 * stored raw, as high-bit runs and as escape runs, so the encodings can be compared on equal
 * content. A directory of offsets closes it, and the header points to that directory.
 */
#include "bench_library.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace mb::bench {
namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first; bits above the sixteenth are dropped, so a 32-bit offset takes two calls.
void PutU16(Bytes& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutPlane(Bytes& out, uint8_t method, const Bytes& body) {
  out.push_back(method);
  PutU16(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
}

// A busy picture: a frame, text on every row and a few colour bands.
void Picture(Bytes& characters, Bytes& attributes) {
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) {
      const bool frame = row == 0 || row == 24 || col == 0 || col == 79;
      // Text stays within 0x20 to 0x7E, which leaves the high bit free for HighBitRuns.
      characters.push_back(frame ? 0x40 : static_cast<uint8_t>(0x20 + (row * 7 + col) % 0x5F));
      attributes.push_back(static_cast<uint8_t>(col < 40 ? 0x1F : (row % 4 == 0 ? 0x4E : 0x17)));
    }
  }
}

// A run of three or more becomes value plus 0x80, then the count: 81 bytes of 0x40 give C0 51.
// Plane values must be below 0x80, or a literal would look like a run.
Bytes HighBitRuns(const Bytes& plane) {
  Bytes body;
  for (size_t i = 0; i < plane.size();) {
    size_t run = 1;
    while (i + run < plane.size() && plane[i + run] == plane[i] && run < 255) {
      ++run;
    }
    if (run >= 3) {
      body.push_back(static_cast<uint8_t>(0x80 + plane[i]));
      body.push_back(static_cast<uint8_t>(run));
    } else {
      body.insert(body.end(), plane.begin() + static_cast<long>(i),
                  plane.begin() + static_cast<long>(i + run));
    }
    i += run;
  }
  return body;
}

Bytes EscapeRuns(const Bytes& plane, uint8_t escape) {
  Bytes body = {escape, 0};
  for (size_t i = 0; i < plane.size();) {
    size_t run = 1;
    while (i + run < plane.size() && plane[i + run] == plane[i] && run < 255) {
      ++run;
    }
    // A coded run takes three bytes, so it pays from four on. The escape value itself is coded
    // even when single, since a bare one would read as the start of a run.
    if (run >= 4 || plane[i] == escape) {
      body.insert(body.end(), {escape, static_cast<uint8_t>(run), plane[i]});
    } else {
      body.insert(body.end(), plane.begin() + static_cast<long>(i),
                  plane.begin() + static_cast<long>(i + run));
    }
    i += run;
  }
  return body;
}

}  // namespace

Bytes SyntheticLibrary() {
  Bytes characters;
  Bytes attributes;
  Picture(characters, attributes);
  const std::string_view signature = "Wrenfield Library\x1A";
  Bytes library(signature.begin(), signature.end());
  // The signature fills 18 bytes; the four zeros added here are overwritten with the directory's
  // offset once it is known.
  library.resize(22);
  std::vector<uint32_t> offsets;
  for (uint8_t method = 0; method <= 2; ++method) {
    Bytes data = {1, 1, 80, 25, 0};
    for (const Bytes* plane : {&characters, &attributes}) {
      PutPlane(data, method,
               method == 0   ? *plane
               : method == 1 ? HighBitRuns(*plane)
                             : EscapeRuns(*plane, 0xFE));
    }
    // Taken before the entry's header is appended: the raw screen starts at 22 and, being 4018
    // bytes long, puts the next at 4040.
    offsets.push_back(static_cast<uint32_t>(library.size()));
    PutU16(library, static_cast<uint32_t>(data.size() + 3));
    library.insert(library.end(), {0, 0, 0xAA, 0x55, 0});
    library.insert(library.end(), data.begin(), data.end());
  }
  const auto directory = static_cast<uint32_t>(library.size());
  for (int i = 0; i < 4; ++i) {
    library[18 + i] = static_cast<uint8_t>(directory >> (8 * i));
  }
  for (const uint32_t offset : offsets) {
    library.insert(library.end(), {0xBB, 0x55, 0});
    PutU16(library, offset & 0xFFFF);
    PutU16(library, offset >> 16);
  }
  return library;
}

// The process id in the name keeps simultaneous runs apart; a second call in one process
// overwrites the first file.
std::string WriteTemporaryLibrary(const std::vector<uint8_t>& bytes) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("markbook-bench-" + std::to_string(getpid()) + ".slb");
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

std::string RealLibraryPath() {
  // The variable decides alone when set: if its file does not exist the result is empty, with no
  // look beside the build.
  if (const char* from_environment = std::getenv("MARKBOOK_SLB")) {
    return std::filesystem::exists(from_environment) ? from_environment : "";
  }
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    return "";
  }
  // The benchmark lives in <build>/bench/; the build writes <build>/markbook.slb.
  const std::filesystem::path beside_build = self.parent_path().parent_path() / "markbook.slb";
  return std::filesystem::exists(beside_build) ? beside_build.string() : "";
}

}  // namespace mb::bench
