#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/failing_calls.h"
#include "support/library_builder.h"
#include "tools/slb_commands.h"
#include "tools/slb_reader.h"
#include "tools/slb_writer.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty vector, so the round-trip tests assert the exit
// status before they compare contents.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

ScreenImage Filled(const char* name, int row, int col, int width, int height, uint8_t ch,
                   uint8_t attr) {
  ScreenImage s;
  s.name = name;
  s.row = row;
  s.col = col;
  s.width = width;
  s.height = height;
  s.chars.assign(static_cast<size_t>(width) * height, ch);
  s.attrs.assign(s.chars.size(), attr);
  return s;
}

// A few screens that between them take every method and a palette.
std::vector<ScreenImage> SampleScreens() {
  std::vector<ScreenImage> screens;
  screens.push_back(Filled("BLANK", 1, 1, 80, 25, ' ', 0x07));
  ScreenImage mixed = Filled("MIXED", 3, 5, 20, 4, 0xC4, 0x1F);
  // Every third cell is changed, so no value stands more than twice in a row. Characters take 00h
  // to 4Eh and attributes 80h to CEh, which gives the attribute plane many bytes above 7Fh.
  for (size_t i = 0; i < mixed.chars.size(); i += 3) {
    mixed.chars[i] = static_cast<uint8_t>(i);
    mixed.attrs[i] = static_cast<uint8_t>(0x80 + i);
  }
  screens.push_back(mixed);
  ScreenImage paletted = Filled("PALETTED", 10, 10, 5, 1, 'x', 2);
  paletted.has_palette = true;
  // Attribute code 2 of the cells above means the second entry, 4Eh.
  paletted.palette = {0x1F, 0x4E};
  screens.push_back(paletted);
  screens.push_back(Filled("TINY", 25, 80, 1, 1, 0, 0));
  return screens;
}

TEST(Library, BuildsAndReadsBack) {
  std::vector<uint8_t> bytes;
  std::string error;
  const std::vector<ScreenImage> screens = SampleScreens();
  ASSERT_TRUE(BuildLibrary(screens, bytes, error)) << error;
  LibraryContents contents;
  ASSERT_TRUE(ReadLibrary(bytes, contents, error)) << error;
  ASSERT_EQ(contents.screens.size(), screens.size());
  for (size_t i = 0; i < screens.size(); ++i) {
    const ScreenImage& got = contents.screens[i].image;
    SCOPED_TRACE(screens[i].name);
    EXPECT_EQ(got.name, screens[i].name);
    EXPECT_EQ(got.row, screens[i].row);
    EXPECT_EQ(got.col, screens[i].col);
    EXPECT_EQ(got.width, screens[i].width);
    EXPECT_EQ(got.height, screens[i].height);
    EXPECT_EQ(got.has_palette, screens[i].has_palette);
    EXPECT_EQ(got.palette, screens[i].palette);
    EXPECT_EQ(got.chars, screens[i].chars);
    EXPECT_EQ(got.attrs, screens[i].attrs);
  }
}

TEST(Library, AScreenHoldingEveryByteValueReadsBack) {
  // Every value alone but for one run that follows a lone 01h: the plane takes a pair escape,
  // which the writer checks decodes back before it writes anything.
  ScreenImage screen = Filled("EVERY", 1, 1, 69, 4, 0, 0x07);
  // 2 + 20 + 254 = 276 bytes, which is 69 x 4. The plane must keep to width x height, so a change
  // here needs new dimensions above.
  screen.chars = {0x00, 0x01};
  screen.chars.insert(screen.chars.end(), 20, 0x03);
  for (int b = 0x02; b <= 0xFF; ++b) {
    screen.chars.push_back(static_cast<uint8_t>(b));
  }
  screen.attrs = screen.chars;
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(BuildLibrary({screen}, bytes, error)) << error;
  LibraryContents contents;
  ASSERT_TRUE(ReadLibrary(bytes, contents, error)) << error;
  ASSERT_EQ(contents.screens.size(), 1u);
  EXPECT_EQ(contents.screens[0].image.chars, screen.chars);
  EXPECT_EQ(contents.screens[0].image.attrs, screen.attrs);
}

