/*
 * Turns a class listing into the input for printed report cards. The hook from KeepCardRecords
 * fills the records while the class is read, ReportCardsOf then joins them to the results by
 * record name, and AttachComments comes last, since it fills cards that must already exist.
 */
#include "reports/report_cards_of.h"

#include <algorithm>

#include "class/class_statistics.h"
#include "class/student_results.h"

namespace mb {

bool WantsCard(const CardRecords& cards, const std::string& record_name) {
  return cards.wanted.empty() ||
         std::find(cards.wanted.begin(), cards.wanted.end(), record_name) != cards.wanted.end();
}

LoadedRecordHook KeepCardRecords(CardRecords& cards) {
  // The hook holds a reference, so `cards` must outlive it and stay in place while the class is
  // read.
  return [&cards](const std::string& name, const GradeRecord& record) {
    if (WantsCard(cards, name)) {
      cards.records.emplace(name, record);
    }
  };
}

ReportCardsInput ReportCardsOf(const ClassListing& listing, const CardRecords& cards,
                               std::string class_name, std::string date) {
  ReportCardsInput input;
  input.class_name = std::move(class_name);
  input.date = std::move(date);
  const std::vector<StudentResult> results = StudentResults(listing);
  input.class_statistics = ComputeClassStatistics(results);
  for (const StudentResult& result : results) {
    if (!WantsCard(cards, result.record_name)) {
      continue;
    }
    ReportCardStudent card;
    card.result = result;
    // A wanted student without a kept record still gets a card, with its values left empty.
    if (const auto kept = cards.records.find(result.record_name); kept != cards.records.end()) {
      card.values = kept->second.value;
    }
    input.students.push_back(std::move(card));
  }
  return input;
}

void AttachComments(const StudentComments& comments, ReportCardsInput& input) {
  for (ReportCardStudent& card : input.students) {
    if (const auto said = comments.find(card.result.record_name); said != comments.end()) {
      card.comment = said->second;
    }
  }
}

}  // namespace mb
