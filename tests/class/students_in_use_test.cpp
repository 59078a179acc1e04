/*
 * Claims one of three records, lists the class and checks that marking the listing names the
 * editor on that entry alone. The claim is then released and the same listing marked again, which
 * must clear the name.
 */
#include "class/students_in_use.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "records/record_claim.h"
#include "support/holder_text.h"
#include "support/roster_fixture.h"

namespace mb {
namespace {

class StudentsInUseTest : public test::InClassFolder {};

TEST_F(StudentsInUseTest, MarksOnlyTheStudentsBeingEdited) {
  std::filesystem::create_directories("records");
  for (const char* name : {"ann", "bob", "cid"}) {
    WriteFile(std::string("records/") + name + ".scr", "\"x\"\r\n");
  }
  RecordLock lock;
  ASSERT_TRUE(ClaimRecord("records/", "bob", "markbook", lock).ok);
  // A lock file left by a run that ended without removing it holds no lock.
  WriteFile("records/.cid.scr.lock", "markbook 1 gone-host\n");

  ClassListing listing = ListClass("records/");
  MarkStudentsInUse("records/", listing);
  ASSERT_EQ(listing.entries.size(), 3u);
  for (const RosterEntry& entry : listing.entries) {
    const std::string want =
        entry.record_name == "bob"
            ? "markbook of " + test::ThisUserName() + " (process " + std::to_string(getpid())
            : "";
    // Only the start of the text is compared, up to the process number. For ann and cid the wanted
    // text is empty, so this check passes whatever the entry holds and the emptiness check after
    // it decides.
    EXPECT_EQ(entry.in_use_by.substr(0, want.size()), want) << entry.record_name;
    EXPECT_EQ(entry.in_use_by.empty(), want.empty()) << entry.record_name;
  }
  EXPECT_FALSE(RecordEditor("records/", "bob").empty());
  ReleaseRecordLock(lock);
  MarkStudentsInUse("records/", listing);
  for (const RosterEntry& entry : listing.entries) {
    EXPECT_TRUE(entry.in_use_by.empty()) << entry.record_name;
  }
}

}  // namespace
}  // namespace mb