TEST(Library, RefusesScreensTheFormatCannotHold) {
  struct Case {
    const char* name;
    ScreenImage screen;
    const char* want;
  };
  ScreenImage bad_palette = Filled("P", 1, 1, 2, 1, 'x', 21);
  bad_palette.has_palette = true;
  // Columns 70 to 81 and rows 25 to 26 overshoot by one, and code 21 is one more than the last
  // palette code, 20.
  const std::vector<Case> cases = {
      {"off the right edge", Filled("R", 1, 70, 12, 1, 'x', 7), "lies off the 80 x 25 screen"},
      {"off the bottom", Filled("B", 25, 1, 1, 2, 'x', 7), "lies off the 80 x 25 screen"},
      {"palette code 21", bad_palette, "palette code"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(BuildLibrary({c.screen}, bytes, error)) << c.name;
    EXPECT_NE(error.find(c.want), std::string::npos) << c.name << ": " << error;
    EXPECT_NE(error.find("screen 1"), std::string::npos) << c.name << ": " << error;
  }
}

// Writes the sample screens as sources through decompile, for the command tests.
class SlbtoolCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(BuildLibrary(SampleScreens(), bytes, error)) << error;
    library = folder.Write("sample.slb", bytes);
  }

  // Clears both streams first, so the text a test looks at comes from the latest call alone.
  // Returns the tool's exit status: 0 for success, 1 for a failed job, 2 for a bad command line.
  int Run(const std::vector<std::string>& args) {
    out.str("");
    err.str("");
    return RunSlbtool(args, out, err);
  }

  test::TempFolder folder;
  fs::path library;
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(SlbtoolCommands, DecompileThenCompileGivesTheSameFile) {
  const fs::path dir = folder.path / "sources";
  ASSERT_EQ(Run({"decompile", library.string(), dir.string()}), 0) << err.str();
  EXPECT_EQ(err.str(), "");
  const fs::path rebuilt = folder.path / "rebuilt.slb";
  ASSERT_EQ(Run({"compile", rebuilt.string(), (dir / "manifest.txt").string()}), 0) << err.str();
  // The bytes must match, not just the screens. The sample was made by the same writer, which has
  // to pick the same encoding for the same cells.
  EXPECT_EQ(ReadBytes(rebuilt), ReadBytes(library));
}

TEST_F(SlbtoolCommands, TheShippedSourcesRoundTrip) {
  const fs::path sources = MARKBOOK_SCREEN_SOURCES_DIR;
  const fs::path first = folder.path / "first.slb";
  ASSERT_EQ(Run({"compile", first.string(), (sources / "manifest.txt").string()}), 0) << err.str();
  const fs::path dir = folder.path / "back";
  ASSERT_EQ(Run({"decompile", first.string(), dir.string()}), 0) << err.str();
  const fs::path second = folder.path / "second.slb";
  ASSERT_EQ(Run({"compile", second.string(), (dir / "manifest.txt").string()}), 0) << err.str();
  EXPECT_EQ(ReadBytes(second), ReadBytes(first));
}

