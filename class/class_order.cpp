#include "class/class_order.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "class/cp437_letters.h"
#include "grading/letter_rules.h"
#include "platform/pc/cp437.h"
#include "platform/system/environment.h"

namespace mb {
namespace {

// Separates the surname's key from the given names'; below every byte a part's key holds.
constexpr char kPartSeparator = '\0';

bool IsBlank(char c) {
  return c == ' ';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

struct NameParts {
  std::string_view surname;
  std::string_view given;
};

NameParts SplitName(std::string_view name) {
  name = Trimmed(name);
  const size_t comma = name.find(',');
  if (comma != std::string_view::npos) {
    return {Trimmed(name.substr(0, comma)), Trimmed(name.substr(comma + 1))};
  }
  const size_t blank = name.rfind(' ');
  if (blank == std::string_view::npos) {
    return {name, {}};
  }
  return {name.substr(blank + 1), Trimmed(name.substr(0, blank))};
}

// The C, POSIX and C.UTF-8 collations order by code point, which files "Emile" with an accent
// after "Zimmer"; our own key does better there.
bool CollatesByCodePoint() {
  const std::string name = CollationName();
  return name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.");
}

void AppendFoldedKey(std::string_view part, std::string& key) {
  for (const char c : part) {
    const size_t before = key.size();
    AppendBaseLetters(static_cast<uint8_t>(c), key);
    // Only the separator may be that low.
    for (size_t i = before; i < key.size(); ++i) {
      key[i] = key[i] == kPartSeparator ? '\x01' : key[i];
    }
  }
}

void AppendCollationKey(std::string_view part, std::string& key) {
  std::string utf8;
  utf8.reserve(part.size() * 2);
  for (const char c : part) {
    utf8 += Cp437GlyphUtf8(static_cast<uint8_t>(c));
  }
  std::array<char, 256> buffer;
  size_t length = std::strxfrm(buffer.data(), utf8.c_str(), buffer.size());
  if (length < buffer.size()) {
    key.append(buffer.data(), length);
    return;
  }
  const size_t start = key.size();
  key.resize(start + length + 1);
  length = std::strxfrm(key.data() + start, utf8.c_str(), length + 1);
  key.resize(start + length);
}

std::string MakeKey(std::string_view student_name, bool by_code_point) {
  const NameParts parts = SplitName(student_name);
  std::string key;
  key.reserve(student_name.size() + 4);
  const auto append = by_code_point ? AppendFoldedKey : AppendCollationKey;
  append(parts.surname, key);
  key += kPartSeparator;
  append(parts.given, key);
  return key;
}

int CompareBytes(std::string_view a, std::string_view b) {
  const int order = a.compare(b);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int CompareByName(const RosterEntry& a, const RosterEntry& b) {
  for (const int order :
       {CompareBytes(a.name_key, b.name_key), CompareBytes(a.record_name, b.record_name),
        CompareBytes(a.student_name, b.student_name)}) {
    if (order != 0) {
      return order;
    }
  }
  return 0;
}

// Where a standing's group stands in the average and letter orders; every student with an
// average is in the first.
int StandingRank(StudentStanding standing) {
  switch (standing) {
    case StudentStanding::kGraded:
    case StudentStanding::kNoCutoffs:
    case StudentStanding::kCutoffsOutOfOrder:
      return 0;
    case StudentStanding::kWeightsRejected:
      return 1;
    case StudentStanding::kNoScores:
      return 2;
    case StudentStanding::kUnreadable:
      return 3;
  }
  return 4;
}

// A letter's place, A first; past F for a graded student without a letter.
int LetterRank(const RosterEntry& entry) {
  const auto found = std::find(kLetterGrades.begin(), kLetterGrades.end(), entry.letter);
  return static_cast<int>(found - kLetterGrades.begin());
}

int Sign(int difference) {
  return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

// Those with a standing to date first, highest first; the rest stay at the foot in the groups of
// the average order.
int CompareByToDate(const RosterEntry& a, const RosterEntry& b, int direction) {
  if (a.to_date.has_value() != b.to_date.has_value()) {
    return a.to_date ? -1 : 1;
  }
  if (a.to_date) {
    if (const int by_to_date = Sign(*b.to_date - *a.to_date)) {
      return direction * by_to_date;
    }
    return CompareByName(a, b);
  }
  if (const int group = Sign(StandingRank(a.standing) - StandingRank(b.standing))) {
    return group;
  }
  return CompareByName(a, b);
}

int CompareInOrder(const RosterEntry& a, const RosterEntry& b, RosterOrder order) {
  const int direction = order.reversed ? -1 : 1;
  if (order.key == OrderKey::kName) {
    return direction * CompareByName(a, b);
  }
  if (order.key == OrderKey::kToDate) {
    return CompareByToDate(a, b, direction);
  }
  if (const int group = Sign(StandingRank(a.standing) - StandingRank(b.standing))) {
    return group;
  }
  if (HasFinalAverage(a)) {
    if (order.key == OrderKey::kLetter) {
      // A student with an average but no letter has no place to turn around: it stays last.
      const int rank_a = LetterRank(a);
      const int rank_b = LetterRank(b);
      const int none = static_cast<int>(kLetterGrades.size());
      if (rank_a != rank_b) {
        return rank_a == none || rank_b == none ? Sign(rank_a - rank_b)
                                                : direction * Sign(rank_a - rank_b);
      }
    }
    if (const int by_average = Sign(b.final_average - a.final_average)) {
      return direction * by_average;
    }
  }
  return CompareByName(a, b);
}

}  // namespace

OrderKey NextOrderKey(OrderKey key) {
  switch (key) {
    case OrderKey::kName:
      return OrderKey::kAverage;
    case OrderKey::kAverage:
      return OrderKey::kToDate;
    case OrderKey::kToDate:
      return OrderKey::kLetter;
    case OrderKey::kLetter:
      return OrderKey::kName;
  }
  return OrderKey::kName;
}

std::string NameSortKey(std::string_view student_name) {
  return MakeKey(student_name, CollatesByCodePoint());
}

void MakeNameKeys(std::span<RosterEntry> entries) {
  const bool by_code_point = CollatesByCodePoint();
  for (RosterEntry& entry : entries) {
    if (entry.name_key.empty()) {
      entry.name_key = MakeKey(entry.student_name, by_code_point);
    }
  }
}

bool ComesBefore(const RosterEntry& a, const RosterEntry& b, RosterOrder order) {
  if (a.name_key.empty() || b.name_key.empty()) {
    RosterEntry keyed_a = a;
    RosterEntry keyed_b = b;
    keyed_a.name_key = NameSortKey(a.student_name);
    keyed_b.name_key = NameSortKey(b.student_name);
    return CompareInOrder(keyed_a, keyed_b, order) < 0;
  }
  return CompareInOrder(a, b, order) < 0;
}

namespace {

// The first eight bytes of a name key as one number, most significant first, so that most
// comparisons of the name sort are of two integers. Keys equal in it are compared whole.
uint64_t KeyPrefix(std::string_view key) {
  uint64_t prefix = 0;
  for (size_t i = 0; i < 8; ++i) {
    prefix = (prefix << 8) | (i < key.size() ? static_cast<uint8_t>(key[i]) : 0U);
  }
  return prefix;
}

// Gives every entry its place in name order (RosterEntry::name_rank).
void RankNames(std::vector<RosterEntry>& entries) {
  struct Item {
    uint64_t prefix;
    uint32_t index;
  };
  std::vector<Item> items(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    items[i] = {KeyPrefix(entries[i].name_key), static_cast<uint32_t>(i)};
  }
  std::sort(items.begin(), items.end(), [&entries](const Item& a, const Item& b) {
    if (a.prefix != b.prefix) {
      return a.prefix < b.prefix;
    }
    return CompareByName(entries[a.index], entries[b.index]) < 0;
  });
  for (size_t rank = 0; rank < items.size(); ++rank) {
    entries[items[rank].index].name_rank = static_cast<uint32_t>(rank);
  }
}

// An entry's place in `order` as one number: CompareInOrder's groups, letters and averages in
// its high bits, the name rank that breaks their ties in its low 32.
uint64_t OrderNumber(const RosterEntry& entry, RosterOrder order) {
  const uint64_t rank = entry.name_rank;
  if (order.key == OrderKey::kName) {
    return order.reversed ? UINT32_MAX - rank : rank;
  }
  // Highest first, or lowest first when reversed.
  const auto highest_first = [&order](int16_t value) {
    return order.reversed ? static_cast<uint64_t>(value + 32768)
                          : static_cast<uint64_t>(32767 - value);
  };
  if (order.key == OrderKey::kToDate) {
    // Those with a standing to date first, by it; the others after them by standing.
    const uint64_t group =
        entry.to_date ? 0 : 1 + static_cast<uint64_t>(StandingRank(entry.standing));
    const uint64_t to_date = entry.to_date ? highest_first(*entry.to_date) : 0;
    return group << 60 | to_date << 32 | rank;
  }
  uint64_t letter = 0;
  uint64_t average = 0;
  if (HasFinalAverage(entry)) {
    average = highest_first(entry.final_average);
    if (order.key == OrderKey::kLetter) {
      const auto letter_rank = static_cast<uint64_t>(LetterRank(entry));
      const uint64_t none = kLetterGrades.size();
      // A student with an average but no letter stays after every letter either way.
      letter = letter_rank == none || !order.reversed ? letter_rank : none - 1 - letter_rank;
    }
  }
  const auto group = static_cast<uint64_t>(StandingRank(entry.standing));
  return group << 60 | letter << 52 | average << 32 | rank;
}

// Moves each entry once to its place: `from[p]` is the index of the entry that goes to p.
// Follows the cycles of the permutation, so no second vector of entries is needed.
void Permute(std::vector<RosterEntry>& entries, std::vector<uint32_t>& from) {
  for (size_t start = 0; start < entries.size(); ++start) {
    if (from[start] == start) {
      continue;
    }
    RosterEntry held = std::move(entries[start]);
    size_t to = start;
    while (from[to] != start) {
      const size_t next = from[to];
      entries[to] = std::move(entries[next]);
      from[to] = static_cast<uint32_t>(to);
      to = next;
    }
    entries[to] = std::move(held);
    from[to] = static_cast<uint32_t>(to);
  }
}

}  // namespace

void SortRoster(std::vector<RosterEntry>& entries, RosterOrder order) {
  // Names are compared only when one is new; each order after that sorts small numbers.
  const bool renamed = std::any_of(entries.begin(), entries.end(), [](const RosterEntry& entry) {
    return entry.name_key.empty() || entry.name_rank == RosterEntry::kNoNameRank;
  });
  if (renamed) {
    MakeNameKeys(entries);
    RankNames(entries);
  }
  struct Item {
    uint64_t number;
    uint32_t index;
  };
  std::vector<Item> items(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    items[i] = {OrderNumber(entries[i], order), static_cast<uint32_t>(i)};
  }
  std::sort(items.begin(), items.end(),
            [](const Item& a, const Item& b) { return a.number < b.number; });
  std::vector<uint32_t> from(entries.size());
  for (size_t p = 0; p < items.size(); ++p) {
    from[p] = items[p].index;
  }
  items = {};
  Permute(entries, from);
}

void SortListing(ClassListing& listing, RosterOrder order) {
  SortRoster(listing.entries, order);
  listing.order = order;
}

}  // namespace mb
