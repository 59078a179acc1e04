#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "class/class_listing.h"
#include "class/roster_order.h"

namespace mb {

// The key after `key` in the cycle name, average, to date, letter, name.
OrderKey NextOrderKey(OrderKey key);

// The collation key of a student's name (CP437): surname first, then the given names. A name
// with a comma is "Surname, Given names"; any other has its last word as the surname. Under the
// user's collation (LC_COLLATE) each part is the system's sort key of its UTF-8 text; under the
// C or POSIX collation, which would put accented letters after "z", each part is its letters with
// case and accents removed. Bytes compare as unsigned, part after part.
std::string NameSortKey(std::string_view student_name);

// Makes the name key of every entry that has none yet, each once. Stretches of one list may be
// keyed on several threads at once.
void MakeNameKeys(std::span<RosterEntry> entries);

// True when `a` comes before `b` in `order`.
//   name:    by the name key, then by RecordName (then by the exact name bytes, so the order is
//            total);
//   average: the graded by adjusted final average, highest first, then those without an
//            average grouped by standing (weights rejected, no scores, unreadable), ties by name;
//   to date: those with a standing to date by it, highest first, ties by name; then the others
//            grouped as for average;
//   letter:  the graded by letter, A first (a graded student whose cut-offs give no letter after
//            F), ties by average, highest first, then by name; then the ungraded as for average.
// Reversed turns the key around; students without an average stay at the foot either way.
bool ComesBefore(const RosterEntry& a, const RosterEntry& b, RosterOrder order = {});

// Puts the entries in `order`, making missing name keys first.
void SortRoster(std::vector<RosterEntry>& entries, RosterOrder order = {});

// Puts the listing's entries in `order` and records it as the listing's order.
void SortListing(ClassListing& listing, RosterOrder order);

}  // namespace mb
