#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/system/file_status.h"

namespace mb {

// The file in a class folder that holds the report card comments, and the copy of it as it was
// before the last save.
inline constexpr std::string_view kCommentsFileName = "comments.txt";
inline constexpr std::string_view kPreviousCommentsFileName = "comments.previous.txt";

// A comment is a few short lines.
inline constexpr int kMaxCommentLines = 4;
inline constexpr size_t kMaxCommentLineLength = 70;

// Each student's comment (UTF-8, lines joined by "\n") by RecordName; no empty comment is kept.
using StudentComments = std::map<std::string, std::string>;

// The comments as the file holds them: a comment line, then for each student a "[record name]"
// line and the comment's lines; a comment line that begins with "[", "#" or "\" gets a "\"
// before it, so that it reads back as it was. LF ends.
std::string FormatStudentComments(const StudentComments& comments);

// Reads the file's text: "#" lines and blank lines outside a comment are passed over, blank lines
// at the end of a comment dropped, a CR before the LF dropped. Text before the first "[record
// name]" line, a record name given twice or empty, more than kMaxCommentLines lines, a line past
// kMaxCommentLineLength characters or bytes that are not UTF-8 fail, naming the line, and leave
// `comments` as they were.
FileStatus ParseStudentComments(std::string_view text, StudentComments& comments);

// Loads the comments of the class folder `folder` ("" for the current one); a folder without the
// file has none, and ok.
FileStatus LoadStudentComments(std::string_view folder, StudentComments& comments);

// Writes the comments whole or not at all, after keeping the file as it was under
// kPreviousCommentsFileName (itself written whole or not at all).
FileStatus SaveStudentComments(std::string_view folder, const StudentComments& comments);

// `comment` checked as a comment's text: at most kMaxCommentLines lines of at most
// kMaxCommentLineLength characters of UTF-8 without control bytes; an empty string when it is one.
std::string CommentProblem(std::string_view comment);

}  // namespace mb
