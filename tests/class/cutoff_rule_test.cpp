/*
 * Checks the verdict CheckCutoffs gives on a record's twelve letter cut-offs. Each case writes its
 * texts into the cut-off fields of a fresh record, so nothing else in the record can decide the
 * outcome. The verdicts tested are usable, none set and out of order.
 */
#include "class/cutoff_rule.h"

#include <gtest/gtest.h>

#include <array>

#include "grading/field_numbers.h"

namespace mb {
namespace {

TEST(CutoffRuleTest, OnlyDescendingCutoffsGiveAMeaningfulLetter) {
  using Cutoffs = std::array<const char*, 12>;
  struct Case {
    const char* what;
    Cutoffs cutoffs;
    CutoffUse want;
  };
  // An empty cut-off reads as 0, so "A empty, A- set" is 0 before 87 and thus rises. Twelve zeros
  // never rise, yet they must give kNone, so being in order is not enough for kUsable. Compared as
  // text, "100" would sort before "95" and the last case would count as out of order.
  const Case cases[] = {
      {"descending",
       {"90", "87", "83", "80", "77", "73", "70", "67", "63", "60", "57", "1"},
       CutoffUse::kUsable},
      {"equal neighbours only empty a band",
       {"90", "90", "80", "80", "70", "60", "50", "40", "30", "20", "10", "5"},
       CutoffUse::kUsable},
      {"trailing empty cut-offs count as 0 and stay in order",
       {"90", "80", "70", "60", "", "", "", "", "", "", "", ""},
       CutoffUse::kUsable},
      {"all empty", {"", "", "", "", "", "", "", "", "", "", "", ""}, CutoffUse::kNone},
      {"all zero reads like all empty",
       {"0", "0", "", "0", "", "", "", "", "", "", "", "00"},
       CutoffUse::kNone},
      {"a later cut-off above an earlier one: 95 after 80",
       {"90", "80", "95", "70", "", "", "", "", "", "", "", ""},
       CutoffUse::kOutOfOrder},
      {"A empty, A- set",
       {"", "87", "83", "", "", "", "", "", "", "", "", ""},
       CutoffUse::kOutOfOrder},
      {"ascending",
       {"1", "5", "10", "15", "20", "30", "40", "50", "60", "70", "80", "90"},
       CutoffUse::kOutOfOrder},
      {"only the last is out",
       {"90", "87", "83", "80", "77", "73", "70", "67", "63", "60", "57", "58"},
       CutoffUse::kOutOfOrder},
      {"read as numbers, not text",
       {"100", "95", "9", "", "", "", "", "", "", "", "", ""},
       CutoffUse::kUsable},
  };
  for (const Case& c : cases) {
    GradeRecord record;
    for (int k = 0; k < field::kCutoffCount; ++k) {
      record.value[field::kFirstCutoff + k] = c.cutoffs[static_cast<size_t>(k)];
    }
    EXPECT_EQ(CheckCutoffs(record), c.want) << c.what;
  }
}

}  // namespace
}  // namespace mb
