#pragma once

#include <cstdint>
#include <string_view>

namespace mb {

// Statuses of the screen library operations besides 0 (success) and 256 + a DOS error number.
inline constexpr int16_t kLibraryNotFound = -1;  // open: no such ordinary file, or bad header
inline constexpr int16_t kScreenNotFound = -3;   // display: the search failed
inline constexpr int16_t kScreenDataShort = -4;  // the file ended inside the ScreenData
inline constexpr int16_t kScreenMalformed = -5;  // the ScreenData breaks an invariant

// Opens the screen library. `name` ends with a zero byte, as the caller appends it.
void OpenScreenLibrary(std::string_view name, int16_t& status);

}  // namespace mb
