/*
 * Checks how a stored screen gets from a library to the video page: the tests build small
 * libraries, open them, display a screen and compare the page's bytes with a snapshot taken
 * before. A refused screen must give its status code and leave the page untouched. The last test
 * calls DecodeScreen and PaintCells itself, because it needs an adapter with 40 columns. Two sets
 * of plain cases check the adapter detection and the cell offsets that painting rests on.
 */
#include "screens/display_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "library_fixture.h"
#include "platform/pc/console.h"
#include "screens/adapter_info.h"
#include "screens/screen_cells.h"
#include "support/library_builder.h"

namespace mb::test {
namespace {

using Bytes = std::vector<uint8_t>;
using Video = std::vector<uint8_t>;

// A 10 x 2 screen at row 2, column 3 whose cells are all different.
TestScreen NumberedScreen() {
  TestScreen screen = FilledScreen(2, 3, 10, 2, ' ', 0);
  // Characters 'A' to 'T' and attributes 0x10 to 0x23, so that a cell painted in the wrong place
  // shows up in the bytes.
  for (size_t i = 0; i < 20; ++i) {
    screen.characters[i] = static_cast<char>('A' + i);
    screen.attributes[i] = static_cast<char>(0x10 + i);
  }
  return screen;
}

int16_t Display(int16_t row, int16_t col, int16_t n) {
  // A starting value other than 0, so that a path which never sets the status cannot pass for
  // success.
  int16_t status = 12345;
  DisplayScreen(row, col, n, status);
  return status;
}

// The byte offsets of the video page that differ between two snapshots.
std::vector<size_t> ChangedOffsets(const Video& before, const Video& after) {
  std::vector<size_t> changed;
  // Both snapshots need the same length, since the size of the first bounds the reads from the
  // second. A byte overwritten with its old value does not count as changed.
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] != after[i]) {
      changed.push_back(i);
    }
  }
  return changed;
}

std::vector<size_t> Range(size_t first, size_t last) {
  std::vector<size_t> offsets;
  for (size_t i = first; i <= last; ++i) {
    offsets.push_back(i);
  }
  return offsets;
}

class DisplayScreenTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    // Something in every cell, with the cursor placed, so that a stray store or move shows up.
    for (int row = 1; row <= kScreenRows; ++row) {
      WriteTextAt(row, 1, std::string(kScreenCols, '.'));
    }
    SetCursorPosition(7, 9);
  }
};

TEST_F(DisplayScreenTest, PaintsAtTheStoredPositionOnly) {
  ASSERT_EQ(OpenLibrary(BuildLibrary({NumberedScreen()})), 0);
  const Video before = Console().video;
  ASSERT_EQ(Display(0, 0, 1), 0);
  // A cell starts at (row - 1) * 160 + (col - 1) * 2: row 2, column 3 gives 160 + 4 = 164, and ten
  // cells of two bytes end at 183. The next row lies 160 bytes further on.
  std::vector<size_t> want = Range(164, 183);
  const std::vector<size_t> second_row = Range(324, 343);
  want.insert(want.end(), second_row.begin(), second_row.end());
  EXPECT_EQ(ChangedOffsets(before, Console().video), want);
  EXPECT_EQ(Console().video[164], 'A');
  EXPECT_EQ(Console().video[165], 0x10);
  EXPECT_EQ(Console().video[342], 'A' + 19);
  EXPECT_EQ(Console().video[343], 0x10 + 19);
  EXPECT_EQ(CellCharacter(3, 3), 'A' + 10);
  EXPECT_EQ(GetCursorPosition().row, 7);
  EXPECT_EQ(GetCursorPosition().col, 9);
}

