/*
 * Words the kept versions of a record for display: when each was kept, what differs from the
 * current record, and what each field is called. Times come from the clock conversion when in
 * range and from the version's stamp otherwise, then versions sharing a second are numbered.
 * Differences are found by comparing the stored text of fields, one number range at a time. The
 * ranges come from the field constants, which VersionDifferences and FieldLabel share.
 */
#include "class/version_compare.h"

#include <map>

#include "grading/field_numbers.h"
#include "grading/letter_rules.h"
#include "platform/system/clock.h"

namespace mb {
namespace {

constexpr int kPeriodCount = 4;
// The kLast constants are inclusive, hence the minus 1 here and the <= in the loops and tests that
// use them.
constexpr int kLastWeight = field::kFirstWeight + kPeriodCount - 1;
constexpr int kLastPeriodText = field::kFirstPeriodText + kPeriodCount - 1;
constexpr int kLastCutoff = field::kFirstCutoff + field::kCutoffCount - 1;

const std::string& Value(const GradeRecord& record, int f) {
  return record.value[static_cast<size_t>(f)];
}

bool RangeDiffers(const GradeRecord& a, const GradeRecord& b, int first, int last) {
  for (int f = first; f <= last; ++f) {
    if (Value(a, f) != Value(b, f)) {
      return true;
    }
  }
  return false;
}

// "YYYY-MM-DD HH:MM:SS ?" from a stamp as its name writes it, for a time no clock can show.
std::string UnconvertedTime(std::string_view stamp) {
  // The cuts below need 15 characters: eight for the date, one that is skipped, six for the time.
  // "20991231-235959" becomes "2099-12-31 23:59:59 ?"; a shorter stamp is shown whole.
  if (stamp.size() < 15) {
    return std::string(stamp) + " ?";
  }
  return std::string(stamp.substr(0, 4)) + "-" + std::string(stamp.substr(4, 2)) + "-" +
         std::string(stamp.substr(6, 2)) + " " + std::string(stamp.substr(9, 2)) + ":" +
         std::string(stamp.substr(11, 2)) + ":" + std::string(stamp.substr(13, 2)) + " ?";
}

}  // namespace

std::string VersionTimeText(const RecordVersion& version) {
  return version.in_range ? LocalTimeText(version.time_ns)
                          : UnconvertedTime(VersionStampText(version));
}

std::vector<std::string> VersionTimeTexts(const std::vector<RecordVersion>& versions) {
  std::vector<std::string> texts;
  std::map<std::string, int> sharing;  // how many versions in range show each second
  for (const RecordVersion& version : versions) {
    texts.push_back(VersionTimeText(version));
    if (version.in_range) {
      ++sharing[texts.back()];
    }
  }
  // Numbered oldest first: the list runs newest first, so count down from the share.
  std::map<std::string, int> next;
  // The second pass needs the finished counts, since a version cannot be numbered until it is
  // known how many share its second.
  for (size_t i = 0; i < versions.size(); ++i) {
    if (!versions[i].in_range || sharing[texts[i]] < 2) {
      continue;
    }
    // The first version met in a second sets the counter to the share; later ones find it there.
    // The lookup must come before the suffix is added, because the plain text is the key.
    const auto [at, first] = next.try_emplace(texts[i], sharing[texts[i]]);
    // With three versions in one second the counter runs 3, 2, 1, so the newest gets " #3" and the
    // oldest " #1".
    texts[i] += " #" + std::to_string(at->second--);
  }
  return texts;
}

std::vector<std::string> VersionDifferences(const GradeRecord& version,
                                            const GradeRecord& current) {
  std::vector<std::string> parts;
  if (Value(version, field::kName) != Value(current, field::kName)) {
    parts.emplace_back("name");
  }
  if (RangeDiffers(version, current, field::kFirstWeight, kLastWeight)) {
    parts.emplace_back("weights");
  }
  for (int period = 0; period < kPeriodCount; ++period) {
    const int first = field::kFirstScore + period * field::kScoresPerPeriod;
    int changed = 0;
    for (int f = first; f < first + field::kScoresPerPeriod; ++f) {
      // Texts are compared, not numbers, so "85" against "085" counts as a changed score.
      changed += Value(version, f) != Value(current, f) ? 1 : 0;
    }
    if (changed > 0) {
      parts.push_back("P" + std::to_string(period + 1) + ": " + std::to_string(changed) +
                      (changed == 1 ? " score" : " scores"));
    }
  }
  if (RangeDiffers(version, current, field::kFirstPeriodText, kLastPeriodText)) {
    parts.emplace_back("notes");
  }
  if (Value(version, field::kAdjustment) != Value(current, field::kAdjustment)) {
    parts.emplace_back("adjustment");
  }
  if (RangeDiffers(version, current, field::kFirstCutoff, kLastCutoff)) {
    parts.emplace_back("cut-offs");
  }
  return parts;
}

std::string FieldLabel(int f) {
  if (f == field::kName) {
    return "Name";
  }
  if (f >= field::kFirstWeight && f <= kLastWeight) {
    return "Weight " + std::to_string(f - field::kFirstWeight + 1);
  }
  if (f >= field::kFirstScore && f <= field::kLastScore) {
    // Scores lie period after period, so the quotient gives the period and the remainder the place
    // in it, both from 0. Index 0 is "P1 score 1", and index kScoresPerPeriod is "P2 score 1".
    const int index = f - field::kFirstScore;
    return "P" + std::to_string(index / field::kScoresPerPeriod + 1) + " score " +
           std::to_string(index % field::kScoresPerPeriod + 1);
  }
  if (f >= field::kFirstPeriodText && f <= kLastPeriodText) {
    return "P" + std::to_string(f - field::kFirstPeriodText + 1) + " note";
  }
  if (f == field::kAdjustment) {
    return "Adjustment";
  }
  if (f >= field::kFirstCutoff && f <= kLastCutoff) {
    // Cut-offs are matched to letters by position, so the cut-off fields and kLetterGrades must
    // keep the same order.
    std::string letter(kLetterGrades[static_cast<size_t>(f - field::kFirstCutoff)]);
    if (letter.back() == ' ') {
      letter.pop_back();
    }
    return "Cut-off " + letter;
  }
  return "Field " + std::to_string(f);
}

}  // namespace mb