TEST_F(SlbtoolCommands, ListShowsEveryScreenAndPlane) {
  // An expected row gives number, name, row, column, width, height and palette, then the method
  // and body size of the character and the attribute plane. BLANK's size of 16 is eight runs at
  // two bytes each.
  ASSERT_EQ(Run({"list", library.string()}), 0) << err.str();
  const std::string text = out.str();
  EXPECT_NE(text.find("4 screen(s)"), std::string::npos) << text;
  // BLANK: 2,000 equal bytes are eight runs of at most 255; TINY: one byte, stored.
  EXPECT_NE(
      text.find("  1  BLANK                 1   1     80     25  no       m1    16  m1    16"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find("  3  PALETTED             10  10      5      1  yes"), std::string::npos)
      << text;
  EXPECT_NE(
      text.find("  4  TINY                 25  80      1      1  no       m0     1  m0     1"),
      std::string::npos)
      << text;
}

TEST_F(SlbtoolCommands, CompileErrorsNameTheSource) {
  const fs::path manifest = folder.path / "manifest.txt";
  WriteText(manifest, "# two screens\nok.screen\nmissing.screen\n");
  WriteText(folder.path / "ok.screen",
            "screen OK\nat 1 1\nsize 1 1\nlegend a 07\nchars\n| |\n"
            "attrs\n|a|\n");
  const fs::path target = folder.path / "out.slb";
  EXPECT_EQ(Run({"compile", target.string(), manifest.string()}), 1);
  EXPECT_NE(err.str().find("manifest.txt:3: "), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("missing.screen: cannot be opened"), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists(target)) << "nothing is written for a bad source";

  WriteText(folder.path / "missing.screen", "screen BAD\nat 1 1\nsize 1 1\nchars\n|x|\n");
  EXPECT_EQ(Run({"compile", target.string(), manifest.string()}), 1);
  EXPECT_NE(err.str().find("missing.screen:5: the source ends before its \"attrs\""),
            std::string::npos)
      << err.str();

  WriteText(manifest, "# nothing\n");
  EXPECT_EQ(Run({"compile", target.string(), manifest.string()}), 1);
  EXPECT_NE(err.str().find("names no screen sources"), std::string::npos) << err.str();
}

// A compile that cannot write its output whole leaves the old library as it was.
TEST_F(SlbtoolCommands, FailedCompileKeepsTheOldLibrary) {
  const fs::path dir = folder.path / "sources";
  ASSERT_EQ(Run({"decompile", library.string(), dir.string()}), 0) << err.str();
  const fs::path target = folder.path / "installed.slb";
  WriteText(target, "the old library");
  // Each round makes one step of saving fail, and the old file must outlive all three: the new
  // contents being written, flushed to disk and moved into place.
  for (const char* call : {"write", "fsync", "rename"}) {
    int status = 0;
    {
      // The fault object lives only in this inner block, so the checks below read files outside
      // its scope. The status is declared outside to outlast it.
      const test::ScopedCallFault full(call, ENOSPC);
      status = Run({"compile", target.string(), (dir / "manifest.txt").string()});
    }
    EXPECT_EQ(status, 1) << call;
    EXPECT_EQ(err.str(), "slbtool: " + target.string() + ": No space left on device\n") << call;
    const std::vector<uint8_t> kept = ReadBytes(target);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "the old library") << call;
  }
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path)) {
    ++files;
  }
  EXPECT_EQ(files, 3u) << "sample.slb, sources and installed.slb; no temporary file";
}

// Status 2 is kept for a command line the tool cannot use, such as a word where a screen number
// belongs. Asking for help is not an error and prints to the normal output.
TEST_F(SlbtoolCommands, BadCommandLinesExitWith2) {
  EXPECT_EQ(Run({}), 2);
  EXPECT_EQ(Run({"frobnicate"}), 2);
  EXPECT_EQ(Run({"list"}), 2);
  EXPECT_EQ(Run({"show", library.string(), "zero"}), 2);
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_NE(out.str().find("legend K XX"), std::string::npos);
}

// A library as another tool might write it: empty, lower-case, long and odd names, every
// method (one above 2 too), both kinds of escape and a palette flag other than 1.
std::vector<uint8_t> ForeignLibrary() {
  using Bytes = std::vector<uint8_t>;
  const auto planes = [](const Bytes& characters, const Bytes& attributes) {
    Bytes both = characters;
    both.insert(both.end(), attributes.begin(), attributes.end());
    return both;
  };
  test::TestScreen runs = test::FilledScreen(2, 3, 3, 1, ' ', 0);
  // In method 1 a byte with the high bit set is followed by its count: 'a', 'b' zero times and 'c'
  // twice make the three cells. Method 7 is read as escape runs: escape 0000h, then 00h, count 3
  // and value 1Fh.
  runs.raw_planes = planes(test::EncodePlane(1, Bytes{'a', 0x80 + 'b', 0, 0x80 + 'c', 2}),
                           test::EncodePlane(7, Bytes{0x00, 0x00, 0x00, 3, 0x1F}));
  test::TestScreen paletted = test::FilledScreen(1, 1, 2, 2, ' ', 1);
  paletted.palette = std::array<uint8_t, 20>{0x1F, 0x4E};
  // The escape is the pair 41h 41h, so the next such pair opens a run: four times 'z' for the 2 x
  // 2 cells. The stored attributes reach 20, the highest palette code.
  paletted.raw_planes = planes(test::EncodePlane(2, Bytes{0x41, 0x41, 0x41, 0x41, 4, 'z'}),
                               test::EncodePlane(0, Bytes{1, 2, 20, 1}));
  test::TestScreen pair_tail = test::FilledScreen(25, 80, 1, 1, ' ', 0);
  // The escape is ABh CDh, and the plane ends with a lone ABh. Half an escape at the end is an
  // ordinary byte, so the one cell is ABh.
  pair_tail.raw_planes =
      planes(test::EncodePlane(2, Bytes{0xAB, 0xCD, 0xAB}), test::EncodePlane(0, Bytes{0x70}));
  test::TestScreen plain = test::FilledScreen(4, 4, 1, 1, 'q', 0x07);
  std::vector<Bytes> data;
  for (const test::TestScreen* screen : {&runs, &paletted, &pair_tail, &plain}) {
    data.push_back(test::BuildScreenData(*screen));
  }
  data[1][4] = 0xFF;  // any palette flag but 0 means a palette follows
  // Names pair up with the data in order. The length 9 is given because the third name ends in a
  // zero byte, which a plain C string would drop.
  return test::BuildLibraryFromData(
      data, {"", "menu.scr", std::string("../X y\x01\xFF\0", 9), std::string(200, 'n')});
}

