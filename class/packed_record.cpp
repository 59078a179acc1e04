#include "class/packed_record.h"

namespace mb {

PackedRecord PackRecord(const GradeRecord& record) {
  PackedRecord packed;
  size_t total = 0;
  for (int f = 1; f <= kFieldCount; ++f) {
    total += record.value[static_cast<size_t>(f)].size();
  }
  packed.bytes.reserve(total);
  for (int f = 1; f <= kFieldCount; ++f) {
    packed.start[static_cast<size_t>(f)] = static_cast<uint32_t>(packed.bytes.size());
    packed.bytes += record.value[static_cast<size_t>(f)];
  }
  packed.start[kFieldCount + 1] = static_cast<uint32_t>(packed.bytes.size());
  return packed;
}

GradeRecord UnpackRecord(const PackedRecord& packed) {
  GradeRecord record;
  for (int f = 1; f <= kFieldCount; ++f) {
    record.value[static_cast<size_t>(f)] = std::string(PackedValue(packed, f));
  }
  return record;
}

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
    packed.start[g] = packed.start[g] - old_length + new_length;
  }
}

}  // namespace mb
