/*
 * Turns the bytes of a screen library into ScreenImages, giving up at the first check that fails.
 * The header gives the directory's position; a directory entry holds a name and the position of a
 * record, and the record wraps the screen data: position, size, optional palette, then the
 * character plane and the attribute plane. The bounds tests come before the reads they guard, so
 * keep that order. ReadLibrary puts the screen's number and name in front of the reasons the inner
 * functions give.
 */
#include "tools/slb_reader.h"

#include <cstring>

#include "screens/plane_decoder.h"
#include "screens/slb_format.h"
#include "tools/slb_writer.h"

namespace mb {
namespace {

// Low byte first: 34h 12h gives 1234h. There is no bounds check here, so the caller must have made
// sure that offset + 1 lies inside `bytes`.
size_t U16At(std::span<const uint8_t> bytes, size_t offset) {
  return bytes[offset] | (static_cast<size_t>(bytes[offset + 1]) << 8);
}

// Also low byte first, so the loop starts at the highest byte and shifts: 16h 00h 00h 00h gives
// 16h, or 22. The caller vouches for all four bytes.
size_t U32At(std::span<const uint8_t> bytes, size_t offset) {
  size_t value = 0;
  for (int k = 3; k >= 0; --k) {
    value = (value << 8) | bytes[offset + static_cast<size_t>(k)];
  }
  return value;
}

// Digits come out lowest first, hence the insertion at the front. The do loop runs at least once,
// so 0 gives "0h".
std::string Hex(size_t value) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  do {
    text.insert(text.begin(), kDigits[value % 16]);
    value /= 16;
  } while (value > 0);
  return text + "h";
}

// Decodes one plane of `data` starting at `offset` into every second byte of `cells`.
bool ReadPlane(std::span<const uint8_t> data, size_t& offset, std::span<uint8_t> cells,
               size_t cell_count, const char* which, StoredPlane& stored, std::vector<uint8_t>& out,
               std::string& error) {
  if (offset + slb::kPlaneHeadBytes > data.size()) {
    error = std::string("the ") + which + " plane's head lies past the end of the screen data";
    return false;
  }
  stored.method = data[offset];
  stored.body_bytes = U16At(data, offset + 1);
  // The decoder is given the data from the plane's head on, so its next_offset counts from there
  // and not from the start of `data`.
  PlaneDecode decoded = DecodePlane(data.subspan(offset), cells, cell_count);
  if (!decoded.ok) {
    error = std::string("the ") + which + " plane (method " + std::to_string(stored.method) + ", " +
            std::to_string(stored.body_bytes) +
            " bytes) is malformed: it reaches past its body or the screen, or is empty";
    return false;
  }
  if (decoded.bytes_output != cell_count) {
    error = std::string("the ") + which + " plane decodes to " +
            std::to_string(decoded.bytes_output) +
            " bytes, not width x height = " + std::to_string(cell_count);
    return false;
  }
  out.resize(cell_count);
  for (size_t i = 0; i < cell_count; ++i) {
    out[i] = cells[2 * i];
  }
  // Moved only on success, to where ReadLibraryScreen's second call finds the attribute plane.
  offset += decoded.next_offset;
  return true;
}

bool ReadLibraryScreen(std::span<const uint8_t> data, LibraryScreen& screen, std::string& error) {
  if (data.size() < 5) {
    error = "its screen data of " + std::to_string(data.size()) + " bytes is too short";
    return false;
  }
  ScreenImage& image = screen.image;
  image.row = data[0];
  image.col = data[1];
  image.width = data[2];
  image.height = data[3];
  image.has_palette = data[4] != 0;
  size_t offset = 5;
  if (image.has_palette) {
    if (data.size() < offset + kSlbPaletteEntries) {
      error = "its palette lies past the end of the screen data";
      return false;
    }
    std::memcpy(image.palette.data(), data.data() + offset, kSlbPaletteEntries);
    offset += kSlbPaletteEntries;
  }
  // Rows and columns count from 1, so the last row is row + height - 1: row 20 with height 6 ends
  // on 25 and fits, height 7 does not. Passing this also bounds the buffer allocated below.
  if (image.width < 1 || image.height < 1 || image.row < 1 || image.col < 1 ||
      image.row + image.height - 1 > kSlbScreenRows ||
      image.col + image.width - 1 > kSlbScreenCols) {
    error = "it lies off the 80 x 25 screen (row " + std::to_string(image.row) + ", column " +
            std::to_string(image.col) + ", " + std::to_string(image.width) + " x " +
            std::to_string(image.height) + ")";
    return false;
  }
  const size_t cells = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  std::vector<uint8_t> buffer(2 * cells);
  // Both planes share one buffer: characters go to the even bytes, attributes to the odd ones.
  // With 4 cells the buffer has 8 bytes, and the attribute call gets 7, of which it uses 0, 2, 4
  // and 6.
  if (!ReadPlane(data, offset, buffer, cells, "character", screen.char_plane, image.chars, error) ||
      !ReadPlane(data, offset, std::span<uint8_t>(buffer).subspan(1), cells, "attribute",
                 screen.attr_plane, image.attrs, error)) {
    return false;
  }
  if (image.has_palette) {
    for (uint8_t code : image.attrs) {
      if (code < 1 || code > kSlbPaletteEntries) {
        error =
            "it has a palette but an attribute code " + std::to_string(code) + " outside 1 to 20";
        return false;
      }
    }
  }
  return true;
}

bool ReadRecord(std::span<const uint8_t> bytes, size_t offset, LibraryScreen& screen,
                std::string& error) {
  if (offset + slb::kRecordHeadBytes > bytes.size()) {
    error = "its record at " + Hex(offset) + " lies past the end of the file";
    return false;
  }
  if (bytes[offset + 4] != slb::kRecordMark0 || bytes[offset + 5] != slb::kRecordMark1) {
    error = "its record at " + Hex(offset) + " does not begin with AAh 55h";
    return false;
  }
  const size_t length = U16At(bytes, offset);
  if (length < 3) {
    error = "its record length " + std::to_string(length) + " is below 3";
    return false;
  }
  // The stored length counts three bytes more than the screen data: 103 means 100. The test above
  // keeps this subtraction from wrapping around.
  const size_t data_bytes = length - 3;
  if (data_bytes > kSlbMaxScreenDataBytes) {
    error = "its screen data of " + std::to_string(data_bytes) + " bytes exceeds " +
            std::to_string(kSlbMaxScreenDataBytes);
    return false;
  }
  if (offset + slb::kRecordHeadBytes + data_bytes > bytes.size()) {
    error = "its screen data reaches past the end of the file";
    return false;
  }
  screen.record_offset = offset;
  return ReadLibraryScreen(bytes.subspan(offset + slb::kRecordHeadBytes, data_bytes), screen,
                           error);
}

}  // namespace

