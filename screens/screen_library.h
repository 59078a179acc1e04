#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace mb {

// Statuses of the screen library operations besides 0 (success) and 256 + a DOS error number.
inline constexpr int16_t kLibraryNotFound = -1;  // open: no such ordinary file, or bad header
inline constexpr int16_t kScreenNotFound = -3;   // display: the search failed
inline constexpr int16_t kScreenDataShort = -4;  // the file ended inside the ScreenData
inline constexpr int16_t kScreenMalformed = -5;  // the ScreenData breaks an invariant
inline constexpr int16_t kLibraryTooLarge = -6;  // open: the file is larger than kMaxLibraryBytes

// The one buffer of the library, and how much each top-up of the directory search adds.
inline constexpr size_t kDataBufferBytes = 8000;
inline constexpr size_t kTopUpBytes = 4000;
// The largest library file read: many times any real library (tens of KB), so that a wrong
// file named markbook.slb is refused instead of filling the memory.
inline constexpr size_t kMaxLibraryBytes = size_t{16} << 20;
// The longest library name kept (a DOS path of 64 characters).
inline constexpr size_t kMaxLibraryNameChars = 64;

// Opens the screen library. `name` ends with a zero byte, as the caller appends it; the name is
// what comes before the first zero byte (all of `name` when it has none). A name longer than 64
// characters is refused with 256 + 3 (path not found) and leaves the library closed. The whole
// file is read into memory and its descriptor closed: later searches and reads never touch the
// file again. A file larger than kMaxLibraryBytes is refused with kLibraryTooLarge, closed.
void OpenScreenLibrary(std::string_view name, int16_t& status);

// True while a library is open (a header that failed its check still leaves it open).
bool ScreenLibraryIsOpen();

// Finds screen `n` (1-based) through the directory, starting from its first entry. On success
// stores L - 3 (which may be negative or above the buffer for a bad record) in `data_size_bytes`
// and leaves the file at the first byte of the ScreenData.
bool FindScreenRecord(int16_t n, int32_t& data_size_bytes);

// Reads exactly `size_bytes` bytes from the file position into the data buffer. Status 0, -4 when
// the file ends first, -5 for a size outside 0 to 8,000, or 256 + a DOS error number.
void ReadScreenData(int32_t size_bytes, int16_t& status);

// The data buffer as the last ReadScreenData left it (its first `size_bytes` bytes are valid).
std::span<const uint8_t> ScreenDataBuffer();

}  // namespace mb
