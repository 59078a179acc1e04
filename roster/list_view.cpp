/*
 * Paints the roster screen and moves the selection through the list. The move functions change the
 * view without checking bounds, and RevealSelection then brings selection and scroll back into
 * range, so a move is complete only after both steps. Painting does not scroll: it takes the view
 * as given and works out the layout afresh from the console's size. A caller therefore sets the
 * view's row count to match that layout and reveals the selection before drawing.
 */
#include "roster/list_view.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/pc/console.h"
#include "platform/pc/key_string.h"
#include "platform/pc/message_fit.h"
#include "roster/key_help.h"
#include "roster/list_geometry.h"
#include "roster/list_style.h"
#include "roster/window_frame.h"

namespace mb {
namespace {

// CP437 box drawing and arrows.
constexpr char kTriangleUp = '\x1E';
constexpr char kTriangleDown = '\x1F';
// Beside a marked student's record name, in the column left of it.
constexpr char kMarkGlyph = '\xFE';

// Text already as wide as the column comes back whole, never cut, so a number does not lose
// digits.
std::string RightAligned(std::string_view text, int width) {
  if (static_cast<int>(text.size()) >= width) {
    return std::string(text);
  }
  return std::string(static_cast<size_t>(width) - text.size(), ' ') + std::string(text);
}

// Writes `text` inside a frame line, starting at `col`, in the head colour.
void Label(int row, int col, std::string_view text) {
  SetTextColours(kHeadColour, kBackColour);
  WriteTextAt(row, col, text);
}

void DrawEntry(const ListGeometry& at, int row, const RosterEntry& entry, bool selected,
               bool marked) {
  // The bar's colours win over the marked colour; the glyph set further down still shows the mark
  // on a selected line.
  if (selected) {
    SetTextColours(kBarText, kBarBack);
  } else {
    SetTextColours(marked ? kMarkedColour : kTextColour, kBackColour);
  }
  // The line covers the columns between the two frame edges. Its first character stands in screen
  // column 2, hence the "col - 2" below: record column 3 is index 1, which leaves index 0 for the
  // mark.
  std::string line(static_cast<size_t>(at.cols - 2), ' ');
  const auto put = [&line](int col, std::string_view text) {
    line.replace(static_cast<size_t>(col - 2), text.size(), text);
  };
  std::string record = AsciiOnly(entry.record_name);
  // With a width of 16, a 20-character name becomes 15 characters and the cut mark. The mark is
  // added after AsciiOnly, which would turn it into "?".
  if (static_cast<int>(record.size()) > at.record_width) {
    record = record.substr(0, static_cast<size_t>(at.record_width) - 1) + "\xAF";  // >> marks a cut
  }
  put(at.record_col, Fit(record, at.record_width));
  put(at.student_col, Fit(entry.student_name, at.student_width));
  // Without a final average the column stays blank, so it cannot be read as a zero.
  if (HasFinalAverage(entry)) {
    put(at.average_col, RightAligned(std::to_string(entry.final_average), at.average_width));
  }
  if (entry.to_date) {
    put(at.to_date_col, RightAligned(std::to_string(*entry.to_date), at.to_date_width));
  }
  put(at.grade_col, Fit(entry.in_use_by.empty() ? StandingText(entry) : "in use", at.grade_width));
  if (marked) {
    line[0] = kMarkGlyph;
  }
  WriteTextAt(row, 2, line);
}

void MoveUp(ListView& view, int /*entry_count*/) {
  --view.selected;
}

void MoveDown(ListView& view, int /*entry_count*/) {
  ++view.selected;
}

// A page keeps the selection on the same screen row where the list allows it.
void PageUp(ListView& view, int /*entry_count*/) {
  // Moving both by a page may overshoot, which RevealSelection corrects. With 50 entries and 19
  // rows, paging down from selection 24 and top 19 gives 43 and 38; the top is then pulled back to
  // 31.
  view.selected -= view.rows;
  view.top -= view.rows;
}

void PageDown(ListView& view, int /*entry_count*/) {
  view.selected += view.rows;
  view.top += view.rows;
}

void MoveFirst(ListView& view, int /*entry_count*/) {
  view.selected = 0;
}

void MoveLast(ListView& view, int entry_count) {
  // In an empty list this gives -1, which RevealSelection turns into 0.
  view.selected = entry_count - 1;
}

// One table drives both the key handling and the help, so a move added here appears in both.
constexpr std::array kMoves = {
    ListMove{scan::kUp, "Up", "select the student above", MoveUp},
    ListMove{scan::kDown, "Down", "select the student below", MoveDown},
    ListMove{scan::kPgUp, "PgUp", "a page up", PageUp},
    ListMove{scan::kPgDn, "PgDn", "a page down", PageDown},
    ListMove{scan::kHome, "Home", "the first student", MoveFirst},
    ListMove{scan::kEnd, "End", "the last student", MoveLast},
};

}  // namespace

std::span<const ListMove> ListMoves() {
  return kMoves;
}

void RevealSelection(ListView& view, int entry_count) {
  // A view of no rows counts as one, so that the sums below still keep the selection in sight.
  const int rows = std::max(view.rows, 1);
  // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow. An
  // empty list leaves the selection at 0, which is then no valid index.
  view.selected = std::clamp(view.selected, 0, std::max(0, entry_count - 1));
  view.top = std::clamp(view.top, 0, std::max(0, entry_count - rows));
  if (view.selected < view.top) {
    view.top = view.selected;
  } else if (view.selected >= view.top + rows) {
    // Puts the selection on the last row: with 19 rows and selection 30 the top becomes 12,
    // showing entries 12 to 30.
    view.top = view.selected - rows + 1;
  }
}

bool MoveSelection(std::string_view key, int entry_count, ListView& view) {
  if (!IsExtendedKey(key)) {
    return false;
  }
  for (const ListMove& move : kMoves) {
    if (static_cast<uint8_t>(key[1]) == move.scan_code) {
      move.move(view, entry_count);
      RevealSelection(view, entry_count);
      // True even when the selection was already at the end and stayed put, since the key has
      // still been dealt with.
      return true;
    }
  }
  return false;
}

int StatusRow() {
  return ConsoleRows();
}

void DrawStatusLine(std::string_view text) {
  SetTextColours(kBarText, kBarBack);
  // Padding to the full width wipes what a longer earlier message left behind.
  WriteTextAt(StatusRow(), 1,
              Fit(FitMessageLine(text, static_cast<size_t>(ConsoleCols())), ConsoleCols()));
}

void DrawRoster(const ClassListing& listing, const ListView& view, std::string_view status) {
  const ListGeometry at = CurrentListGeometry();
  const int count = static_cast<int>(listing.entries.size());
  DrawWindowFrame(at.cols, at.bottom_frame_row, 3);

  Label(1, 3, " Class roster ");
  const std::string students =
      " " + std::to_string(count) + (count == 1 ? " student " : " students ");
  // Set against the right edge: at 80 columns " 12 students " is 13 characters, starts at column
  // 66 and ends at 78, clear of the corner.
  Label(1, at.cols - 1 - static_cast<int>(students.size()), students);
  // The head of the column the list is sorted by carries a triangle, down when turned around.
  const auto head = [&listing](OrderKey key, std::string_view text) {
    if (listing.order.key != key) {
      return std::string(text);
    }
    // Right after the word, so that the head stays clear of the next column's.
    return std::string(text) + (listing.order.reversed ? kTriangleDown : kTriangleUp);
  };
  Label(2, at.record_col, "Record");
  Label(2, at.student_col, head(OrderKey::kName, "Student"));
  Label(2, at.average_col, head(OrderKey::kAverage, "Average"));
  Label(2, at.to_date_col, head(OrderKey::kToDate, "To date"));
  Label(2, at.grade_col, head(OrderKey::kLetter, "Grade"));

  // A failed listing shows its own message instead of the hint below, so it is not mistaken for an
  // empty class.
  if (!listing.status.ok) {
    SetTextColours(kTextColour, kBackColour);
    WriteTextAt(at.list_top + 1, at.record_col,
                listing.status.message.substr(0, static_cast<size_t>(at.cols - 4)));
  } else if (count == 0) {
    SetTextColours(kTextColour, kBackColour);
    WriteTextAt(at.list_top + 1, at.record_col, "No students yet: press N to add one.");
  }
  for (int i = 0; i < at.list_rows && view.top + i < count; ++i) {
    const int index = view.top + i;
    const RosterEntry& entry = listing.entries[static_cast<size_t>(index)];
    DrawEntry(at, at.list_top + i, entry, index == view.selected,
              view.marked.contains(entry.record_name));
  }
  if (count > at.list_rows) {
    const int last = std::min(count, view.top + at.list_rows);
    // Entries count from 0 but are shown from 1: top 12 with 19 rows of 50 entries reads "13-31 of
    // 50".
    const std::string range = " " + std::to_string(view.top + 1) + "-" + std::to_string(last) +
                              " of " + std::to_string(count) + " ";
    Label(at.bottom_frame_row, at.cols - 1 - static_cast<int>(range.size()), range);
  }

  SetTextColours(kTextColour, kBackColour);
  WriteTextAt(at.key_row, 1, Fit(" " + KeyLine(at.cols - 2), at.cols));
  DrawStatusLine(status);
}

}  // namespace mb