TEST_F(DisplayScreenTest, GivenRowAndColumnOverrideTheStoredPosition) {
  ASSERT_EQ(OpenLibrary(BuildLibrary({NumberedScreen()})), 0);
  struct Case {
    int16_t row, col;
    size_t first_offset;
  };
  // A 0 keeps the stored value for that axis alone: {5, 0} uses the stored column 3, 4 * 160 + 4 =
  // 644, and {0, 10} the stored row 2, 160 + 18 = 178. The last case is the furthest the 10 x 2
  // screen can go, ending at row 25, column 80.
  const Case cases[] = {{5, 10, 658}, {5, 0, 644}, {0, 10, 178}, {24, 71, 23 * 160 + 140}};
  for (const Case& c : cases) {
    // A blank page for each case, since cells painted by an earlier one could already hold the new
    // bytes and drop out of the count.
    InstallHeadless();
    const Video before = Console().video;
    ASSERT_EQ(Display(c.row, c.col, 1), 0) << "row " << c.row << " col " << c.col;
    const std::vector<size_t> changed = ChangedOffsets(before, Console().video);
    ASSERT_EQ(changed.size(), 40u) << "row " << c.row << " col " << c.col;
    EXPECT_EQ(changed.front(), c.first_offset) << "row " << c.row << " col " << c.col;
  }
}

TEST_F(DisplayScreenTest, PaletteMapsAttributeCodes) {
  TestScreen screen = FilledScreen(1, 1, 4, 1, 'p', 3);
  // With a palette the attribute plane holds codes counted from 1, and code k takes entry k - 1: 3
  // gives palette[2], 0x1F, and 20 the last entry, 0x40 + 19.
  screen.attributes = std::string{3, 1, 20, 3};
  std::array<uint8_t, 20> palette{};
  for (size_t i = 0; i < palette.size(); ++i) {
    palette[i] = static_cast<uint8_t>(0x40 + i);
  }
  palette[2] = 0x1F;
  screen.palette = palette;
  ASSERT_EQ(OpenLibrary(BuildLibrary({screen})), 0);
  ASSERT_EQ(Display(0, 0, 1), 0);
  EXPECT_EQ(CellAttribute(1, 1), 0x1F);
  EXPECT_EQ(CellAttribute(1, 2), 0x40);
  EXPECT_EQ(CellAttribute(1, 3), 0x40 + 19);
  EXPECT_EQ(CellAttribute(1, 4), 0x1F);
  EXPECT_EQ(CellCharacter(1, 4), 'p');
}

TEST_F(DisplayScreenTest, AnyNonZeroPaletteFlagMeansAPalette) {
  TestScreen screen = FilledScreen(1, 1, 2, 1, 'f', 2);
  std::array<uint8_t, 20> palette{};
  palette[1] = 0x5B;
  screen.palette = palette;
  for (const uint8_t flag : {0x01, 0x02, 0x80, 0xFF}) {
    Bytes data = BuildScreenData(screen);
    // Byte 4, the last of the five-byte head, tells whether there is a palette. Were a flag such
    // as 0x80 taken for "none", the cells would show the bare code 2 instead of palette[1], 0x5B.
    data[4] = flag;
    ASSERT_EQ(OpenLibrary(BuildLibraryFromData({data}), "p.slb"), 0) << "flag " << int{flag};
    InstallHeadless();
    ASSERT_EQ(Display(0, 0, 1), 0) << "flag " << int{flag};
    EXPECT_EQ(CellAttribute(1, 1), 0x5B) << "flag " << int{flag};
    EXPECT_EQ(CellCharacter(1, 2), 'f') << "flag " << int{flag};
  }
}

TEST_F(DisplayScreenTest, GivenPositionReplacesAStoredOneOffTheScreen) {
  // Stored at row 0, column 0, which could not be painted; both arguments given replace it.
  ASSERT_EQ(OpenLibrary(BuildLibrary({FilledScreen(0, 0, 2, 1, 'g', 0x2F)})), 0);
  const Video before = Console().video;
  ASSERT_EQ(Display(3, 4, 1), 0);
  EXPECT_EQ(ChangedOffsets(before, Console().video), Range(2 * 160 + 6, 2 * 160 + 9));
  EXPECT_EQ(CellCharacter(3, 5), 'g');
  EXPECT_EQ(CellAttribute(3, 4), 0x2F);
}

