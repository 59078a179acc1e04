/*
 * Sorts a path's file system into one of three kinds by the type number statfs reports. A number
 * not listed here, and a path that statfs fails on, both come out as local.
 */
#include "platform/system/file_system_kind.h"

#include <sys/statfs.h>

#include <cstdint>

#include "platform/system/system_calls.h"

namespace mb {
namespace {

// The statfs magic numbers of the file systems that reach other machines (linux/magic.h).
constexpr uint64_t kFuseMagic = 0x65735546;
constexpr uint64_t kNfsMagic = 0x6969;
constexpr uint64_t kSmbMagic = 0x517B;
constexpr uint64_t kCifsMagic = 0xFF534D42;
constexpr uint64_t kSmb2Magic = 0xFE534D42;

bool TypeOf(const std::string& path, uint64_t& type) {
  struct statfs info {};
  if (ActiveSystemCalls().statfs(path.empty() ? "." : path.c_str(), &info) != 0) {
    return false;
  }
  // Cut to 32 bits first: where f_type is signed, 0xFF534D42 could otherwise be sign-extended to
  // 64 bits and match no case.
  type = static_cast<uint64_t>(static_cast<uint32_t>(info.f_type));
  return true;
}

}  // namespace

FileSystemKind FileSystemKindOf(const std::string& path) {
  uint64_t type = 0;
  if (!TypeOf(path, type)) {
    return FileSystemKind::kLocal;
  }
  switch (type) {
    case kFuseMagic:
      return FileSystemKind::kNetworkWithoutSharedLocks;
    case kNfsMagic:
    case kSmbMagic:
    case kCifsMagic:
    case kSmb2Magic:
      return FileSystemKind::kNetworkSharingLocks;
    default:
      return FileSystemKind::kLocal;
  }
}

bool IsNetworkFileSystem(FileSystemKind kind) {
  return kind != FileSystemKind::kLocal;
}

}  // namespace mb
