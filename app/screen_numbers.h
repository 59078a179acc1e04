#pragma once

#include <array>
#include <cstdint>

namespace mb {

// The stored screens of the library by the part each plays.
namespace screen {
inline constexpr int16_t kOpening = 12;
inline constexpr int16_t kMainMenu = 5;
inline constexpr int16_t kEditing = 4;
inline constexpr int16_t kOverlay = 2;  // the results menu bar, over every backdrop
inline constexpr int16_t kWeightsRejected = 15;
inline constexpr int16_t kSaving = 6;
inline constexpr int16_t kSaved = 19;
inline constexpr int16_t kFarewell = 10;
inline constexpr std::array<int16_t, 3> kMainMenuHelp = {13, 3, 7};
inline constexpr std::array<int16_t, 8> kResultsHelp = {11, 8, 1, 9, 21, 22, 23, 25};
}  // namespace screen

}  // namespace mb
