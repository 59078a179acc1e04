/*
 * Passes the arguments after the program name to RunSlbtool and returns what FinishStandardOutput
 * makes of its result.
 */
#include <iostream>
#include <string>
#include <vector>

#include "platform/system/command_line.h"
#include "platform/system/signals.h"
#include "tools/slb_commands.h"

int main(int argc, char** argv) {
  mb::IgnoreFileSizeSignal();
  std::vector<std::string> args(argv + 1, argv + argc);
  return mb::FinishStandardOutput("slbtool", mb::RunSlbtool(args, std::cout, std::cerr));
}
