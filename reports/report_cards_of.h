#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "class/class_listing.h"
#include "class/student_comments.h"
#include "reports/report_cards.h"

namespace mb {

// The students who get a card and, once the class is read, their records.
struct CardRecords {
  std::vector<std::string> wanted;  // RecordNames; empty for every student
  std::unordered_map<std::string, GradeRecord> records;
};

// True when `record_name` gets a card.
bool WantsCard(const CardRecords& cards, const std::string& record_name);

// A hook for ListClass that keeps the records of the students who get a card: the cards need
// every value of a record, read once with the class.
LoadedRecordHook KeepCardRecords(CardRecords& cards);

// The cards of the wanted students in the listing's order; the comparison on each card is with
// the whole class, whoever gets a card.
ReportCardsInput ReportCardsOf(const ClassListing& listing, const CardRecords& cards,
                               std::string class_name, std::string date);

// Puts each student's comment on the student's card.
void AttachComments(const StudentComments& comments, ReportCardsInput& input);

}  // namespace mb
