#pragma once

#include <string>
#include <vector>

#include "reports/report_cards.h"

namespace mb {

// One student of the fixture class: results and the record values that give them.
inline ReportCardStudent FixtureStudent(const char* name, const char* record, WeightLayout layout,
                                        std::array<int, 4> weights, std::array<int, 4> period,
                                        int computed, int adjustment, const char* letter) {
  ReportCardStudent card;
  StudentResult& r = card.result;
  r.record_name = record;
  r.student_name = name;
  r.status = ResultStatus::kGraded;
  r.layout = layout;
  r.computed_average = static_cast<int16_t>(computed);
  r.final_average = static_cast<int16_t>(computed + adjustment);
  r.to_date = r.final_average;  // every period marked, unless the caller says otherwise
  r.letter = letter;
  card.values[1] = name;
  const char* cutoffs[] = {"93", "90", "87", "83", "80", "77", "73", "70", "67", "63", "60", "0"};
  for (int k = 0; k < 12; ++k) {
    card.values[91U + static_cast<size_t>(k)] = cutoffs[k];
  }
  card.values[90] = adjustment != 0 ? std::to_string(adjustment) : "";
  for (size_t p = 0; p < 4; ++p) {
    card.values[2 + p] = std::to_string(weights[p]);
    if (period[p] < 0) {
      continue;
    }
    // Two equal scores per period give that period the wanted average.
    card.values[6 + p * 20] = std::to_string(period[p]);
    card.values[16 + p * 20] = std::to_string(period[p]);
  }
  // What the layout computes, a pooled average repeated for each period of its pool.
  for (int p = 1; p <= 4; ++p) {
    const auto own = static_cast<size_t>(p - 1);
    const auto start = static_cast<size_t>(PoolStart(layout, p) - 1);
    if (layout != WeightLayout::kUnweighted && !(layout == WeightLayout::kCustom && p == 4) &&
        period[start] >= 0) {
      r.period_averages[own] = static_cast<int16_t>(period[start]);
    }
  }
  return card;
}

// A small class with every kind of student a report must show: four layouts, a name made of
// markup, accented CP437 names, rejected weights and a record that cannot be read.
inline std::vector<ReportCardStudent> FixtureClass() {
  std::vector<ReportCardStudent> students;
  students.push_back(FixtureStudent("Ann Lee", "lee", WeightLayout::kFourPeriods, {10, 20, 30, 40},
                                    {80, 70, 90, 60}, 73, 0, "C "));
  students.push_back(FixtureStudent("<b>&\"'", "hostile", WeightLayout::kPooled12, {30, 30, 20, 20},
                                    {88, 88, 92, 95}, 90, 2, "A-"));
  students.push_back(FixtureStudent("Ren\x82 Dupont", "dupont", WeightLayout::kPooled123,
                                    {25, 25, 25, 25}, {84, 84, 84, 78}, 82, 0, "B-"));
  ReportCardStudent custom = FixtureStudent("\x9Anal Zimmer", "zimmer", WeightLayout::kCustom,
                                            {50, 25, 25, 0}, {96, 96, 96, -1}, 96, 0, "A ");
  custom.values[86] = "Custom";
  custom.values[66] = "100";
  custom.values[76] = "90";
  custom.result.row_averages = {100, 90};
  students.push_back(custom);
  students.push_back(FixtureStudent("Sam Ortiz", "ortiz", WeightLayout::kFourPeriods,
                                    {40, 20, 20, 20}, {75, 71, 77, 73}, 74, 0, "C "));
  students.push_back(FixtureStudent("Kim Low", "low", WeightLayout::kUnweighted, {0, 0, 0, 0},
                                    {55, 57, 51, -1}, 54, 0, "F "));
  // Mid-term: (30 x 90 + 35 x 90) / 100 = 58.5 counts period 3 as 0; to date / 65 = 90.
  ReportCardStudent mid_term = FixtureStudent("Mia Park", "park_mia", WeightLayout::kFourPeriods,
                                              {30, 35, 35, 0}, {90, 90, -1, -1}, 58, 0, "F ");
  mid_term.result.to_date = 90;
  mid_term.result.counted_as_zero = 0b0100;
  mid_term.comment = "Mia works steadily.\nThe third period is still to come.";
  students.push_back(mid_term);
  ReportCardStudent rejected = FixtureStudent("Max Weber", "weber", WeightLayout::kFourPeriods,
                                              {40, 30, 0, 0}, {65, 69, 0, 0}, 0, 0, "");
  rejected.result.status = ResultStatus::kWeightsRejected;
  rejected.result.to_date.reset();
  students.push_back(rejected);
  ReportCardStudent unreadable;
  unreadable.result.record_name = "broken";
  unreadable.result.status = ResultStatus::kUnreadable;
  unreadable.result.status_detail = "the file holds 40 of the 102 values";
  students.push_back(unreadable);
  return students;
}

// The results alone, for the class report.
inline std::vector<StudentResult> FixtureResults() {
  std::vector<StudentResult> results;
  for (const ReportCardStudent& card : FixtureClass()) {
    results.push_back(card.result);
  }
  return results;
}

}  // namespace mb
