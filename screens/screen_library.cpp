#include "screens/screen_library.h"

#include <algorithm>
#include <cstring>

#include "platform/system/dos_file.h"
#include "screens/library_state.h"
#include "screens/slb_format.h"

namespace mb {
namespace {

uint32_t ReadU32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

// Closes a library already open, then finds, opens and checks the named one and reads its
// directory position.
int16_t OpenSteps(std::string_view name) {
  ScreenLibraryState& library = LibraryState();
  if (library.open) {
    library.open = false;
    const int16_t closed = CheckCall(DosCloseFile(library.handle));
    library.handle = -1;
    if (closed != 0) {
      return closed;
    }
  }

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
  library.open = true;
  library.handle = handle;

  std::array<uint8_t, slb::kHeaderBytes> header{};
  size_t read_bytes = 0;
  if (const int16_t status =
          CheckCall(DosReadFile(handle, header.data(), header.size(), read_bytes));
      status != 0) {
    return status;
  }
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
  size_t read_bytes = 0;
  status = CheckCall(DosReadFile(library.handle, library.buffer.data(),
                                 static_cast<size_t>(size_bytes), read_bytes));
  if (status == 0 && read_bytes < static_cast<size_t>(size_bytes)) {
    status = kScreenDataShort;
  }
}

std::span<const uint8_t> ScreenDataBuffer() {
  return LibraryState().buffer;
}

}  // namespace mb