TEST_F(DisplayScreenTest, SecondDisplayChangesOnlyItsOwnRectangle) {
  const TestScreen big = FilledScreen(1, 1, 80, 25, 'B', 0x17);
  const TestScreen small = FilledScreen(10, 20, 5, 3, 's', 0x4E);
  ASSERT_EQ(OpenLibrary(BuildLibrary({big, small})), 0);
  ASSERT_EQ(Display(0, 0, 1), 0);
  ASSERT_EQ(Display(0, 0, 2), 0);
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      const bool inside = row >= 10 && row <= 12 && col >= 20 && col <= 24;
      ASSERT_EQ(CellCharacter(row, col), inside ? 's' : 'B') << row << "," << col;
      ASSERT_EQ(CellAttribute(row, col), inside ? 0x4E : 0x17) << row << "," << col;
    }
  }
}

TEST_F(DisplayScreenTest, EncodedPlanesPaintTheSameCells) {
  // Characters by high-bit runs, attributes by a two-byte escape.
  TestScreen screen = FilledScreen(3, 4, 6, 1, ' ', 0);
  // A byte with its high bit set is a character with a count after it: 0x80 + 'b' and 4 give four
  // b's, which with 'a' and 'c' make the six characters of the row.
  screen.raw_planes = EncodePlane(1, Bytes{'a', 0x80 + 'b', 4, 'c'});
  // The 5 and 0x2A make a run of five cells and the closing 0x07 stands for itself: six
  // attributes, as many as characters.
  const Bytes attributes = EncodePlane(2, Bytes{0xF0, 0x0F, 0xF0, 0x0F, 5, 0x2A, 0x07});
  screen.raw_planes.insert(screen.raw_planes.end(), attributes.begin(), attributes.end());
  ASSERT_EQ(OpenLibrary(BuildLibrary({screen})), 0);
  ASSERT_EQ(Display(0, 0, 1), 0);
  EXPECT_EQ(ScreenText(3, 4, 6), "abbbbc");
  for (int col = 4; col <= 8; ++col) {
    EXPECT_EQ(CellAttribute(3, col), 0x2A) << "col " << col;
  }
  EXPECT_EQ(CellAttribute(3, 9), 0x07);
}

TEST_F(DisplayScreenTest, FailuresLeaveTheScreenAsItWas) {
  ASSERT_EQ(OpenLibrary(BuildLibrary({NumberedScreen()})), 0);
  Bytes cut = BuildLibrary({NumberedScreen()});
  cut[22] += 1;  // L claims one byte more than the file holds before the directory...
  // Keeps the 22 bytes before the record, its 7-byte head and 4 bytes of screen data. The
  // directory entry appended next starts at 33 and points back to the record at 22.
  Bytes short_file(cut.begin(), cut.begin() + 22 + 7 + 4);
  short_file.insert(short_file.end(), {0xBB, 0x55, 0, 22, 0, 0, 0});
  for (int i = 0; i < 4; ++i) {  // ...and the directory follows a cut record
    // The directory offset sits in bytes 18 to 21, low byte first; here it is 40 - 7 = 33.
    short_file[18 + i] = static_cast<uint8_t>((short_file.size() - 7) >> (8 * i));
  }
  struct Case {
    const char* name;
    Bytes library;
    int16_t n;
    int16_t want;
  };
  const Case cases[] = {
      {"screen not in the directory", BuildLibrary({NumberedScreen()}), 2, kScreenNotFound},
      {"screen 0", BuildLibrary({NumberedScreen()}), 0, kScreenNotFound},
      {"file ends inside the screen data", short_file, 1, kScreenDataShort},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(OpenLibrary(c.library, "f.slb"), 0) << c.name;
    const Video before = Console().video;
    EXPECT_EQ(Display(0, 0, c.n), c.want) << c.name;
    EXPECT_EQ(Console().video, before) << c.name;
  }
  // The last library opened did list screen 1; once it is closed the result must be
  // kLibraryNotFound, not kScreenNotFound.
  CloseLibrary();
  const Video before = Console().video;
  EXPECT_EQ(Display(0, 0, 1), kLibraryNotFound);
  EXPECT_EQ(Console().video, before);
}

