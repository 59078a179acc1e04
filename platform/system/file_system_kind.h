#pragma once

#include <string>

namespace mb {

// What the file system under a class folder shares between the PCs that mount it.
enum class FileSystemKind {
  kLocal,                      // one machine's disk (or a file system we know to be local)
  kNetworkSharingLocks,        // NFS and SMB pass kernel locks on to the server
  kNetworkWithoutSharedLocks,  // FUSE (sshfs among them): a lock holds on one mount only
};

// The kind of the file system holding `path`; a path that cannot be looked at counts as local.
FileSystemKind FileSystemKindOf(const std::string& path);

// True for both network kinds: files there cost round trips and other PCs change them unseen.
bool IsNetworkFileSystem(FileSystemKind kind);

}  // namespace mb
