#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace mb {

// How the final average is formed from the weights: the first rule whose weights match, in the
// order of kFinalRules. "Pooled" periods are averaged over all their scores together.
enum class FinalRule : uint8_t {
  kNoWeights,
  kFirstThreeEqualPooled,
  kFirstThreeEqualPooledWithFourth,
  kFirstTwoEqualPooledWithThirdAndFourth,
  kFirstTwoEqualPooledWithThird,
  kFirstTwoEqualPooledWithFourth,
  kFirstTwoEqualPooledAlone,
  kOneWeight,
  kEachPeriodWeighted,
  kCustomRows,
};

// A rule and what it says, in words the tests and the manual share.
struct FinalRuleText {
  FinalRule rule;
  std::string_view words;
};

inline constexpr std::array kFinalRules = {
    FinalRuleText{FinalRule::kNoWeights, "no weights: the average of every score"},
    FinalRuleText{FinalRule::kFirstThreeEqualPooled,
                  "equal first three weights and no fourth: periods 1 to 3 pooled"},
    FinalRuleText{FinalRule::kFirstThreeEqualPooledWithFourth,
                  "equal first three weights up to 33: periods 1 to 3 pooled, then period 4"},
    FinalRuleText{FinalRule::kFirstTwoEqualPooledWithThirdAndFourth,
                  "equal first two weights up to 50: periods 1 and 2 pooled, then 3 and 4"},
    FinalRuleText{FinalRule::kFirstTwoEqualPooledWithThird,
                  "equal first two weights up to 50: periods 1 and 2 pooled, then period 3"},
    FinalRuleText{FinalRule::kFirstTwoEqualPooledWithFourth,
                  "equal first two weights up to 50: periods 1 and 2 pooled, then period 4"},
    FinalRuleText{FinalRule::kFirstTwoEqualPooledAlone,
                  "equal first two weights up to 50 and no others: periods 1 and 2 pooled"},
    FinalRuleText{FinalRule::kOneWeight, "one weight alone: that period's average"},
    FinalRuleText{FinalRule::kEachPeriodWeighted, "any other weights: each period on its own"},
    FinalRuleText{FinalRule::kCustomRows,
                  "Custom: periods 1 to 3 pooled, period 4's two rows on their own"},
};

// The words of `rule` in kFinalRules.
constexpr std::string_view FinalRuleWords(FinalRule rule) {
  for (const FinalRuleText& text : kFinalRules) {
    if (text.rule == rule) {
      return text.words;
    }
  }
  return {};
}

}  // namespace mb
