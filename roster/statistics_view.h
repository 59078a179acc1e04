#pragma once

#include <string>
#include <string_view>

#include "class/class_statistics.h"

namespace mb {

// Where the letter chart stands: one row per letter from kLetterChartTopRow, the counts right
// aligned ending before kLetterBarCol, the bars from kLetterBarCol to the frame.
inline constexpr int kLetterChartTopRow = 9;
inline constexpr int kLetterBarCol = 20;

// The cells the longest bar takes in a window `cols` wide: all from kLetterBarCol to the frame,
// but for one blank.
int LetterBarWidth(int cols);

// CP437 blocks the bars are drawn with.
inline constexpr char kFullBlock = '\xDB';
inline constexpr char kLeftHalfBlock = '\xDD';

// The bar of `count` students when the longest bar holds `most`, in half cells of `width` cells:
// full blocks and a half block for an odd half; any student at all shows at least a half block.
std::string LetterBar(int count, int most, int width);

// Paints the class statistics screen: the counts, the figures of the final averages and of the
// standings to date, each period's class average and the letter distribution as horizontal bars
// with their counts, students with an average but no letter as a bar of their own.
void DrawClassStatistics(const ClassStatistics& stats, std::string_view class_name);

}  // namespace mb
