#pragma once

namespace mb {

// The double frame a roster screen fills the window with, in the text colours: `cols` wide,
// down to `bottom_row`, with a single rule across at `rule_row` under the heads.
void DrawWindowFrame(int cols, int bottom_row, int rule_row);

}  // namespace mb
