/*
 * Validates the library with ReadLibrary, then opens it a second time through OpenScreenLibrary
 * and has DisplayScreen paint one screen, and waits for a key. Both status values are kept until
 * StopTerminalConsole has run and only then turned into messages, because text written earlier
 * would reach a terminal the console is still using.
 */
#include "tools/slb_show.h"

#include <vector>

#include "platform/pc/console.h"
#include "platform/system/files.h"
#include "platform/terminal/terminal.h"
#include "screens/display_screen.h"
#include "screens/screen_library.h"
#include "tools/slb_reader.h"

namespace mb {

int RunShow(const std::string& library_path, int number, std::ostream& err) {
  // Check the library first, so a bad file gets a message rather than a silent blank screen.
  std::string text;
  if (!ReadWholeFile(library_path, text).ok()) {
    err << "slbtool: " << library_path << ": cannot be opened for reading\n";
    return 1;
  }
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  LibraryContents contents;
  std::string error;
  if (!ReadLibrary(bytes, contents, error)) {
    err << "slbtool: " << library_path << ": not a sound screen library: " << error << "\n";
    return 1;
  }
  if (static_cast<size_t>(number) > contents.screens.size()) {
    err << "slbtool: " << library_path << " has " << contents.screens.size()
        << " screens, no screen " << number << "\n";
    return 1;
  }
  switch (StartTerminalConsole("slbtool", kScreenRows, error)) {
    case TerminalStart::kStarted:
      break;
    // Not an error: a pending stop request supplies the exit status, otherwise the result is 0.
    case TerminalStart::kLeft:
      StopTerminalConsole();
      return StopRequested() ? StopExitStatus() : 0;
    case TerminalStart::kRefused:
      StopTerminalConsole();
      err << "slbtool: " << error << "\n";
      return 1;
  }
  int16_t status = 0;
  std::string name = library_path;
  name.push_back('\0');
  OpenScreenLibrary(name, status);
  int16_t display_status = 0;
  if (status == 0) {
    DisplayScreen(0, 0, static_cast<int16_t>(number), display_status);
    // The wait happens even when DisplayScreen reported a failure; that status is examined after
    // the terminal is given back.
    WaitKey();
  }
  StopTerminalConsole();
  if (status != 0) {
    err << "slbtool: " << library_path << ": the screen library did not open (status " << status
        << ")\n";
    return 1;
  }
  if (display_status != 0) {
    err << "slbtool: screen " << number << " was not painted (status " << display_status << ")\n";
    return 1;
  }
  return StopRequested() ? StopExitStatus() : 0;
}

}  // namespace mb
