#pragma once

namespace mb::field {

// The fields of a record by the part each plays, numbered 1 to 102 as the record file and the
// form number them.
inline constexpr int kName = 1;
inline constexpr int kFirstWeight = 2;  // W1 to W4 are fields 2 to 5
inline constexpr int kFirstScore = 6;
inline constexpr int kLastScore = 85;
inline constexpr int kScoresPerRow = 10;
inline constexpr int kScoresPerPeriod = 20;
inline constexpr int kPeriod1Text = 86;  // "Custom" here selects the Custom layout
inline constexpr int kPeriod3Text = 88;  // emptied by the Custom layout
inline constexpr int kFirstPeriodText = 86;
inline constexpr int kAdjustment = 90;
inline constexpr int kFirstCutoff = 91;
inline constexpr int kCutoffCount = 12;
inline constexpr int kCount = 102;

}  // namespace mb::field
