// Writes the seed corpus of the screen library fuzzer into the folder named on the command line.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/library_builder.h"
#include "support/seed_corpus.h"

namespace {

using mb::test::BuildLibrary;
using mb::test::EncodePlane;
using mb::test::FilledScreen;
using mb::test::TestScreen;
using mb::test::WriteBytes;
using Bytes = std::vector<uint8_t>;

// Builds a one-row screen whose planes the caller supplies already encoded, laid end to end with
// all the characters before all the attributes.
TestScreen Encoded(uint8_t row, uint8_t col, uint8_t width, const Bytes& characters,
                   const Bytes& attributes) {
  TestScreen screen = FilledScreen(row, col, width, 1, ' ', 0);
  screen.raw_planes = characters;
  screen.raw_planes.insert(screen.raw_planes.end(), attributes.begin(), attributes.end());
  return screen;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<std::filesystem::path> seeds = mb::test::SeedFolder(argc, argv);
  if (!seeds) {
    return 2;
  }
  // The reference points into seeds, which lives until main returns.
  const std::filesystem::path& folder = *seeds;

  TestScreen palette_screen = FilledScreen(4, 4, 6, 2, 'p', 3);
  std::array<uint8_t, 20> palette{};
  palette.fill(0x1F);
  palette_screen.palette = palette;

  WriteBytes(folder / "stored", BuildLibrary({FilledScreen(2, 3, 10, 2, 'A', 0x1E)}));
  WriteBytes(folder / "three",
             BuildLibrary({FilledScreen(1, 1, 80, 25, '\xB0', 0x17),
                           FilledScreen(10, 20, 5, 3, 's', 0x4E), palette_screen}));
  // The first screen passes 1 to EncodePlane for characters and 2 for attributes, the second the
  // reverse, so both values occur with both planes.
  WriteBytes(
      folder / "runs",
      BuildLibrary({Encoded(1, 1, 8, EncodePlane(1, Bytes{'a', 0x80 + 'b', 6, 'c'}),
                            EncodePlane(2, Bytes{0xE5, 0, 0xE5, 8, 0x2A})),
                    Encoded(3, 5, 4, EncodePlane(2, Bytes{0xAB, 0xCD, 0xAB, 0xCD, 3, 'x', 'y'}),
                            EncodePlane(1, Bytes{0x87, 0, 0x8F, 4}))}));
  // The names alone take 40 x 250 = 10,000 characters and are all alike, while each entry's data
  // is the same tiny screen. Both vectors need the same length to give each entry a name.
  std::vector<std::string> names(40, std::string(250, 'N'));
  std::vector<Bytes> data(40, mb::test::BuildScreenData(FilledScreen(1, 1, 1, 1, '1', 7)));
  WriteBytes(folder / "long-directory", mb::test::BuildLibraryFromData(data, names));
  WriteBytes(folder / "header-only", mb::test::BuildLibraryFromData({}));
  // Parentheses matter here: Bytes(22, 0) is 22 zero bytes, while Bytes{22, 0} would be two bytes.
  // This seed goes around the library builder.
  WriteBytes(folder / "zeros", Bytes(22, 0));
  return 0;
}
