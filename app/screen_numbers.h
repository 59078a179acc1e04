#pragma once

#include <array>
#include <cstdint>

#include "grading/weight_layout.h"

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
// The form's backdrops, one for each weight layout.
inline constexpr int16_t kCustomBackdrop = 24;
inline constexpr int16_t kPooled12Backdrop = 16;
inline constexpr int16_t kPooled123Backdrop = 18;
inline constexpr int16_t kUnweightedBackdrop = 20;
inline constexpr int16_t kFourPeriodsBackdrop = 17;
}  // namespace screen

// The backdrop screen of a layout (24, 16, 18, 20, 17).
constexpr int16_t BackdropScreen(WeightLayout layout) {
  switch (layout) {
    case WeightLayout::kCustom:
      return screen::kCustomBackdrop;
    case WeightLayout::kPooled12:
      return screen::kPooled12Backdrop;
    case WeightLayout::kPooled123:
      return screen::kPooled123Backdrop;
    case WeightLayout::kUnweighted:
      return screen::kUnweightedBackdrop;
    case WeightLayout::kFourPeriods:
      break;
  }
  return screen::kFourPeriodsBackdrop;
}

}  // namespace mb
