#include "roster/list_view.h"

#include <algorithm>
#include <string>

#include "platform/console.h"
#include "platform/key_string.h"

namespace mb {
namespace {

// CP437 box drawing and arrows.
constexpr char kDoubleTopLeft = '\xC9';
constexpr char kDoubleTopRight = '\xBB';
constexpr char kDoubleBottomLeft = '\xC8';
constexpr char kDoubleBottomRight = '\xBC';
constexpr char kDoubleHorizontal = '\xCD';
constexpr char kDoubleVertical = '\xBA';
constexpr char kTeeLeft = '\xC7';
constexpr char kTeeRight = '\xB6';
constexpr char kSingleHorizontal = '\xC4';
constexpr char kArrowUp = '\x18';
constexpr char kArrowDown = '\x19';
constexpr char kTriangleUp = '\x1E';
constexpr char kTriangleDown = '\x1F';

// Colours: the frame and text white on blue, heads yellow, the selection and status line as a bar.
constexpr int kTextColour = 15;
constexpr int kBackColour = 1;
constexpr int kHeadColour = 14;
constexpr int kBarText = 0;
constexpr int kBarBack = 7;

// Columns of the list; the frame stands in columns 1 and 80.
constexpr int kRecordCol = 3;
constexpr int kRecordWidth = 20;
constexpr int kStudentCol = 24;
constexpr int kStudentWidth = 25;
constexpr int kAverageCol = 51;
constexpr int kAverageWidth = 7;
constexpr int kGradeCol = 60;
constexpr int kGradeWidth = 19;

std::string Fit(std::string_view text, int width) {
  std::string out(text.substr(0, static_cast<size_t>(width)));
  out.resize(static_cast<size_t>(width), ' ');
  return out;
}

// A file name may hold bytes of another encoding; the console shows only plain ASCII of it.
std::string AsciiOnly(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || code >= 0x7F) {
      c = '?';
    }
  }
  return out;
}

std::string RightAligned(std::string_view text, int width) {
  if (static_cast<int>(text.size()) >= width) {
    return std::string(text);
  }
  return std::string(static_cast<size_t>(width) - text.size(), ' ') + std::string(text);
}

std::string FrameLine(char left, char fill, char right) {
  std::string line(kScreenCols, fill);
  line.front() = left;
  line.back() = right;
  return line;
}

// Writes `text` inside a frame line, starting at `col`, in the head colour.
void Label(int row, int col, std::string_view text) {
  SetTextColours(kHeadColour, kBackColour);
  WriteTextAt(row, col, text);
}

void DrawEntry(int row, const RosterEntry& entry, bool selected) {
  if (selected) {
    SetTextColours(kBarText, kBarBack);
  } else {
    SetTextColours(kTextColour, kBackColour);
  }
  std::string line(kScreenCols - 2, ' ');
  const auto put = [&line](int col, std::string_view text) {
    line.replace(static_cast<size_t>(col - 2), text.size(), text);
  };
  std::string record = AsciiOnly(entry.record_name);
  if (static_cast<int>(record.size()) > kRecordWidth) {
    record = record.substr(0, kRecordWidth - 1) + "\xAF";  // >> marks a cut name
  }
  put(kRecordCol, Fit(record, kRecordWidth));
  put(kStudentCol, Fit(entry.student_name, kStudentWidth));
  if (entry.standing == StudentStanding::kGraded) {
    put(kAverageCol, RightAligned(std::to_string(entry.final_average), kAverageWidth));
  }
  put(kGradeCol, Fit(StandingText(entry), kGradeWidth));
  WriteTextAt(row, 2, line);
}

}  // namespace

void RevealSelection(ListView& view, int entry_count) {
  view.selected = std::clamp(view.selected, 0, std::max(0, entry_count - 1));
  view.top = std::clamp(view.top, 0, std::max(0, entry_count - kListRows));
  if (view.selected < view.top) {
    view.top = view.selected;
  } else if (view.selected >= view.top + kListRows) {
    view.top = view.selected - kListRows + 1;
  }
}

