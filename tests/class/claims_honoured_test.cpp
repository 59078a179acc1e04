// A claim another PC holds on a share without shared locks keeps every part of the suite out:
// markbook's claim, roster's in-use, rename and remove; the same claim on a local disk, whose
// free kernel lock proves its holder gone, keeps nothing out.
#include <gtest/gtest.h>
#include <sys/statfs.h>

#include <filesystem>
#include <string>

#include "class/class_listing.h"
#include "class/record_moves.h"
#include "class/students_in_use.h"
#include "platform/system/system_calls.h"
#include "records/record_claim.h"
#include "support/roster_fixture.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

// Replaces statfs and reports success with a FUSE filesystem type whatever path is asked about, so
// the test can take the path for unshared locks without a real mount. The result is zeroed first,
// leaving no field undefined.
int ReportFuse(const char*, struct statfs* info) {
  *info = {};
  info->f_type = 0x65735546;
  return 0;
}

class ClaimsHonouredTest : public test::InClassFolder {};

TEST_F(ClaimsHonouredTest, AnotherPcsClaimKeepsEveryEditorOutWhereLocksAreNotShared) {
  const std::string claim = "markbook 812 lab-3\nuser teacher2\nstart 99\nboot ab\n";
  // The holder's description is put together from the claim's text: program, user, process number
  // and computer name.
  const std::string holder = "markbook of teacher2 (process 812 on lab-3, just now)";
  for (const bool fuse : {true, false}) {
    const char* where = fuse ? "FUSE" : "local";
    // The FUSE round leaves its record and claim behind, so each round starts from an empty
    // folder.
    fs::remove_all("records");
    WriteRecord("records/", "ann", Named("Lee, Ann"));
    WriteFile("records/.ann.scr.lock", claim);
    SystemCalls calls = RealSystemCalls();
    if (fuse) {
      calls.statfs = ReportFuse;
    }
    // Installed before the first listing, so that every step of the round sees the same kind of
    // filesystem.
    const ScopedSystemCalls swap(calls);

    ClassListing listing = ListClass("records/");
    MarkStudentsInUse("records/", listing);
    ASSERT_EQ(listing.entries.size(), 1u) << where;
    EXPECT_EQ(listing.entries[0].in_use_by, fuse ? holder : "") << where;
    EXPECT_EQ(RecordEditor("records/", "ann"), fuse ? holder : "") << where;

    RecordLock lock;
    const FileStatus claimed = ClaimRecord("records/", "ann", "markbook", lock);
    // On the local round the rename below needs this claim gone, or the test would block itself.
    // On the FUSE round nothing was claimed, and releasing the lock must not remove the other PC's
    // file, which the byte comparison further down confirms.
    ReleaseRecordLock(lock);
    const FileStatus renamed = RenameStudent("records/", "ann", "anne");
    if (fuse) {
      const std::string refusal = "record file \"records/ann.scr\" is in use by " + holder +
                                  "; if lab-3 is off, roster --break-claim ann frees it";
      EXPECT_EQ(claimed.message, refusal) << where;
      EXPECT_EQ(renamed.message, refusal) << where;
      EXPECT_EQ(RemoveStudent("records/", "ann").message, refusal) << where;
      EXPECT_EQ(test::ReadBytes("records/.ann.scr.lock"), claim) << "the claim is left alone";
      EXPECT_TRUE(fs::exists("records/ann.scr")) << where;
    } else {
      EXPECT_TRUE(claimed.ok) << claimed.message;
      EXPECT_TRUE(renamed.ok) << renamed.message;
      EXPECT_TRUE(fs::exists("records/anne.scr")) << where;
      EXPECT_FALSE(fs::exists("records/.ann.scr.lock")) << "taken over, then given up";
    }
  }
}

}  // namespace
}  // namespace mb
