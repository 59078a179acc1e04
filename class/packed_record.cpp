/*
 * Lays the values of a record end to end in one string and finds each through a table of offsets.
 * Fields count from 1, so slot 0 of the table stays 0, and one slot past the last field holds the
 * total length. Each length is therefore the difference of two neighbouring slots.
 */
#include "class/packed_record.h"

namespace mb {

PackedRecord PackRecord(const RecordTexts& texts) {
  PackedRecord packed;
  uint32_t at = 0;
  for (int f = 1; f <= kFieldCount; ++f) {
    // Values of 3, 0 and 2 bytes start at 0, 3 and 3 and end at 5.
    packed.start[static_cast<size_t>(f)] = at;
    at += static_cast<uint32_t>(texts[static_cast<size_t>(f)].size());
  }
  packed.start[kFieldCount + 1] = at;
  // One allocation and one copy a value: a whole class is packed as it is loaded.
  packed.bytes.resize(at);
  for (int f = 1; f <= kFieldCount; ++f) {
    const std::string_view value = texts[static_cast<size_t>(f)];
    value.copy(packed.bytes.data() + packed.start[static_cast<size_t>(f)], value.size());
  }
  return packed;
}

PackedRecord PackRecord(const GradeRecord& record) {
  RecordTexts texts;
  for (int f = 1; f <= kFieldCount; ++f) {
    texts[static_cast<size_t>(f)] = record.value[static_cast<size_t>(f)];
  }
  return PackRecord(texts);
}

GradeRecord UnpackRecord(const PackedRecord& packed) {
  GradeRecord record;
  for (int f = 1; f <= kFieldCount; ++f) {
    record.value[static_cast<size_t>(f)] = std::string(PackedValue(packed, f));
  }
  return record;
}

// The view points into packed.bytes, so it must not be used after the record is changed or
// destroyed.
std::string_view PackedValue(const PackedRecord& packed, int field) {
  const auto f = static_cast<size_t>(field);
  return std::string_view(packed.bytes)
      .substr(packed.start[f], packed.start[f + 1] - packed.start[f]);
}

void SetPackedValue(PackedRecord& packed, int field, std::string_view text) {
  const auto f = static_cast<size_t>(field);
  const uint32_t old_length = packed.start[f + 1] - packed.start[f];
  packed.bytes.replace(packed.start[f], old_length, text);
  const auto new_length = static_cast<uint32_t>(text.size());
  for (size_t g = f + 1; g <= kFieldCount + 1; ++g) {
    // Subtracting first keeps the unsigned sum from passing below zero: start 10, old length 4 and
    // new length 1 give 7.
    packed.start[g] = packed.start[g] - old_length + new_length;
  }
}

}  // namespace mb
