/*
 * Edits the selected student's report card comment in a box over the list. The stored text is
 * split into a fixed number of lines, each is edited in turn, and the result is joined and saved
 * with the comments of the whole class. The file's UTF-8 lines and their CP437 forms are held side
 * by side at the same index, so that an untouched line goes back exactly as it came.
 */
#include <string>
#include <vector>

#include "class/student_comments.h"
#include "platform/pc/console.h"
#include "platform/pc/cp437.h"
#include "roster/line_prompt.h"
#include "roster/list_actions.h"
#include "roster/list_style.h"

namespace mb {
namespace {

constexpr int kBoxTopRow = 8;
constexpr int kBoxLeftCol = 3;

std::vector<std::string> CommentLines(const std::string& comment) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= comment.size() && !comment.empty()) {
    const size_t end = comment.find('\n', start);
    // On the last line `end` is npos, and the very large count makes substr take all that remains.
    lines.push_back(comment.substr(start, end - start));
    if (end == std::string::npos) {
      break;
    }
    start = end + 1;
  }
  // Callers index up to kMaxCommentLines, so a short or empty comment is filled up with empty
  // lines.
  lines.resize(static_cast<size_t>(kMaxCommentLines));
  return lines;
}

// The comment as it stands, in a box over the list, the line being edited marked.
void DrawCommentBox(std::string_view student, const std::vector<std::string>& lines, int editing) {
  // The 6 covers what each row adds to its text: two borders, the two-column mark and two blanks.
  const int width = static_cast<int>(kMaxCommentLineLength) + 6;
  SetTextColours(kTextColour, kBackColour);
  WriteTextAt(kBoxTopRow, kBoxLeftCol,
              FrameLine(width, kDoubleTopLeft, kDoubleHorizontal, kDoubleTopRight));
  for (int i = 0; i < kMaxCommentLines; ++i) {
    // Both forms are two columns wide, so the text does not shift as the mark moves down.
    const std::string mark = i == editing ? "\x10 " : "  ";
    WriteTextAt(kBoxTopRow + 1 + i, kBoxLeftCol,
                std::string(1, kDoubleVertical) + mark +
                    Fit(lines[static_cast<size_t>(i)], kMaxCommentLineLength) + "  " +
                    kDoubleVertical);
  }
  WriteTextAt(kBoxTopRow + 1 + kMaxCommentLines, kBoxLeftCol,
              FrameLine(width, kDoubleBottomLeft, kDoubleHorizontal, kDoubleBottomRight));
  // The title and the key help are written over the frame's top and bottom edges, so they must
  // come after them.
  SetTextColours(kHeadColour, kBackColour);
  WriteTextAt(kBoxTopRow, kBoxLeftCol + 2,
              " Report card comment: " + std::string(student.substr(0, 40)) + " ");
  WriteTextAt(kBoxTopRow + 1 + kMaxCommentLines, kBoxLeftCol + 2,
              " Enter keeps a line and goes on; Esc leaves the comment as it was ");
}

// Empty lines at the end are dropped and those in between kept: "a", "", "b", "" becomes "a\n\nb".
std::string Joined(const std::vector<std::string>& lines) {
  size_t count = lines.size();
  while (count > 0 && lines[count - 1].empty()) {
    --count;
  }
  std::string comment;
  for (size_t i = 0; i < count; ++i) {
    comment += (i == 0 ? "" : "\n") + lines[i];
  }
  return comment;
}

}  // namespace

ActionResult EditComment(Roster& roster) {
  const RosterEntry* entry = SelectedEntry(roster);
  if (entry == nullptr) {
    return std::nullopt;
  }
  const std::string record_name = entry->record_name;
  // A record without a student name is titled by its record name.
  const std::string student = entry->student_name.empty() ? record_name : entry->student_name;
  StudentComments comments;
  if (const FileStatus loaded = LoadStudentComments("", comments); !loaded.ok) {
    roster.message = loaded.message;
    return std::nullopt;
  }
  // Each line as the file has it, and as the console shows it.
  const std::vector<std::string> old_lines = CommentLines(comments[record_name]);
  std::vector<std::string> lines;
  for (const std::string& line : old_lines) {
    lines.push_back(Utf8ToCp437(line));
  }
  // Taken before any editing, for telling later which lines the user changed.
  const std::vector<std::string> shown = lines;
  for (int i = 0; i < kMaxCommentLines; ++i) {
    // Drawn again for each line, so the box shows the lines finished so far and the mark moves on.
    DrawCommentBox(student, lines, i);
    if (!EditLine("Line " + std::to_string(i + 1) + ": ", kMaxCommentLineLength, IsTextCharacter,
                  lines[static_cast<size_t>(i)])) {
      // EditLine gives false both for a cancel and for a stop; only a cancel returns to the list
      // with a message.
      if (StopRequested()) {
        return StoppedEnd();
      }
      roster.message = "Comment not changed.";
      return std::nullopt;
    }
  }
  // A line left as it was keeps the characters the console cannot show.
  std::vector<std::string> utf8;
  for (size_t i = 0; i < lines.size(); ++i) {
    utf8.push_back(lines[i] == shown[i] ? old_lines[i] : Cp437ToUtf8(lines[i]));
  }
  const std::string comment = Joined(utf8);
  // Both sides go through Joined, so empty lines at the end of the stored comment do not count as
  // a change.
  if (comment == Joined(old_lines)) {
    roster.message = "Comment not changed.";
    return std::nullopt;
  }
  if (comment.empty()) {
    // Clearing every line removes the student's entry instead of saving an empty comment.
    comments.erase(record_name);
  } else {
    comments[record_name] = comment;
  }
  const FileStatus saved = SaveStudentComments("", comments);
  roster.message =
      saved.ok ? "Comment for " + record_name + " saved in " + std::string(kCommentsFileName) + "."
               : saved.message;
  return std::nullopt;
}

}  // namespace mb