// One refusal per invariant that the ScreenData itself can break.
TEST_F(DisplayScreenTest, MalformedScreensAreRefusedWithTheScreenUnchanged) {
  const auto with = [](auto change) {
    TestScreen screen = FilledScreen(2, 2, 3, 2, 'z', 0x1E);
    change(screen);
    return BuildScreenData(screen);
  };
  // Puts the given planes into a 3 x 1 screen, where each must decode to exactly three bytes.
  // Pairing one bad plane with good_plane leaves only the bad one to cause the refusal.
  const auto planes = [](const Bytes& characters, const Bytes& attributes) {
    TestScreen screen = FilledScreen(1, 1, 3, 1, 'z', 1);
    screen.raw_planes = characters;
    screen.raw_planes.insert(screen.raw_planes.end(), attributes.begin(), attributes.end());
    return BuildScreenData(screen);
  };
  const Bytes good_plane = EncodePlane(0, Bytes{1, 2, 3});
  std::array<uint8_t, 20> palette{};
  palette.fill(0x70);
  Bytes no_planes = with([](TestScreen&) {});
  no_planes.resize(5);
  Bytes cut_palette = with([&](TestScreen& s) { s.palette = palette; });
  cut_palette.resize(15);
  struct Case {
    const char* name;
    Bytes data;
    int16_t row = 0;
    int16_t col = 0;
  };
  // The limits apply to the last cell: stored column 79 with width 3 would reach column 81. In the
  // run cases 0x81 is the value 1 with a count after it, so {0x81, 2} yields two bytes where three
  // are needed and {0x81, 200} far too many.
  const Case cases[] = {
      {"width 0", with([](TestScreen& s) { s.width = 0; })},
      {"height 0", with([](TestScreen& s) { s.height = 0; })},
      {"past the right edge", with([](TestScreen& s) { s.col = 79; })},
      {"past the bottom", with([](TestScreen& s) { s.row = 25; })},
      {"stored row 0", with([](TestScreen& s) { s.row = 0; })},
      {"stored column 0", with([](TestScreen& s) { s.col = 0; })},
      {"stored column 0 with only the row given", with([](TestScreen& s) { s.col = 0; }), 3, 0},
      {"given row past the bottom", with([](TestScreen&) {}), 25, 0},
      {"given column past the edge", with([](TestScreen&) {}), 0, 80},
      {"negative row", with([](TestScreen&) {}), -1, 0},
      {"more than 6,130 cells", with([](TestScreen& s) { s.width = 255, s.height = 255; })},
      {"characters decode to too few bytes", planes(EncodePlane(0, Bytes{1, 2}), good_plane)},
      {"characters decode to too many bytes",
       planes(EncodePlane(0, Bytes{1, 2, 3, 4}), good_plane)},
      {"attributes decode to too few bytes", planes(good_plane, EncodePlane(1, Bytes{0x81, 2}))},
      {"attributes decode to too many bytes", planes(good_plane, EncodePlane(1, Bytes{0x81, 200}))},
      {"empty character plane", planes(EncodePlane(0, Bytes{}), good_plane)},
      {"attribute plane missing", planes(good_plane, {})},
      {"run reaching past its body", planes(EncodePlane(1, Bytes{1, 2, 0x83}), good_plane)},
      {"escape reaching past its body", planes(good_plane, EncodePlane(2, Bytes{9, 0, 1, 9, 2}))},
      {"body size past the data", planes(good_plane, Bytes{0, 200, 0, 1, 2, 3})},
      {"palette code 0", with([&](TestScreen& s) { s.palette = palette, s.attributes[3] = 0; })},
      {"palette code 21", with([&](TestScreen& s) { s.palette = palette, s.attributes[0] = 21; })},
      {"palette cut short", cut_palette},
      {"screen head only", no_planes},
      {"screen head cut short", Bytes{1, 1, 1}},
      {"no screen data at all (L = 3)", Bytes{}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(OpenLibrary(BuildLibraryFromData({c.data}), "m.slb"), 0) << c.name;
    const Video before = Console().video;
    EXPECT_EQ(Display(c.row, c.col, 1), kScreenMalformed) << c.name;
    // Nothing may be half painted: a fault in the attributes, which come after the characters,
    // still has to leave the page as it was.
    EXPECT_EQ(Console().video, before) << c.name;
  }
}

TEST_F(DisplayScreenTest, RecordLengthsOutsideTheBufferAreRefused) {
  struct Case {
    const char* name;
    uint16_t record_length;
  };
  // L counts three bytes besides the screen data, so 0 and 2 give sizes of -3 and -1. 65,535 asks
  // for more than the file holds, yet the result is not kScreenDataShort: the size has to be
  // checked before the read.
  const Case cases[] = {{"L = 0", 0}, {"L = 2", 2}, {"L - 3 = 8,001", 8004}, {"L = 65535", 65535}};
  for (const Case& c : cases) {
    // The 9,000 bytes are really there, so a size of 8,001 is refused for being over the limit and
    // not because the file ends.
    Bytes library = BuildLibraryFromData({Bytes(9000, 1)});
    library[22] = static_cast<uint8_t>(c.record_length & 0xFF);
    library[23] = static_cast<uint8_t>(c.record_length >> 8);
    ASSERT_EQ(OpenLibrary(library, "l.slb"), 0) << c.name;
    const Video before = Console().video;
    EXPECT_EQ(Display(0, 0, 1), kScreenMalformed) << c.name;
    EXPECT_EQ(Console().video, before) << c.name;
  }
}

TEST(AdapterInfoTest, MonochromeOnlyWhenBothEquipmentBitsAreSet) {
  struct Case {
    uint8_t equipment_byte;
    uint16_t segment;
  };
  const Case cases[] = {{0x30, kMonochromeSegment},
                        {0xFF, kMonochromeSegment},
                        {0x20, kColourSegment},
                        {0x10, kColourSegment},
                        {0x00, kColourSegment}};
  for (const Case& c : cases) {
    const AdapterInfo info = DetectAdapter(c.equipment_byte, 80);
    EXPECT_EQ(info.video_segment, c.segment) << "equipment byte " << int{c.equipment_byte};
    EXPECT_EQ(info.status_port, 0) << "no adapter of this platform waits for retrace";
    EXPECT_EQ(info.columns, 80);
  }
}

TEST(AdapterInfoTest, CellOffsetsFollowTheColumnCount) {
  struct Case {
    int row, col, columns;
    size_t offset_bytes;
  };
  // The offset is (row - 1) * columns * 2 + (col - 1) * 2: row 2, column 3 is 160 + 4 = 164 on 80
  // columns and 80 + 4 = 84 on 40.
  const Case cases[] = {{1, 1, 80, 0},      {2, 3, 80, 164}, {3, 3, 80, 324}, {5, 10, 80, 658},
                        {25, 80, 80, 3998}, {2, 1, 40, 80},  {2, 3, 40, 84},  {25, 40, 40, 1998}};
  for (const Case& c : cases) {
    EXPECT_EQ(CellOffsetBytes(c.row, c.col, c.columns), c.offset_bytes)
        << c.row << "," << c.col << " on " << c.columns << " columns";
  }
}

TEST_F(DisplayScreenTest, FortyColumnRowsAreEightyBytesApart) {
  // Replaces the dots from SetUp with a blank page, which the check of byte 160 relies on.
  InstallHeadless();
  const AdapterInfo narrow = DetectAdapter(kColourEquipmentByte, 40);
  CellBuffer cells;
  ScreenPlacement placement;
  const Bytes data = BuildScreenData(FilledScreen(2, 39, 2, 2, 'n', 0x31));
  ASSERT_EQ(DecodeScreen(data, 0, 0, narrow, cells, placement), 0);
  PaintCells(cells, placement, narrow);
  const Video& video = Console().video;
  // Row 2, column 39 is at 80 + 76 = 156, and the row below it 80 bytes on, at 236.
  for (const size_t offset : {156u, 158u, 236u, 238u}) {
    EXPECT_EQ(video[offset], 'n') << "offset " << offset;
    EXPECT_EQ(video[offset + 1], 0x31) << "offset " << offset;
  }
  // Byte 160 comes right after column 40 of row 2 and belongs to row 3, column 1: the painted row
  // must not run on into it.
  EXPECT_EQ(video[160], ' ');
  // Column 40 is the last one: a screen reaching column 41 does not fit there.
  const Bytes wide = BuildScreenData(FilledScreen(1, 40, 2, 1, 'w', 0x07));
  EXPECT_EQ(DecodeScreen(wide, 0, 0, narrow, cells, placement), kScreenMalformed);
}

}  // namespace
}  // namespace mb::test