TEST_F(SlbtoolCommands, LibrariesOfAnotherToolListDecompileAndRebuild) {
  const fs::path foreign = folder.Write("foreign.slb", ForeignLibrary());
  LibraryContents original;
  std::string error;
  ASSERT_TRUE(ReadLibrary(ReadBytes(foreign), original, error)) << error;
  ASSERT_EQ(original.screens.size(), 4u);

  ASSERT_EQ(Run({"list", foreign.string()}), 0) << err.str();
  EXPECT_NE(out.str().find("4 screen(s)"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("m1     5  m7     5"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find('\x01'), std::string::npos)
      << "a control byte of a name reached the output";

  const fs::path dir = folder.path / "foreign";
  ASSERT_EQ(Run({"decompile", foreign.string(), dir.string()}), 0) << err.str();
  size_t files = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    EXPECT_TRUE(entry.is_regular_file()) << entry.path();
    ++files;
  }
  EXPECT_EQ(files, 5u) << "four sources and the manifest, all inside the folder";
  // A name holding ../ must not place a file next to the folder, so the level above may hold only
  // what the test put there.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder.path)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "sample.slb" || name == "foreign.slb" || name == "foreign") << name;
  }

  const fs::path rebuilt = folder.path / "rebuilt.slb";
  ASSERT_EQ(Run({"compile", rebuilt.string(), (dir / "manifest.txt").string()}), 0) << err.str();
  LibraryContents back;
  ASSERT_TRUE(ReadLibrary(ReadBytes(rebuilt), back, error)) << error;
  ASSERT_EQ(back.screens.size(), original.screens.size());
  // Cells and attributes are compared here, not file bytes: compile chooses its own encoding, so a
  // plane that came in as method 7 need not leave as one.
  for (size_t i = 0; i < back.screens.size(); ++i) {
    const ScreenImage& want = original.screens[i].image;
    const ScreenImage& got = back.screens[i].image;
    SCOPED_TRACE("screen " + std::to_string(i + 1));
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.row, want.row);
    EXPECT_EQ(got.col, want.col);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.has_palette, want.has_palette);
    EXPECT_EQ(got.palette, want.palette);
    EXPECT_EQ(got.chars, want.chars);
    EXPECT_EQ(got.attrs, want.attrs);
  }
}

// A library broken in one way, and what the error must say.
struct BadLibrary {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* want;
};

// Overwrites bytes in a copy, so the caller's vector stays whole and the size is unchanged. There
// is no range check: offset plus the length of the patch must not pass the end.
std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, size_t offset, std::vector<uint8_t> with) {
  for (size_t i = 0; i < with.size(); ++i) {
    bytes[offset + i] = with[i];
  }
  return bytes;
}

// The directory offset is a 32-bit value at bytes 18 to 21 of the header, low byte first: 100000
// is 186A0h and is written as A0h 86h 01h 00h.
std::vector<uint8_t> SetDirectory(std::vector<uint8_t> bytes, uint32_t offset) {
  return Patched(std::move(bytes), 18,
                 {static_cast<uint8_t>(offset), static_cast<uint8_t>(offset >> 8),
                  static_cast<uint8_t>(offset >> 16), static_cast<uint8_t>(offset >> 24)});
}