bool MoveSelection(std::string_view key, int entry_count, ListView& view) {
  if (!IsExtendedKey(key)) {
    return false;
  }
  switch (static_cast<uint8_t>(key[1])) {
    case scan::kUp:
      --view.selected;
      break;
    case scan::kDown:
      ++view.selected;
      break;
    case scan::kPgUp:
      // A page keeps the selection on the same screen row where the list allows it.
      view.selected -= kListRows;
      view.top -= kListRows;
      break;
    case scan::kPgDn:
      view.selected += kListRows;
      view.top += kListRows;
      break;
    case scan::kHome:
      view.selected = 0;
      break;
    case scan::kEnd:
      view.selected = entry_count - 1;
      break;
    default:
      return false;
  }
  RevealSelection(view, entry_count);
  return true;
}

void DrawStatusLine(std::string_view text) {
  SetTextColours(kBarText, kBarBack);
  WriteTextAt(kStatusRow, 1, Fit(text, kScreenCols));
}

void DrawRoster(const ClassListing& listing, const ListView& view, std::string_view status) {
  const int count = static_cast<int>(listing.entries.size());
  SetTextColours(kTextColour, kBackColour);
  WriteTextAt(1, 1, FrameLine(kDoubleTopLeft, kDoubleHorizontal, kDoubleTopRight));
  for (int row = 2; row <= 22; ++row) {
    WriteTextAt(row, 1, FrameLine(kDoubleVertical, ' ', kDoubleVertical));
  }
  WriteTextAt(3, 1, FrameLine(kTeeLeft, kSingleHorizontal, kTeeRight));
  WriteTextAt(23, 1, FrameLine(kDoubleBottomLeft, kDoubleHorizontal, kDoubleBottomRight));
  WriteTextAt(24, 1, std::string(kScreenCols, ' '));

  Label(1, 3, " Class roster ");
  const std::string students =
      " " + std::to_string(count) + (count == 1 ? " student " : " students ");
  Label(1, kScreenCols - 1 - static_cast<int>(students.size()), students);
  // The head of the column the list is sorted by carries a triangle, down when turned around.
  const auto head = [&listing](OrderKey key, std::string_view text) {
    if (listing.order.key != key) {
      return std::string(text);
    }
    return std::string(text) + ' ' + (listing.order.reversed ? kTriangleDown : kTriangleUp);
  };
  Label(2, kRecordCol, "Record");
  Label(2, kStudentCol, head(OrderKey::kName, "Student"));
  Label(2, kAverageCol, head(OrderKey::kAverage, "Average"));
  Label(2, kGradeCol, head(OrderKey::kLetter, "Grade"));

  if (!listing.status.ok) {
    SetTextColours(kTextColour, kBackColour);
    WriteTextAt(kListTopRow + 1, kRecordCol, listing.status.message.substr(0, kScreenCols - 4));
  } else if (count == 0) {
    SetTextColours(kTextColour, kBackColour);
    WriteTextAt(kListTopRow + 1, kRecordCol, "No students yet: press N to add one.");
  }
  for (int i = 0; i < kListRows && view.top + i < count; ++i) {
    const int index = view.top + i;
    DrawEntry(kListTopRow + i, listing.entries[static_cast<size_t>(index)], index == view.selected);
  }
  if (count > kListRows) {
    const int last = std::min(count, view.top + kListRows);
    const std::string range = " " + std::to_string(view.top + 1) + "-" + std::to_string(last) +
                              " of " + std::to_string(count) + " ";
    Label(23, kScreenCols - 1 - static_cast<int>(range.size()), range);
  }

  SetTextColours(kTextColour, kBackColour);
  WriteTextAt(24, 2, std::string(" ") + kArrowUp + kArrowDown + " PgUp PgDn Home End move");
  WriteTextAt(24, 38, "Enter edit   N new student   Q quit");
  DrawStatusLine(status);
}

}  // namespace mb
