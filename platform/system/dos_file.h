#pragma once

#include <cstddef>
#include <cstdint>

namespace mb {

// DOS error numbers that the file services below report (0 is success).
inline constexpr int kDosFileNotFound = 2;
inline constexpr int kDosPathNotFound = 3;
inline constexpr int kDosTooManyOpenFiles = 4;
inline constexpr int kDosAccessDenied = 5;
inline constexpr int kDosInvalidHandle = 6;
inline constexpr int kDosNoMoreFiles = 18;
inline constexpr int kDosGeneralFailure = 31;

// The DOS error number for a POSIX errno value: ENOENT 2, ENOTDIR 3, EMFILE/ENFILE 4,
// EACCES/EPERM/EROFS 5, EBADF 6, anything else 31.
int DosErrorFromErrno(int errno_value);

// Find-first with search attribute 0: 0 when `path` names an ordinary file, kDosNoMoreFiles for a
// folder, device or hidden (dot-named) file, otherwise the DOS error of the failed look-up.
int DosFindFirstFile(const char* path);

// What a file is opened for.
enum class DosAccess { kRead, kWrite, kReadWrite };

// Opens an existing file (close-on-exec, never created); on success stores its handle.
int DosOpenFile(const char* path, DosAccess access, int& handle);

// Reads up to `count` bytes at the file position, stopping early only at the end of the file;
// stores how many bytes arrived.
int DosReadFile(int handle, uint8_t* buffer, size_t count, size_t& bytes_read);

// Moves the file position to `offset_bytes` from the start of the file.
int DosSeekFile(int handle, uint32_t offset_bytes);

// Closes a handle; the handle is gone afterwards even when the close reports an error.
int DosCloseFile(int handle);

}  // namespace mb
