// The claim a lock file holds: read back from untrusted bytes, shown in words, and judged.
#include "platform/system/claim_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/system/claim_verdict.h"

namespace mb {
namespace {

// Each case goes from bytes through ParseClaim to ClaimHolderText, so the claim is checked by the
// words a user would read. start_ticks is compared apart because those words leave it out. Without
// a user line the "of ..." part is dropped, and without a start line the start reads as 0.
TEST(ClaimText, ReadsBackWhatItWritesAndWhatEarlierVersionsWrote) {
  ClaimText mine;
  mine.named = true;
  mine.program = "markbook";
  mine.user = "teacher2";
  mine.host = "lab-3";
  mine.boot = "0f3a4c2e-1111-2222-3333-444455556666";
  mine.pid = 812;
  mine.start_ticks = 123456;
  struct Case {
    const char* name;
    std::string bytes;
    std::string holder;
    unsigned long long start_ticks;
  };
  // An empty file and a lone word both read as unnamed, while a bad pid such as 8x2 keeps the
  // claim named and shows as "?". A start of 24 digits does not fit in 64 bits and reads as 0. In
  // the escapes case the program has both ESC and "[" replaced by "?", but the host keeps its "[".
  // That literal is split after \x07 because the b would otherwise be taken as one more hex digit.
  const Case cases[] = {
      {"this version's", FormatClaim(mine), "markbook of teacher2 (process 812 on lab-3)", 123456},
      {"an earlier version's", "markbook 812 lab-3\n", "markbook (process 812 on lab-3)", 0},
      {"with CR LF", "roster 9 pc\r\nuser ann\r\nstart 5\r\n", "roster of ann (process 9 on pc)",
       5},
      {"empty", "", "another program (not yet named in its lock file)", 0},
      {"one word", "markbook\n", "another program (not yet named in its lock file)", 0},
      {"a pid that is no number", "markbook 8x2 lab-3\n", "markbook (process ? on lab-3)", 0},
      {"escapes in every field",
       "\x1b[2Jmark 12 lab\x1b[31m\nuser a\x07"
       "b\n",
       "??2Jmark of a?b (process 12 on lab?[31m)", 0},
      {"a start too long to be a number", "m 1 h\nstart 123456789012345678901234\n",
       "m (process 1 on h)", 0},
  };
  for (const Case& c : cases) {
    const ClaimText read = ParseClaim(c.bytes);
    EXPECT_EQ(ClaimHolderText(read), c.holder) << c.name;
    EXPECT_EQ(read.start_ticks, c.start_ticks) << c.name;
  }
  // The boot id does not appear in the holder text, so its round trip needs a check of its own.
  EXPECT_EQ(ParseClaim(FormatClaim(mine)).boot, mine.boot);
  EXPECT_EQ(ClaimHolderText(mine, "4 min ago"),
            "markbook of teacher2 (process 812 on lab-3, 4 min ago)");
}

TEST(ClaimText, FieldsAreCutShort) {
  // The limits differ by field: 100 letters of program are cut to 32, and 300 of host to 64. The
  // host is still found, so the cut must not shift where the next word starts.
  const std::string bytes = std::string(100, 'p') + " 1 " + std::string(300, 'h') + "\n";
  const ClaimText read = ParseClaim(bytes);
  EXPECT_EQ(read.program.size(), 32u);
  EXPECT_EQ(read.host.size(), 64u);
}

TEST(ClaimText, AgeInWords) {
  // The pairs sit on both sides of the limits, and parts of a unit are dropped: 3599 seconds is 59
  // min, not 60. Hours run on past one day, so 47 h stays in hours and 48 h becomes 2 days.
  const struct {
    long long seconds;
    const char* words;
  } cases[] = {{0, "just now"},           {59, "just now"},           {60, "1 min ago"},
               {240, "4 min ago"},        {3599, "59 min ago"},       {3600, "1 h ago"},
               {47LL * 3600, "47 h ago"}, {2LL * 86400, "2 days ago"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ClaimAgeText(c.seconds), c.words) << c.seconds;
  }
}

TEST(ClaimVerdict, HoldsWhatMayStillRunAndFreesWhatIsProvedGone) {
  ClaimText named;
  named.named = true;
  named.program = "markbook";
  named.host = "lab-3";
  named.pid = 812;
  const ClaimText unnamed;
  constexpr auto kAlive = ClaimedProcess::kAlive;
  constexpr auto kGone = ClaimedProcess::kGone;
  constexpr auto kOther = ClaimedProcess::kOtherHost;
  constexpr auto kHeld = ClaimVerdict::kHeld;
  constexpr auto kElsewhere = ClaimVerdict::kHeldElsewhere;
  constexpr auto kFree = ClaimVerdict::kFree;
  struct Case {
    const char* name;
    bool named;
    ClaimedProcess process;
    bool locks_shared;
    bool held_by_this_run;
    long long age;
    ClaimVerdict want;
  };
  // Age counts only for an unnamed claim where locks are not shared: 5 seconds old is held, 61 is
  // free. A named claim of another host stays held there even at 86400 seconds, and a gone process
  // frees its claim at age 0.
  const Case cases[] = {
      {"live process of this host, shared locks", true, kAlive, true, false, 0, kHeld},
      {"live process of this host, FUSE", true, kAlive, false, false, 0, kHeld},
      {"gone process of this host, shared locks", true, kGone, true, false, 0, kFree},
      {"gone process of this host, FUSE", true, kGone, false, false, 9000, kFree},
      {"other host, shared locks", true, kOther, true, false, 0, kFree},
      {"other host, FUSE", true, kOther, false, false, 0, kElsewhere},
      {"other host, FUSE, a day old", true, kOther, false, false, 86400, kElsewhere},
      {"unnamed, shared locks", false, kOther, true, false, 0, kFree},
      {"unnamed and new, FUSE", false, kOther, false, false, 5, kHeld},
      {"unnamed and old, FUSE", false, kOther, false, false, 61, kFree},
      {"this run's own", true, kAlive, false, true, 0, kHeld},
  };
  for (const Case& c : cases) {
    ClaimFacts facts;
    facts.claim = c.named ? named : unnamed;
    facts.process = c.process;
    facts.locks_shared = c.locks_shared;
    facts.held_by_this_run = c.held_by_this_run;
    facts.age_seconds = c.age;
    EXPECT_EQ(JudgeClaim(facts), c.want) << c.name;
  }
}

}  // namespace
}  // namespace mb
