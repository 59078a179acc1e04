/*
 * Removes a student's claim from the command line, after showing who holds it and what may be
 * lost. BreakClaimCommand goes from checks that change nothing, through the warning and the
 * question, to the one call that breaks the claim. Failures and a declined question give status 1;
 * a student without a claim gives 0, as there is nothing left to do.
 */
#include "roster/break_claim_command.h"

#include <cstdio>
#include <string>

#include "class/class_folder.h"
#include "class/record_name.h"
#include "platform/system/command_line.h"
#include "platform/system/environment.h"
#include "platform/system/record_lock.h"
#include "records/record_claim.h"
#include "roster/report_commands.h"

namespace mb {
namespace {

// Reads the answer line; only "y" or "yes" (any case) goes ahead.
bool AnswerIsYes() {
  char line[64] = {};
  // End of input before any answer counts as no.
  if (std::fgets(line, sizeof line, stdin) == nullptr) {
    return false;
  }
  std::string answer(line);
  // Only trailing blanks and line ends go, so "y \r\n" is a yes while " y" is a no.
  while (!answer.empty() &&
         (answer.back() == '\n' || answer.back() == '\r' || answer.back() == ' ')) {
    answer.pop_back();
  }
  return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes" || answer == "YES";
}

}  // namespace

// Either name may be empty: without a program the text speaks of the program that made the claim,
// and without a host it leaves the place out.
std::string BreakClaimRisk(const std::string& program, const std::string& host) {
  const std::string who = program.empty() ? "the program that made it" : "that " + program;
  const std::string where = host.empty() ? "" : " on " + host;
  return "If " + who + " still runs" + where +
         ", each save it tries from now on is refused\n"
         "(\"its lock file is gone\"): what it saved before stays in the record, but what it\n"
         "has not saved yet cannot be saved any more, and this student may be opened\n"
         "elsewhere meanwhile. Break a claim only when its PC is off or its program ended.\n";
}

int BreakClaimCommand(const std::string& record_name, bool yes) {
  if (!IsValidRecordName(record_name)) {
    return CommandFailure("not a valid record name: \"" + record_name + "\"");
  }
  if (!IsClassFolder(".")) {
    return CommandFailure("no drive.bas here: this is not a class folder");
  }
  std::string data_path;
  if (const FileStatus read = ReadDataPath(data_path); !read.ok) {
    return CommandFailure(read.message);
  }
  RecordClaimView view;
  if (const FileStatus looked = ViewStudentClaim(data_path, record_name, view); !looked.ok) {
    return CommandFailure(looked.message);
  }
  if (!view.exists) {
    std::printf("%s has no claim to break.\n", record_name.c_str());
    return 0;
  }
  // Tested before `yes` is looked at, so --yes cannot override a holder known to be running here.
  if (view.provably_live) {
    return CommandFailure(record_name + " is in use by " + view.holder +
                          ", which runs on this PC: end it there (the claim is not broken)");
  }
  std::printf("%s is claimed by %s.\n", record_name.c_str(), TerminalText(view.holder).c_str());
  if (!view.held) {
    std::printf("That claim's run is gone: the next editor takes it over anyway.\n");
  }
  std::fputs(BreakClaimRisk(TerminalText(view.program), TerminalText(view.host)).c_str(), stdout);
  // --yes skips the question only; the holder and the risk have been printed by now.
  if (!yes) {
    if (!StandardInputIsTerminal()) {
      return CommandFailure("--break-claim asks first; without a terminal, add --yes");
    }
    std::printf("Break the claim of %s? (y/n) ", record_name.c_str());
    // The prompt has no line end, so it could stay in the buffer while the program waits for the
    // answer.
    std::fflush(stdout);
    if (!AnswerIsYes()) {
      std::printf("Nothing broken.\n");
      return 1;
    }
  }
  if (const FileStatus broken = BreakStudentClaim(data_path, record_name, view); !broken.ok) {
    return CommandFailure(broken.message);
  }
  std::printf("Claim of %s broken.\n", record_name.c_str());
  return 0;
}

}  // namespace mb
