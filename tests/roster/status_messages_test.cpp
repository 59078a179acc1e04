/*
 * Draws long status messages on a headless console and reads the row back, to check that fitting a
 * message to the row keeps whole words and the part the user needs. A table pairs each message
 * with the words that must survive. Some messages are spelled out there; others come from the
 * class functions themselves, run on a folder that is not there so that they report the system's
 * reason.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "class/new_student.h"
#include "class/record_moves.h"
#include "class/record_text.h"
#include "platform/pc/headless.h"
#include "records/record_file.h"
#include "roster/list_view.h"
#include "support/message_checks.h"

namespace mb {
namespace {

// The longest form of each message roster puts on its status line (the longest record name,
// student name, time and editor, a long class path, the system's longest reasons), drawn at 80
// columns: each fits without a word cut and keeps the words that say what happened and why.
TEST(StatusMessagesTest, TheLongestOfEachFitsEightyColumnsAndKeepsItsReason) {
  const std::string record = "abcdefghijklmnopqrst";        // 20 characters, the most
  const std::string student = "Kowalska-Wisniewska, Anna";  // 25 characters, the most
  const std::string who = record + " (" + student + ")";
  const std::string when = "2026-12-25 17:17:14";
  const std::string editor =
      "markbook of teacher-kowalska (process 4194304 on teachers-room-pc-12.school.example, 59 "
      "min ago)";
  // Create, remove and rename really run on this path while the table is built, so it must not
  // exist on the machine running the test: each has to fail with "No such file or directory".
  const std::string path =
      "/home/teacher/classes/2026-27/7B-mathematics-and-further-mathematics/records/";
  const std::vector<LetterChange> changes = {{"\xC5\x81", "L"}, {"\xE1\xBB\x85", "e"}};
  struct Case {
    std::string message;
    std::string kept;
  };
  const std::vector<Case> cases = {
      {"Restored " + record + " as of " + when + "; V has the one replaced.",
       "V has the one replaced."},
      {"In use by " + editor + ".", "In use by markbook of teacher-kowalska"},
      {"\"" + RecordFileName(path, record) + "\" already exists: no student added.",
       "already exists: no student added."},
      {CreateStudentRecord(path, record, student).message, "No such file or directory"},
      {RemoveStudent(path, record).message, "No such file or directory"},
      {RenameStudent(path, record, "tsrqponmlkjihgfedcba").message, "No such file or directory"},
      {"Removed " + who + ": U recovers it.", "U recovers it."},
      {"Added " + student + " (" + ChangesInWords(changes) + ").", "Added " + student},
      {"Not taken, no near letter in a record: Arabic ligature uighur kirghiz yeh with hamza "
       "above with alef maksura isolated form",
       "Not taken, no near letter in a record:"},
      {"Remove " + who + "? U can recover it. (y/n)", "(y/n)"},
      {"Restore the version of " + when + "? The current one becomes history. y/n", "y/n"},
      {"Class report written to " + path + "class-report.html (120 students).", "(120 students)."},
      {"No student matches \"" + student + "\".", student},
      {"No earlier versions of " + record + " are kept yet.", "are kept yet."},
      {"cannot save record file \"" + RecordFileName(path, record) +
           "\": Transport endpoint is not connected",
       "Transport endpoint is not connected"},
  };
  for (const Case& c : cases) {
    // A fresh console per message, so that words left by the one before cannot satisfy the search
    // below.
    InstallHeadless();
    DrawStatusLine(c.message);
    const std::string shown = test::RowText(StatusRow());
    EXPECT_LE(shown.size(), 80u) << c.message;
    // The row is compared with the full message, so a word cut at the edge fails even when the row
    // is short enough.
    EXPECT_TRUE(test::ShowsWholeWords(shown, c.message)) << shown;
    EXPECT_NE(shown.find(c.kept), std::string::npos) << shown;
  }
}

}  // namespace
}  // namespace mb
