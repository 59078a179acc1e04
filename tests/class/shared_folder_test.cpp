// Removing, restoring and creating students in a class folder that teachers A and B and their
// colleague C share: what C plants there must not turn A's actions against A or another class.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "class/class_import.h"
#include "class/new_student.h"
#include "class/record_moves.h"
#include "class/student_versions.h"
#include "records/record_file.h"
#include "records/record_history.h"
#include "support/failing_calls.h"
#include "support/file_bytes.h"
#include "support/shared_class_folder.h"

namespace mb {
namespace {

namespace fs = std::filesystem;
using test::kColleagueC;
using test::kTeacherA;
using test::ReadBytes;

std::string RecordBytes(const std::string& first_value) {
  GradeRecord record;
  record.value[1] = first_value;
  return FormatRecordFile(record);
}

std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The name of a version of `record_name` at a fixed time, as the history spells it.
std::string VersionName(const std::string& record_name) {
  return VersionFileName(VersionAt("records/", record_name, 1'700'000'000'000'000'000));
}

using SharedFolder = test::SharedClassFolder;

// C makes history/ a link to another class's record folder: removing a student moves nothing
// there (that class would list it as its own student), and the student stays.
TEST_F(SharedFolder, RemovingAStudentNeverGoesThroughALinkedHistory) {
  Plant(kTeacherA, "records/ann.scr", RecordBytes("ann"), 0664);
  As(kColleagueC, [&] {
    symlink((other_ + "/records").c_str(), "records/history");
    return std::string();
  });
  const std::string removed = As(kTeacherA, [] {
    const FileStatus status = RemoveStudent("records/", "ann");
    return status.ok ? std::string("removed") : status.message;
  });
  EXPECT_NE(removed.find("a link is on its path"), std::string::npos) << removed;
  EXPECT_EQ(ReadBytes("records/ann.scr"), RecordBytes("ann"));
  EXPECT_EQ(NamesIn(other_ + "/records"), std::set<std::string>{"y.scr"});
}

// Versions A may not trust are listed as unreadable and never put back: one that C made a link
// to another class's record, and one a killed copy left empty.
TEST_F(SharedFolder, AVersionThatIsALinkOrCannotBeReadIsNeverRestored) {
  Plant(kTeacherA, "records/ann.scr", RecordBytes("ann now"), 0664);
  Plant(kTeacherA, "records/bob.scr", RecordBytes("bob now"), 0664);
  fs::create_directory("records/history");
  ASSERT_EQ(chown("records/history", kTeacherA.uid, test::kClassGroup), 0);
  ASSERT_EQ(chmod("records/history", 02775), 0);
  As(kColleagueC, [&] {
    symlink(OtherRecord().c_str(), VersionName("ann").c_str());
    return std::string();
  });
  Plant(kColleagueC, VersionName("bob"), "", 0664);
  const std::string outcome = As(kTeacherA, [] {
    std::string said;
    for (const char* name : {"ann", "bob"}) {
      std::vector<StudentVersion> versions;
      ListStudentVersions("records/", name, versions);
      if (versions.size() != 1) {
        said += std::string(name) + ": " + std::to_string(versions.size()) + " versions; ";
        continue;
      }
      const bool unreadable = versions[0].entry.standing == StudentStanding::kUnreadable;
      const FileStatus restored = RestoreVersion("records/", name, versions[0].version);
      said += std::string(name) + (unreadable ? ": listed unreadable" : ": listed readable") +
              (restored.ok ? ", restored; " : ", refused; ");
    }
    return said;
  });
  EXPECT_EQ(outcome, "ann: listed unreadable, refused; bob: listed unreadable, refused; ");
  EXPECT_EQ(ReadBytes("records/ann.scr"), RecordBytes("ann now"));
  EXPECT_EQ(ReadBytes("records/bob.scr"), RecordBytes("bob now"));
}

// A new student's record is synced before it gets its name: a sync that fails makes nothing.
TEST_F(SharedFolder, ANewStudentsRecordIsSyncedBeforeItExists) {
  const std::string made = As(kTeacherA, [] {
    const test::ScopedCallFault fault("fsync", EIO);
    const FileStatus created = CreateStudentRecord("records/", "ann", "Lee, Ann");
    return created.ok ? std::string("created") : created.message;
  });
  EXPECT_NE(made.find("Input/output error"), std::string::npos) << made;
  EXPECT_FALSE(fs::exists(fs::symlink_status("records/ann.scr")));
  EXPECT_EQ(As(kTeacherA,
               [] {
                 return std::string(
                     CreateStudentRecord("records/", "ann", "Lee, Ann").ok ? "created" : "failed");
               }),
            "created");
  EXPECT_EQ(NamesIn("records"), std::set<std::string>{"ann.scr"});
}

// A refused value is quoted only in its first 60 characters: a name of 100,000 gives a message
// of one short line.
TEST(ImportRefusals, QuoteOnlyTheFirstSixtyCharactersOfAValue) {
  const std::string huge(100000, 'x');
  const ImportPlan plan = PlanImport("name,record\n" + huge + ",\nAnn," + huge + "\n", {});
  ASSERT_EQ(plan.refused.size(), 2u);
  for (const RefusedRow& row : plan.refused) {
    EXPECT_LT(row.reason.size(), 200u) << row.line;
    EXPECT_NE(row.reason.find("\"" + std::string(60, 'x') + "...\""), std::string::npos)
        << row.reason.substr(0, 200);
  }
}

}  // namespace
}  // namespace mb
