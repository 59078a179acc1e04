#pragma once

#include <vector>

#include "platform/pc/headless.h"
#include "platform/pc/key_string.h"
#include "roster/roster_run.h"
#include "support/key_script.h"
#include "support/roster_fixture.h"

namespace mb::test {

// roster on the headless console in a class folder of "records/", fed a script of keys; the
// screen library of a new folder would come from "share".
class RosterKeysTest : public InRecordsFolder {
 protected:
  static RosterEnd Run(const std::vector<KeyString>& keys) {
    InstallHeadless(keys);
    RosterOptions options;
    options.library.datadir_override = "share";
    return RunRoster(options);
  }
};

}  // namespace mb::test
