// roster --break-claim, and the notice of a class whose locks stay on this PC.
#include <gtest/gtest.h>
#include <sys/statfs.h>

#include <filesystem>
#include <string>

#include "platform/system/claim_text.h"
#include "platform/system/system_calls.h"
#include "records/record_claim.h"
#include "roster/break_claim_command.h"
#include "roster/list_view.h"
#include "roster/roster_keys_fixture.h"
#include "support/message_checks.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

// Gives the same answer for whichever path is asked about, so the tests don't need a real mount.
// The struct is cleared first, leaving f_type as the one field that says anything.
int ReportFuse(const char*, struct statfs* info) {
  *info = {};
  info->f_type = 0x65735546;
  return 0;
}

// Starts from the real calls and replaces statfs alone, so lock files are still made, read and
// removed on the real disk.
SystemCalls FuseCalls() {
  SystemCalls calls = RealSystemCalls();
  calls.statfs = ReportFuse;
  return calls;
}

class BreakClaimTest : public test::RosterKeysTest {
 protected:
  void SetUp() override {
    RosterKeysTest::SetUp();
    WriteRecord("records/", "ann", Named("Lee, Ann"));
  }

  // Runs the command with both output streams captured apart and returns its exit status. Each
  // capture must be ended by its GetCaptured call before the next Break, as GoogleTest allows one
  // capture per stream at a time.
  static int Break(const std::string& name, bool yes, std::string& out, std::string& err) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = BreakClaimCommand(name, yes);
    out = testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    return status;
  }
};

TEST_F(BreakClaimTest, ShowsTheHolderAndTheRiskAndBreaksOnlyWhenToldTo) {
  // A claim as another PC would leave it. Its program, process, host and user come back in the
  // message as "markbook of teacher2 (process 812 on lab-3".
  const std::string other_pc = "markbook 812 lab-3\nuser teacher2\nstart 99\nboot ab\n";
  const std::string lock_file = "records/.ann.scr.lock";
  const ScopedSystemCalls swap(FuseCalls());
  struct Case {
    const char* name;
    const char* planted;  // nullptr: no lock file
    bool yes;
    int status;
    const char* out;  // a part of standard output
    const char* err;  // standard error
    // Whether the lock file exists afterwards, which is also false where none was planted.
    bool kept;
  };
  const Case cases[] = {
      {"nothing to break", nullptr, true, 0, "ann has no claim to break.\n", "", false},
      {"another PC's, told yes", other_pc.c_str(), true, 0,
       "ann is claimed by markbook of teacher2 (process 812 on lab-3, just now).\n"
       "If that markbook still runs on lab-3, each save it tries from now on is refused\n",
       "", false},
      {"another PC's, no terminal to ask", other_pc.c_str(), false, 1,
       "what it saved before stays in the record",
       "roster: --break-claim asks first; without a terminal, add --yes\n", true},
  };
  for (const Case& c : cases) {
    // Clears what the case before may have left; removing a file that isn't there is no error.
    fs::remove(lock_file);
    if (c.planted != nullptr) {
      WriteFile(lock_file, c.planted);
    }
    std::string out;
    std::string err;
    EXPECT_EQ(Break("ann", c.yes, out, err), c.status) << c.name;
    EXPECT_NE(out.find(c.out), std::string::npos) << c.name << ": " << out;
    EXPECT_EQ(err, c.err) << c.name;
    EXPECT_EQ(fs::exists(lock_file), c.kept) << c.name;
    // A missing lock file alone doesn't prove a break: in "nothing to break" there was none to
    // begin with, so the message is expected only where one was planted.
    if (c.planted != nullptr && !c.kept) {
      EXPECT_NE(out.find("Claim of ann broken.\n"), std::string::npos) << c.name;
    }
  }
}

// The claim is taken by this test's own process, so its holder is alive on this PC. Even a yes
// given in advance doesn't override that.
TEST_F(BreakClaimTest, AClaimOfARunOnThisPcIsNeverBroken) {
  RecordLock lock;
  ASSERT_TRUE(ClaimRecord("records/", "ann", "markbook", lock).ok);
  std::string out;
  std::string err;
  EXPECT_EQ(Break("ann", true, out, err), 1);
  EXPECT_NE(err.find("which runs on this PC: end it there (the claim is not broken)"),
            std::string::npos)
      << err;
  // Looked at before the release, so the file's presence shows that Break left it alone.
  EXPECT_TRUE(fs::exists("records/.ann.scr.lock"));
  ReleaseRecordLock(lock);
  // A name that starts like an option is refused as a name, before any claim matters.
  EXPECT_EQ(Break("-x", true, out, err), 1);
  EXPECT_EQ(err, "roster: not a valid record name: \"-x\"\n");
}

TEST_F(BreakClaimTest, TheListSaysOnceWhereLocksStayOnThisPc) {
  const std::string notice =
      "Class on FUSE (sshfs): locks hold on this PC only; claims guard its records.";
  Run({});
  EXPECT_EQ(test::RowText(StatusRow()).find(notice), std::string::npos) << "a local disk";
  {
    // The swap ends with this block, so only the second run sees FUSE. The first run has already
    // shown the line without the notice.
    const ScopedSystemCalls swap(FuseCalls());
    Run({});
  }
  EXPECT_NE(test::RowText(StatusRow()).find(notice), std::string::npos)
      << test::RowText(StatusRow());
  // The notice has to fit a status line of 80 columns whole.
  EXPECT_LE(notice.size(), 80u);
}

}  // namespace
}  // namespace mb
