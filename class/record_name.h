#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mb {

// Longest RecordName roster accepts for a new student; it fits the name column of the list.
inline constexpr size_t kMaxRecordNameLength = 20;

// True for the characters a new RecordName may hold: ASCII letters, digits, "-" and "_".
bool IsRecordNameCharacter(uint8_t code);

// True when `name` is a RecordName roster may create: 1 to kMaxRecordNameLength characters that
// IsRecordNameCharacter accepts, not beginning with "-" (it would read as an option).
bool IsValidRecordName(std::string_view name);

}  // namespace mb
