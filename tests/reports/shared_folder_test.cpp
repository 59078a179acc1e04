// The reports roster writes into a class folder that teachers A and B and their colleague C
// share, and the text they carry from its file names to spreadsheets and browsers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "class/class_listing.h"
#include "class/student_results.h"
#include "platform/pc/utf8.h"
#include "records/record_file.h"
#include "reports/class_csv.h"
#include "reports/class_report_file.h"
#include "reports/html_report.h"
#include "support/failing_calls.h"
#include "support/file_bytes.h"
#include "support/shared_class_folder.h"

namespace mb {
namespace {

namespace fs = std::filesystem;
using test::kColleagueC;
using test::kTeacherA;
using test::ReadBytes;

constexpr const char* kReport = "class-report.html";

using SharedFolder = test::SharedClassFolder;

// What C may have put where A's report goes: a link to another class's record, a hard link to a
// record of this class, a file of C's own. A's report replaces none of them.
TEST_F(SharedFolder, TheReportReplacesNothingButItsOwnPlainFile) {
  Plant(kTeacherA, "records/ann.scr", "\"ann's marks\"\r\n", 0664);
  const std::string other_before = ReadBytes(OtherRecord());
  struct Case {
    const char* what;
    std::function<void()> plant;
    std::string path;  // what must be left as it was
    std::string bytes;
  };
  const Case cases[] = {
      {"a link to another class's record",
       [&] {
         As(kColleagueC, [&] {
           symlink(OtherRecord().c_str(), kReport);
           return std::string();
         });
       },
       OtherRecord(), other_before},
      {"a hard link to a record of the class",
       [&] {
         As(kColleagueC, [] {
           link("records/ann.scr", kReport);
           return std::string();
         });
       },
       InClass("records/ann.scr"), "\"ann's marks\"\r\n"},
      {"a file of C's own", [&] { Plant(kColleagueC, kReport, "C's notes", 0666); },
       InClass(kReport), "C's notes"},
  };
  for (const Case& c : cases) {
    fs::remove(kReport);
    c.plant();
    const std::string written = As(kTeacherA, [] {
      const FileStatus status = WriteReportFile(kReport, "<p>report</p>");
      return status.ok ? std::string("written") : status.message;
    });
    EXPECT_NE(written.find("not your own plain file"), std::string::npos)
        << c.what << ": " << written;
    EXPECT_EQ(ReadBytes(c.path), c.bytes) << c.what;
  }
  fs::remove(kReport);
  EXPECT_EQ(As(kTeacherA,
               [] {
                 const bool first = WriteReportFile(kReport, "<p>one</p>").ok;
                 const bool second = WriteReportFile(kReport, "<p>two</p>").ok;
                 return std::string(first && second ? "written twice" : "refused");
               }),
            "written twice");
  EXPECT_EQ(ReadBytes(kReport), "<p>two</p>");
}

// A report that cannot be written whole (a full disk) leaves the old report whole: it is never
// cut down in place first.
TEST_F(SharedFolder, AReportThatCannotBeWrittenLeavesTheOldOne) {
  const std::string old_report = "<p>" + std::string(100000, 'o') + "</p>";
  Plant(kTeacherA, kReport, old_report, 0644);
  // Both writers: the page made whole, and the one made piece by piece as `p` writes it.
  const std::string written = As(kTeacherA, [] {
    const test::ScopedCallFault fault("write", ENOSPC);
    const FileStatus whole = WriteReportFile(kReport, "<p>new</p>");
    const FileStatus streamed =
        WriteClassReport(kReport, ListClass("records/"), ClassReportInput{});
    return (whole.ok ? std::string("written") : whole.message) + " | " +
           (streamed.ok ? std::string("written") : streamed.message);
  });
  EXPECT_EQ(written,
            "cannot write \"class-report.html\": No space left on device | "
            "cannot write \"class-report.html\": No space left on device");
  EXPECT_EQ(ReadBytes(kReport), old_report);
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) {
    names.insert(entry.path().filename().string());
  }
  EXPECT_EQ(names, (std::set<std::string>{"class-report.html", "drive.bas", "records"}));
}

// Record names are file names, which C may give any bytes: in the CSV and the HTML report they
// arrive as valid UTF-8 that shows what they hold, with no control character, no bidirectional
// override, and no cell a spreadsheet would run as a formula.
TEST_F(SharedFolder, FileNamesReachSpreadsheetsAndBrowsersAsInertText) {
  struct Case {
    std::string record_name;
    std::string cell;  // as the CSV shows it
  };
  const Case cases[] = {
      {"=1+2", "'=1+2"},
      {"+cmd", "'+cmd"},
      {"-2+3", "'-2+3"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tx", "<U+0009>x"},
      {"esc\x1b[2Jx", "esc<U+001B>[2Jx"},
      {"cod\xe2\x80\xaegpj.exe", "cod<U+202E>gpj.exe"},
      {"bad\xff\xfe", "bad\\xFF\\xFE"},
      {"\xc3\xa9l\xc3\xa8ve", "\xc3\xa9l\xc3\xa8ve"},
  };
  GradeRecord record;
  record.value[1] = "=HYPERLINK(\"x\")";
  for (const Case& c : cases) {
    Plant(kColleagueC, "records/" + c.record_name + ".scr", FormatRecordFile(record), 0664);
  }
  const std::string exported = As(kTeacherA, [] {
    const ClassListing listing = ListClass("records/");
    ClassReportInput input;
    for (const RosterEntry& entry : listing.entries) {
      input.students.push_back(StudentResultOf(entry));
    }
    return FormatRosterCsv(listing.entries) + "\n--html--\n" + FormatClassReport(input);
  });
  const std::string csv = exported.substr(0, exported.find("\n--html--\n"));
  const std::string html = exported.substr(exported.find("\n--html--\n"));
  for (const Case& c : cases) {
    EXPECT_NE(csv.find("\r\n" + c.cell + ","), std::string::npos) << c.cell << " in\n" << csv;
  }
  EXPECT_NE(csv.find(",'=HYPERLINK("), std::string::npos) << csv;
  EXPECT_EQ(html.find("\xe2\x80\xae"), std::string::npos);
  EXPECT_NE(html.find("cod&lt;U+202E&gt;gpj.exe"), std::string::npos);
  for (const std::string& text : {csv, html}) {
    std::vector<char32_t> points;
    size_t bad_at = 0;
    EXPECT_TRUE(DecodeUtf8(text, points, bad_at)) << "not UTF-8 at byte " << bad_at;
    for (const char ch : text) {
      const auto byte = static_cast<unsigned char>(ch);
      EXPECT_TRUE(byte >= 0x20 || ch == '\r' || ch == '\n') << "control byte " << int{byte};
    }
  }
}

}  // namespace
}  // namespace mb
