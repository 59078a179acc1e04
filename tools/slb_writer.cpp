/*
 * Checks screen images and packs them into the bytes of one library. BuildLibrary writes a header
 * with an empty directory position, then the records while noting where each starts, then the
 * directory that points back at them, and last fills in the position. Each screen passes
 * CheckScreenImage before ScreenData narrows its fields to bytes and encodes its planes. On
 * failure the output keeps what was written so far, so it is usable only after a true result.
 */
#include "tools/slb_writer.h"

#include <cstring>

#include "screens/slb_format.h"
#include "tools/slb_encoder.h"
#include "tools/slb_plane_check.h"

namespace mb {
namespace {

void PutU16(std::vector<uint8_t>& out, size_t value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// Writes the low byte first, as PutU16 does: 1234h becomes 34 12 00 00.
void PutU32(std::vector<uint8_t>& out, size_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<uint8_t>((value >> shift) & 0xFF));
  }
}

// The ScreenData of one screen: position, size, palette and both planes.
bool ScreenData(const ScreenImage& screen, std::vector<uint8_t>& data, std::string& error) {
  // The casts lose nothing because CheckScreenImage has already bounded position and size; call it
  // before this function.
  data = {static_cast<uint8_t>(screen.row), static_cast<uint8_t>(screen.col),
          static_cast<uint8_t>(screen.width), static_cast<uint8_t>(screen.height),
          static_cast<uint8_t>(screen.has_palette ? 1 : 0)};
  if (screen.has_palette) {
    data.insert(data.end(), screen.palette.begin(), screen.palette.end());
  }
  for (const std::vector<uint8_t>* plane : {&screen.chars, &screen.attrs}) {
    EncodedPlane encoded;
    if (!EncodePlane(*plane, encoded, error)) {
      return false;
    }
    std::vector<uint8_t> bytes = PlaneBytes(encoded);
    const char* which = plane == &screen.chars ? "character" : "attribute";
    // The encoded bytes must decode to the plane they came from before they enter the record, so
    // an encoding mismatch ends in an error instead of a wrong library.
    if (!PlaneDecodesBack(bytes, *plane, which, error)) {
      return false;
    }
    data.insert(data.end(), bytes.begin(), bytes.end());
  }
  if (data.size() > kSlbMaxScreenDataBytes) {
    error = "its data takes " + std::to_string(data.size()) + " bytes, more than the " +
            std::to_string(kSlbMaxScreenDataBytes) + " a reader holds";
    return false;
  }
  return true;
}

}  // namespace

bool CheckScreenImage(const ScreenImage& screen, std::string& error) {
  if (screen.width < 1 || screen.height < 1) {
    error = "a screen needs a width and height of at least 1";
    return false;
  }
  // Rows and columns count from 1, so the last row used is row + height - 1. Height 2 at row 24
  // ends on row 25 and fits; height 3 would end on row 26.
  if (screen.row < 1 || screen.col < 1 || screen.row + screen.height - 1 > kSlbScreenRows ||
      screen.col + screen.width - 1 > kSlbScreenCols) {
    error = "the screen at row " + std::to_string(screen.row) + ", column " +
            std::to_string(screen.col) + ", " + std::to_string(screen.width) + " x " +
            std::to_string(screen.height) + " lies off the 80 x 25 screen";
    return false;
  }
  const size_t cells = static_cast<size_t>(screen.width) * static_cast<size_t>(screen.height);
  if (screen.chars.size() != cells || screen.attrs.size() != cells) {
    error = "the planes do not hold width x height cells";
    return false;
  }
  // The directory stores the length of a name in a single byte.
  if (screen.name.size() > 255) {
    error = "a name has at most 255 characters";
    return false;
  }
  if (screen.has_palette) {
    for (uint8_t code : screen.attrs) {
      if (code < 1 || code > kSlbPaletteEntries) {
        error = "with a palette every attribute is a palette code from 01 to 14h, not " +
                std::to_string(code);
        return false;
      }
    }
  }
  return true;
}

bool BuildLibrary(const std::vector<ScreenImage>& screens, std::vector<uint8_t>& library,
                  std::string& error) {
  library.assign(slb::kSignature.begin(), slb::kSignature.end());
  library.push_back(slb::kSignatureEnd);
  PutU32(library, 0);  // the directory position, filled in below

  std::vector<size_t> offsets;
  for (size_t i = 0; i < screens.size(); ++i) {
    const ScreenImage& screen = screens[i];
    std::vector<uint8_t> data;
    std::string reason;
    // The order matters: ScreenData runs only if the check passed, and whichever fails leaves its
    // reason for the message below.
    if (!CheckScreenImage(screen, reason) || !ScreenData(screen, data, reason)) {
      error = "screen " + std::to_string(i + 1) + " (" + screen.name + "): " + reason;
      return false;
    }
    // The offset is that of the record's size field, not of the screen data behind it.
    offsets.push_back(library.size());
    // The size counts the two marks and the type byte as well as the data, but not itself or the
    // field after it: 100 bytes of data are stored as 103.
    PutU16(library, data.size() + 3);
    PutU16(library, 0);  // never read
    library.push_back(slb::kRecordMark0);
    library.push_back(slb::kRecordMark1);
    library.push_back(0);  // a screen
    library.insert(library.end(), data.begin(), data.end());
  }

  const size_t directory = library.size();
  for (size_t i = 0; i < screens.size(); ++i) {
    library.push_back(slb::kEntryMark0);
    library.push_back(slb::kEntryMark1);
    // CheckScreenImage limits names to 255 bytes, so this cast keeps the full length.
    library.push_back(static_cast<uint8_t>(screens[i].name.size()));
    library.insert(library.end(), screens[i].name.begin(), screens[i].name.end());
    PutU32(library, offsets[i]);
  }
  // The directory's start is known only once all records are written, so the four zero bytes
  // reserved in the header are overwritten here, low byte first.
  for (int k = 0; k < 4; ++k) {
    library[slb::kDirectoryPositionOffset + static_cast<size_t>(k)] =
        static_cast<uint8_t>((directory >> (8 * k)) & 0xFF);
  }
  return true;
}

}  // namespace mb
