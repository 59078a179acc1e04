#include <algorithm>
#include <cstring>

#include "screens/library_state.h"
#include "screens/screen_library.h"
#include "screens/slb_format.h"

namespace mb {
namespace {

// The unread part of the directory held in the library buffer.
struct DirectoryWindow {
  ScreenLibraryState& library;
  size_t start = 0;  // first unread byte
  size_t end = 0;    // one past the last byte read

  [[nodiscard]] size_t Unread() const { return end - start; }

  // Moves the unread bytes to the start of the buffer and reads up to 4,000 more behind them.
  void TopUp() {
    const size_t unread = Unread();
    std::memmove(library.buffer.data(), library.buffer.data() + start, unread);
    start = 0;
    end = unread;
    const size_t room = std::min(kTopUpBytes, library.buffer.size() - unread);
    end += ReadLibrary(library, library.buffer.data() + end, room);
  }

  // Makes `count` unread bytes available, topping up once if needed.
  bool Ensure(size_t count) {
    if (Unread() < count) {
      TopUp();
    }
    return Unread() >= count;
  }

  [[nodiscard]] const uint8_t* Next() const { return library.buffer.data() + start; }
};

}  // namespace

bool FindScreenRecord(int16_t n, int32_t& data_size_bytes) {
  ScreenLibraryState& library = LibraryState();
  if (!library.open || n < 1) {
    return false;
  }
  // No resident companion exists on this platform, so the directory position is never reloaded.
  SeekLibrary(library, library.directory_position);
  DirectoryWindow window{library};
  const size_t read_bytes = ReadLibrary(library, library.buffer.data(), library.buffer.size());
  if (CheckCall(0) != 0 || read_bytes == 0) {
    return false;
  }
  window.end = read_bytes;

  // Whether the end of the directory or a bad entry stops the walk, the search fails alike.
  for (int32_t entry = 1;; ++entry) {
    if (!window.Ensure(3)) {
      return false;
    }
    const uint8_t* head = window.Next();
    if (head[0] != slb::kEntryMark0 || head[1] != slb::kEntryMark1) {
      return false;
    }
    const size_t name_bytes = head[2];
    window.start += 3;
    if (!window.Ensure(name_bytes)) {
      return false;
    }
    window.start += name_bytes;
    if (!window.Ensure(4)) {
      return false;
    }
    if (entry == n) {
      break;
    }
    window.start += 4;
  }

  const uint8_t* offset = window.Next();
  const uint32_t record_offset = uint32_t{offset[0]} | uint32_t{offset[1]} << 8 |
                                 uint32_t{offset[2]} << 16 | uint32_t{offset[3]} << 24;
  uint8_t record_head[slb::kRecordHeadBytes] = {};
  SeekLibrary(library, record_offset);
  if (ReadLibrary(library, record_head, sizeof record_head) < sizeof record_head ||
      record_head[4] != slb::kRecordMark0 || record_head[5] != slb::kRecordMark1) {
    return false;
  }
  const int32_t record_length = record_head[0] | record_head[1] << 8;
  data_size_bytes = record_length - 3;
  return true;
}

}  // namespace mb
