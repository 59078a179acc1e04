/*
 * Reads, checks and writes a class's report card comments as one text file, where a record name in
 * brackets opens each student's comment. Parsing gathers lines up to the next such line or the
 * end, and EndComment then trims, checks and stores them. Formatting does the reverse but checks
 * nothing, so comments must pass CommentProblem before they are saved or the file may not load
 * again.
 */
#include "class/student_comments.h"

#include <utility>
#include <vector>

#include "class/class_text_file.h"

namespace mb {
namespace {

constexpr std::string_view kWhat = "the comments";

// The lines of `text`; a file's lines also lose the CR of a CRLF end, a comment's keep every byte
// so that a CR in one is seen and refused.
std::vector<std::string_view> Lines(std::string_view text, bool file_lines) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A newline ends a line and does not start another: "a\n" gives one line, "a\n\n" gives two,
    // the second empty.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (file_lines && line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    lines.push_back(line);
  }
  return lines;
}

bool HasControlByte(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') {
      return true;
    }
  }
  return false;
}

// These first characters mean something to the parser: a record name line, a remark, or the escape
// itself.
bool NeedsEscape(std::string_view line) {
  return line.starts_with('[') || line.starts_with('#') || line.starts_with('\\');
}

FileStatus LineError(size_t line, std::string_view why) {
  return {false, std::string(kWhat) + ", line " + std::to_string(line) + ": " + std::string(why)};
}

// The comment gathered so far, ended: its trailing blank lines dropped, checked, kept if any.
FileStatus EndComment(const std::string& record_name, std::vector<std::string>& lines,
                      size_t header_line, StudentComments& comments) {
  // The formatter puts a blank line before each record name, which the parser gathers into the
  // comment above it. Dropping it here keeps comments from growing with each save; blank lines
  // that ended the comment itself go too.
  while (!lines.empty() && lines.back().empty()) {
    lines.pop_back();
  }
  std::string comment;
  for (const std::string& line : lines) {
    // Compares addresses because an empty `comment` does not prove this is the first line. The
    // lines "" and "Hi" must give "\nHi"; testing for empty alone would lose the leading blank
    // line.
    comment += (comment.empty() && &line == &lines.front() ? "" : "\n") + line;
  }
  lines.clear();
  if (const std::string problem = CommentProblem(comment); !problem.empty()) {
    return LineError(header_line, "the comment of \"" + record_name + "\" " + problem);
  }
  if (!comment.empty()) {
    comments[record_name] = comment;
  }
  return {};
}

}  // namespace

std::string CommentProblem(std::string_view comment) {
  const std::vector<std::string_view> lines = Lines(comment, false);
  if (static_cast<int>(lines.size()) > kMaxCommentLines) {
    return "has more than " + std::to_string(kMaxCommentLines) + " lines";
  }
  for (const std::string_view line : lines) {
    const std::optional<size_t> length = Utf8Length(line);
    if (!length || HasControlByte(line)) {
      return "is not UTF-8 text";
    }
    if (*length > kMaxCommentLineLength) {
      return "has a line longer than " + std::to_string(kMaxCommentLineLength) + " characters";
    }
  }
  return {};
}

std::string FormatStudentComments(const StudentComments& comments) {
  std::string text =
      "# MARKBOOK report card comments: a \"[record name]\" line, then the comment's lines\n";
  for (const auto& [record_name, comment] : comments) {
    if (comment.empty()) {
      continue;
    }
    text += "\n[" + record_name + "]\n";
    for (const std::string_view line : Lines(comment, false)) {
      // A line "#1 in class" is written as "\#1 in class", and the parser takes that one backslash
      // off again.
      text += NeedsEscape(line) ? "\\" : "";
      text += line;
      text += '\n';
    }
  }
  return text;
}

FileStatus ParseStudentComments(std::string_view text, StudentComments& result) {
  StudentComments comments;
  std::string record_name;
  bool in_comment = false;
  size_t header_line = 0;
  std::vector<std::string> lines;
  size_t number = 0;
  for (const std::string_view line : Lines(text, true)) {
    ++number;
    // Needs both brackets, so the line has at least two characters and size() - 2 cannot wrap
    // around. A line that opens with "[" but does not close is ordinary text.
    if (line.starts_with('[') && line.ends_with(']')) {
      if (in_comment) {
        if (FileStatus ended = EndComment(record_name, lines, header_line, comments); !ended.ok) {
          return ended;
        }
      }
      record_name = std::string(line.substr(1, line.size() - 2));
      if (record_name.empty() || HasControlByte(record_name)) {
        return LineError(number, "no record name between \"[\" and \"]\"");
      }
      // The comment before this line was stored just above, so a name repeated straight after its
      // own comment is caught too.
      if (comments.contains(record_name)) {
        return LineError(number, "\"" + record_name + "\" given twice");
      }
      in_comment = true;
      header_line = number;
      continue;
    }
    // Blank lines inside a comment are kept, as they may part its paragraphs.
    if (line.starts_with('#') || (!in_comment && line.empty())) {
      continue;
    }
    if (!in_comment) {
      return LineError(number, "text before the first \"[record name]\" line");
    }
    lines.emplace_back(line.starts_with('\\') ? line.substr(1) : line);
  }
  // No record name line follows the last comment, so it is ended here.
  if (in_comment) {
    if (FileStatus ended = EndComment(record_name, lines, header_line, comments); !ended.ok) {
      return ended;
    }
  }
  // Set only when the whole text was good; a failed parse leaves `result` untouched.
  result = std::move(comments);
  return {};
}

FileStatus LoadStudentComments(std::string_view folder, StudentComments& comments) {
  comments.clear();
  std::string text;
  bool exists = false;
  const FileStatus read =
      ReadClassTextFile(ClassFilePath(folder, kCommentsFileName), kWhat, text, exists);
  if (!read.ok || !exists) {
    return read;
  }
  return ParseStudentComments(text, comments);
}

FileStatus SaveStudentComments(std::string_view folder, const StudentComments& comments) {
  const std::string path = ClassFilePath(folder, kCommentsFileName);
  std::string old;
  bool exists = false;
  // If the old comments cannot be read, nothing is written, since they could not be kept.
  if (const FileStatus read = ReadClassTextFile(path, kWhat, old, exists); !read.ok) {
    return read;
  }
  if (exists) {
    // Written before the new comments, so a failure here leaves the current file as it was. Each
    // save replaces this copy, so it goes back one save only.
    const FileStatus kept = WriteClassTextFile(ClassFilePath(folder, kPreviousCommentsFileName),
                                               "the previous comments", old);
    if (!kept.ok) {
      return kept;
    }
  }
  return WriteClassTextFile(path, kWhat, FormatStudentComments(comments));
}

}  // namespace mb