bool ReadLibrary(std::span<const uint8_t> bytes, LibraryContents& contents, std::string& error) {
  contents = {};
  if (bytes.size() < slb::kHeaderBytes) {
    error = "the file has " + std::to_string(bytes.size()) +
            " bytes, too few for the 22-byte library header";
    return false;
  }
  if (std::memcmp(bytes.data(), slb::kSignature.data(), slb::kSignature.size()) != 0 ||
      bytes[slb::kSignature.size()] != slb::kSignatureEnd) {
    error = "the file does not begin with the library signature";
    return false;
  }
  size_t offset = U32At(bytes, slb::kDirectoryPositionOffset);
  contents.directory_offset = offset;
  // A position equal to the file size passes and gives a library with no screens.
  if (offset > bytes.size()) {
    error = "the directory position " + Hex(offset) + " lies past the end of the file (" +
            Hex(bytes.size()) + ")";
    return false;
  }
  // Entries are read until the file ends, so whatever follows the last one must itself parse as an
  // entry.
  while (offset < bytes.size()) {
    const size_t number = contents.screens.size() + 1;
    const std::string where =
        "directory entry " + std::to_string(number) + " at " + Hex(offset) + ": ";
    if (bytes.size() - offset < 3) {
      error = where + "too few bytes left for an entry";
      return false;
    }
    if (bytes[offset] != slb::kEntryMark0 || bytes[offset + 1] != slb::kEntryMark1) {
      error = where + "it does not begin with BBh 55h";
      return false;
    }
    const size_t name_bytes = bytes[offset + 2];
    if (bytes.size() - offset < slb::kEntryHeadBytes + name_bytes) {
      error = where + "the entry runs past the end of the file";
      return false;
    }
    LibraryScreen screen;
    screen.image.name.assign(reinterpret_cast<const char*>(bytes.data() + offset + 3), name_bytes);
    std::string reason;
    // The record's position follows the name, whose length varies from 0 to 255 bytes.
    if (!ReadRecord(bytes, U32At(bytes, offset + 3 + name_bytes), screen, reason)) {
      error = "screen " + std::to_string(number) + " (" + screen.image.name + "): " + reason;
      return false;
    }
    contents.screens.push_back(std::move(screen));
    offset += slb::kEntryHeadBytes + name_bytes;
  }
  return true;
}

}  // namespace mb
