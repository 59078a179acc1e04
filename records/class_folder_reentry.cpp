#include "records/class_folder_reentry.h"

#include "platform/system/record_lock.h"

namespace mb {

FolderReentry ReenterClassFolder() {
  const FolderReentry entered = ReenterCurrentFolder();
  if (entered == FolderReentry::kReentered) {
    // A claim that cannot be adopted again keeps its saves refused, with the reason they give.
    ReopenHeldRecordLocks();
  }
  return entered;
}

}  // namespace mb
