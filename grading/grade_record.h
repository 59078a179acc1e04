#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace mb {

inline constexpr int kFieldCount = 102;

// A field number (or any count that is never negative) as an index of the arrays kept per field.
constexpr size_t FieldIndex(int field) {
  return static_cast<size_t>(field);
}

// The 102 text values of one student's record, kept exactly as typed or loaded.
// Indexed by field number: value[1] is the name, value[0] is unused.
struct GradeRecord {
  std::array<std::string, kFieldCount + 1> value;
};

// Empties every value.
inline void ResetRecord(GradeRecord& record) {
  for (std::string& v : record.value) {
    v.clear();
  }
}

}  // namespace mb
