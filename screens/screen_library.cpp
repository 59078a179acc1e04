#include "screens/screen_library.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/system/dos_file.h"
#include "screens/library_state.h"
#include "screens/slb_format.h"

namespace mb {
namespace {

uint32_t ReadU32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

constexpr size_t kReadChunkBytes = size_t{64} << 10;

// Reads the open file to its end (its size as the file system reports it proves nothing on a
// share). Status 0, kLibraryTooLarge past kMaxLibraryBytes, or the failed read's.
int16_t ReadWholeLibrary(int handle, std::vector<uint8_t>& bytes) {
  bytes.clear();
  for (;;) {
    const size_t had = bytes.size();
    bytes.resize(had + kReadChunkBytes);
    size_t read_bytes = 0;
    const int16_t status =
        CheckCall(DosReadFile(handle, bytes.data() + had, kReadChunkBytes, read_bytes));
    bytes.resize(had + read_bytes);
    if (status != 0) {
      bytes.clear();
      return status;
    }
    if (bytes.size() > kMaxLibraryBytes) {
      bytes.clear();
      return kLibraryTooLarge;
    }
    if (read_bytes < kReadChunkBytes) {
      return 0;
    }
  }
}

// Closes a library already open, then finds, opens, reads and checks the named one and reads its
// directory position.
int16_t OpenSteps(std::string_view name) {
  ScreenLibraryState& library = LibraryState();
  // The descriptor was closed when the bytes were read: closing the library only drops them.
  library.open = false;
  library.file.clear();
  library.position = 0;

  const size_t zero = name.find('\0');
  if (zero != std::string_view::npos) {
    name = name.substr(0, zero);
  }
  if (name.size() > kMaxLibraryNameChars) {
    return static_cast<int16_t>(256 + kDosPathNotFound);
  }
  library.name.fill('\0');
  std::copy(name.begin(), name.end(), library.name.begin());

  const int found = DosFindFirstFile(library.name.data());
  if (found == kDosFileNotFound || found == kDosNoMoreFiles) {
    return kLibraryNotFound;
  }
  if (const int16_t status = CheckCall(found); status != 0) {
    return status;
  }

  int handle = -1;
  int opened = DosOpenFile(library.name.data(), DosAccess::kReadWrite, handle);
  if (opened == kDosAccessDenied) {
    // Nothing ever writes the library, so one the user may only read still shows its pictures.
    opened = DosOpenFile(library.name.data(), DosAccess::kRead, handle);
  }
  if (const int16_t status = CheckCall(opened); status != 0) {
    return status;
  }
  std::vector<uint8_t> bytes;
  const int16_t read = ReadWholeLibrary(handle, bytes);
  // Every byte is in memory by now (or the open failed), so a failed close loses nothing.
  DosCloseFile(handle);
  if (read == kLibraryTooLarge) {
    return kLibraryTooLarge;
  }
  // A file that failed to read stays open with no bytes, as a header that failed its check does.
  library.open = true;
  library.file = std::move(bytes);
  if (read != 0) {
    return read;
  }

  std::array<uint8_t, slb::kHeaderBytes> header{};
  const size_t read_bytes = ReadLibrary(library, header.data(), header.size());
  if (read_bytes < slb::kHeaderBytes ||
      std::memcmp(header.data(), slb::kSignature.data(), slb::kSignature.size()) != 0 ||
      header[slb::kSignature.size()] != slb::kSignatureEnd) {
    return kLibraryNotFound;
  }
  library.directory_position = ReadU32(header.data() + slb::kDirectoryPositionOffset);
  return 0;
}

}  // namespace

ScreenLibraryState& LibraryState() {
  static ScreenLibraryState state;
  return state;
}

void SeekLibrary(ScreenLibraryState& library, uint32_t offset_bytes) {
  library.position = offset_bytes;
}

size_t ReadLibrary(ScreenLibraryState& library, uint8_t* buffer, size_t count) {
  if (library.position >= library.file.size()) {
    return 0;
  }
  const size_t got = std::min(count, library.file.size() - library.position);
  std::memcpy(buffer, library.file.data() + library.position, got);
  library.position += got;
  return got;
}

int16_t CheckCall(int dos_error) {
  if (dos_error != 0) {
    return static_cast<int16_t>(256 + dos_error);
  }
  return LibraryState().critical_error_code;
}

void OpenScreenLibrary(std::string_view name, int16_t& status) {
  LibraryState().critical_error_code = 0;
  status = OpenSteps(name);
}

bool ScreenLibraryIsOpen() {
  return LibraryState().open;
}

void ReadScreenData(int32_t size_bytes, int16_t& status) {
  ScreenLibraryState& library = LibraryState();
  if (!library.open) {
    status = kLibraryNotFound;
    return;
  }
  if (size_bytes < 0 || static_cast<size_t>(size_bytes) > library.buffer.size()) {
    status = kScreenMalformed;
    return;
  }
  const size_t read_bytes =
      ReadLibrary(library, library.buffer.data(), static_cast<size_t>(size_bytes));
  status = CheckCall(0);
  if (status == 0 && read_bytes < static_cast<size_t>(size_bytes)) {
    status = kScreenDataShort;
  }
}

std::span<const uint8_t> ScreenDataBuffer() {
  return LibraryState().buffer;
}

}  // namespace mb
