/*
 * Draws a boxed offer over the whole console and waits until a key accepts it, declines it or the
 * run is stopped; other keys are ignored. Accepting finds the screen library first and then makes
 * the current folder a class folder with it. The result tells the caller which of these happened.
 */
#include "roster/setup_offer.h"

#include <string_view>

#include "platform/pc/console.h"
#include "platform/pc/key_string.h"
#include "roster/line_prompt.h"
#include "roster/list_style.h"
#include "roster/list_view.h"

namespace mb {
namespace {

void DrawOffer() {
  SetTextColours(kTextColour, kBackColour);
  for (int row = 1; row <= ConsoleRows(); ++row) {
    WriteTextAt(row, 1, std::string(static_cast<size_t>(ConsoleCols()), ' '));
  }
  // The frame is 62 columns wide, 60 inside and one for each side, so from column 10 it ends at
  // column 71.
  std::string top(60, '\xCD');
  std::string bottom = top;
  top = '\xC9' + top + '\xBB';
  bottom = '\xC8' + bottom + '\xBC';
  constexpr std::string_view kLines[] = {
      "",
      "  This folder is not a class folder: it has no drive.bas.",
      "",
      "  Make it one? roster will",
      "    - create the folder records/ for the students' records,",
      "    - copy the screen library markbook.slb here,",
      "    - write drive.bas naming records/.",
      "  Nothing that is already here is changed.",
      "",
      "  Y  make this a class folder        Q  quit",
      "",
  };
  constexpr int kLeft = 10;
  constexpr int kTop = 6;
  WriteTextAt(kTop, kLeft, top);
  int row = kTop + 1;
  for (const std::string_view line : kLines) {
    std::string text(line);
    text.resize(60, ' ');
    WriteTextAt(row++, kLeft, "\xBA" + text + "\xBA");
  }
  WriteTextAt(row, kLeft, bottom);
  DrawStatusLine("");
}

}  // namespace

SetupOutcome OfferClassFolder(const LibrarySearch& search, std::string& message) {
  // Cleared first, so that a text left by the caller is not taken for a failure.
  message.clear();
  DrawOffer();
  for (;;) {
    const KeyString key = WaitKey();
    if (key.empty() || StopRequested()) {
      return SetupOutcome::kStopped;
    }
    if (key == "y" || key == "Y") {
      break;
    }
    if (key == "q" || key == "Q" || key == "n" || key == "N" || key == "\x1B" || IsCtrlC(key)) {
      return SetupOutcome::kDeclined;
    }
  }
  std::string library_path;
  // MakeClassFolder runs only once a library is found; either failure ends up in the same status.
  FileStatus status = FindInstalledLibrary(search, library_path);
  if (status.ok) {
    status = MakeClassFolder(".", library_path);
  }
  if (!status.ok) {
    message = status.message;
    return SetupOutcome::kFailed;
  }
  return SetupOutcome::kMade;
}

}  // namespace mb
