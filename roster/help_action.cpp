/*
 * Shows the key help as framed pages until the user leaves. ShowHelp works out the paging afresh
 * before each draw, so a resize needs nothing beyond another turn of the loop. DrawHelpPage then
 * paints the frame, the page's slice of the lines and a status line that tells whether more pages
 * follow.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "platform/pc/console.h"
#include "platform/pc/key_string.h"
#include "roster/key_help.h"
#include "roster/line_prompt.h"
#include "roster/list_actions.h"
#include "roster/list_geometry.h"
#include "roster/list_style.h"
#include "roster/list_view.h"

namespace mb {
namespace {

constexpr int kFirstLineRow = 3;

// The rows of help one page holds: from below the title to above the bottom frame.
int PageRows(const ListGeometry& at) {
  // With the bottom frame on row 23 this gives 20 rows, 3 to 22.
  return at.bottom_frame_row - kFirstLineRow;
}

std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

void DrawHelpPage(const std::vector<KeyHelpLine>& lines, int page, int page_count) {
  const ListGeometry at = CurrentListGeometry();
  const auto width = static_cast<size_t>(at.cols);
  SetTextColours(kTextColour, kBackColour);
  WriteTextAt(1, 1, "\xC9" + std::string(width - 2, '\xCD') + "\xBB");
  for (int row = 2; row < at.bottom_frame_row; ++row) {
    WriteTextAt(row, 1, "\xBA" + std::string(width - 2, ' ') + "\xBA");
  }
  WriteTextAt(at.bottom_frame_row, 1, "\xC8" + std::string(width - 2, '\xCD') + "\xBC");
  WriteTextAt(at.key_row, 1, std::string(width, ' '));
  SetTextColours(kHeadColour, kBackColour);
  WriteTextAt(1, 3, " Keys of the class list ");
  // Measured over the lines of all pages, so that the help column stays put from page to page.
  size_t name_width = 0;
  for (const KeyHelpLine& line : lines) {
    name_width = std::max(name_width, line.key_name.size());
  }
  const int rows = PageRows(at);
  const int first = page * rows;
  for (int i = 0; i < rows && first + i < static_cast<int>(lines.size()); ++i) {
    const KeyHelpLine& line = lines[static_cast<size_t>(first) + static_cast<size_t>(i)];
    SetTextColours(kHeadColour, kBackColour);
    WriteTextAt(kFirstLineRow + i, 4, Padded(line.key_name, name_width + 3));
    SetTextColours(kTextColour, kBackColour);
    // The help starts at column name_width + 7 and is cut to end at column width - 2, clear of the
    // frame: at 80 columns with names of 10, 62 characters from column 17 to 78.
    WriteText(line.help.substr(0, width - 8 - name_width));
  }
  const bool last = page + 1 >= page_count;
  std::string status = last ? "Any key: back to the list" : "Any key: more keys   Esc: back";
  if (page_count > 1) {
    status += "   (page " + std::to_string(page + 1) + " of " + std::to_string(page_count) + ")";
  }
  DrawStatusLine(status);
}

}  // namespace

ActionResult ShowHelp(Roster& /*roster*/) {
  const std::vector<KeyHelpLine> lines = KeyHelpLines();
  int page = 0;
  for (;;) {
    // At least one row, because the page count divides by it.
    const int rows = std::max(PageRows(CurrentListGeometry()), 1);
    // Rounds up: 45 lines at 20 rows give 64 / 20 = 3 pages.
    const int page_count = std::max(1, (static_cast<int>(lines.size()) + rows - 1) / rows);
    // A taller window can need fewer pages than before, so the page is pulled back to the last
    // one.
    page = std::min(page, page_count - 1);
    DrawHelpPage(lines, page, page_count);
    const KeyString key = WaitKey();
    if (key.empty() || StopRequested()) {
      return StoppedEnd();
    }
    if (key == kResizeKey) {
      continue;  // the same page again, laid out for the new size
    }
    if (IsCtrlC(key)) {
      return QuitEnd();
    }
    if (key == CharKey(kEscCode) || page + 1 >= page_count) {
      return std::nullopt;
    }
    ++page;
  }
}

}  // namespace mb
