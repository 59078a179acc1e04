#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The layout of a screen library file, shared by the reader, slbtool and the tests' builders.
namespace mb::slb {

// The header: the signature text, 1Ah, then the directory's position (32 bits, low byte first).
inline constexpr std::string_view kSignature = "Wrenfield Library";
inline constexpr uint8_t kSignatureEnd = 0x1A;
inline constexpr size_t kDirectoryPositionOffset = 18;
inline constexpr size_t kHeaderBytes = 22;

// A screen record: L (16 bits), 16 bits never read, the mark AAh 55h, the record kind.
inline constexpr size_t kRecordHeadBytes = 7;
inline constexpr uint8_t kRecordMark0 = 0xAA;
inline constexpr uint8_t kRecordMark1 = 0x55;

// A directory entry: the mark BBh 55h, the name's length, the name, then the record's position
// (32 bits); the fixed bytes without the name.
inline constexpr size_t kEntryHeadBytes = 7;
inline constexpr uint8_t kEntryMark0 = 0xBB;
inline constexpr uint8_t kEntryMark1 = 0x55;

// A plane: its method byte and its body's length (16 bits), then the body.
inline constexpr size_t kPlaneHeadBytes = 3;

}  // namespace mb::slb