std::vector<BadLibrary> BadLibraries() {
  test::TestScreen screen = test::FilledScreen(1, 1, 2, 1, 'x', 0x07);
  const std::vector<uint8_t> good = test::BuildLibrary({screen});
  // Header 22 bytes, then the record: L, 2 bytes, AA 55, kind, then ScreenData at 29.
  const size_t record = 22;
  const size_t data = record + 7;
  // The entry is 7 fixed bytes and the 6 of its name. It starts at 44, which is the 2Ch in the
  // expected messages.
  const size_t directory = good.size() - 7 - 6;  // one entry named "SCREEN"
  test::TestScreen off = screen;
  off.col = 80;
  test::TestScreen paletted = screen;
  paletted.palette = std::array<uint8_t, 20>{0x1F};
  // The explicit length keeps the second attribute, a zero byte; codes start at 1.
  paletted.attributes = std::string("\x01\x00", 2);
  // Byte 6 of the screen data is the low byte of the first plane's body size. With 1 in place of
  // 2, the plane yields one cell of two.
  std::vector<uint8_t> short_plane =
      test::BuildLibraryFromData({Patched(test::BuildScreenData(screen), 6, {1})});
  std::vector<uint8_t> truncated_entry = good;
  // Cuts into the record offset, which takes the last four bytes of the entry.
  truncated_entry.resize(good.size() - 2);
  std::vector<uint8_t> trailing = good;
  trailing.push_back(0xBB);
  // The record length counts the marker, the kind and the data: 1F44h is 8004, which leaves 8001
  // bytes of data, one over the limit. 0040h is 64, which leaves 61 bytes from offset 29 on, past
  // the file's end at 57.
  return {
      {"empty file", {}, "too few for the 22-byte library header"},
      {"bad signature", Patched(good, 0, {'w'}), "does not begin with the library signature"},
      {"no 1Ah after the signature", Patched(good, 17, {0}), "library signature"},
      {"directory past the end", SetDirectory(good, 100000), "lies past the end of the file"},
      {"entry without BBh 55h", Patched(good, directory, {0xBB, 0x56}),
       "directory entry 1 at 2Ch: it does not begin with BBh 55h"},
      {"entry cut short", truncated_entry, "directory entry 1 at 2Ch: the entry runs past"},
      {"a stray byte after the last entry", trailing, "directory entry 2"},
      {"record offset past the end", Patched(good, good.size() - 4, {0xFF, 0xFF}),
       "lies past the end of the file"},
      {"record without AAh 55h", Patched(good, record + 4, {0xAB}), "does not begin with AAh 55h"},
      {"record length below 3", Patched(good, record, {2, 0}), "below 3"},
      {"screen data past 8,000 bytes", Patched(good, record, {0x44, 0x1F}), "exceeds 8000"},
      {"screen data past the end", Patched(good, record, {0x40, 0x00}), "past the end of the file"},
      {"width 0", Patched(good, data + 2, {0}), "lies off the 80 x 25 screen"},
      {"off the right edge", test::BuildLibrary({off}), "lies off the 80 x 25 screen"},
      {"plane decodes short", short_plane, "decodes to 1 bytes, not width x height = 2"},
      {"plane body past the data", Patched(good, data + 6, {0xFF}), "is malformed"},
      {"palette code 0", test::BuildLibrary({paletted}), "attribute code 0 outside 1 to 20"},
  };
}

TEST_F(SlbtoolCommands, BadLibrariesGiveClearErrors) {
  for (const BadLibrary& bad : BadLibraries()) {
    const fs::path path = folder.Write("bad.slb", bad.bytes);
    for (const char* command : {"list", "decompile"}) {
      std::vector<std::string> args = {command, path.string()};
      if (std::string(command) == "decompile") {
        args.push_back((folder.path / "out").string());
      }
      EXPECT_EQ(Run(args), 1) << bad.name << ", " << command;
      EXPECT_NE(err.str().find("not a sound screen library"), std::string::npos)
          << bad.name << ", " << command << ": " << err.str();
      EXPECT_NE(err.str().find(bad.want), std::string::npos)
          << bad.name << ", " << command << ": " << err.str();
    }
  }
  // The command line is sound here, so the status is 1, and the message speaks of opening the
  // file, not of its contents.
  EXPECT_EQ(Run({"list", (folder.path / "no such file.slb").string()}), 1);
  EXPECT_NE(err.str().find("cannot be opened"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace mb
