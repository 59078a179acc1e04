#include "platform/system/command_line.h"

#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace mb {
namespace {

std::string ShortOptionString(std::span<const OptionDef> defs, bool options_first) {
  // The leading ':' makes getopt tell a missing argument apart from an unknown option.
  std::string text = options_first ? "+:" : ":";
  for (const OptionDef& def : defs) {
    if (def.short_name != '\0') {
      text += def.short_name;
      if (def.takes_argument) {
        text += ':';
      }
    }
  }
  return text;
}

std::vector<option> LongOptionTable(std::span<const OptionDef> defs) {
  std::vector<option> table;
  for (const OptionDef& def : defs) {
    table.push_back(
        {def.long_name, def.takes_argument ? required_argument : no_argument, nullptr, def.id});
  }
  table.push_back({nullptr, 0, nullptr, 0});
  return table;
}

const OptionDef* FindShort(std::span<const OptionDef> defs, int letter) {
  for (const OptionDef& def : defs) {
    if (def.short_name != '\0' && def.short_name == letter) {
      return &def;
    }
  }
  return nullptr;
}

// getopt leaves the offending word at optind - 1 for a long option, and the letter in optopt
// for a short one.
std::string DescribeFailure(int result, char* const* argv) {
  const char* word = argv[optind - 1];
  const bool is_long = std::strncmp(word, "--", 2) == 0;
  if (result == ':') {
    if (is_long) {
      const char* end = std::strchr(word, '=');
      return "option '" +
             std::string(word, end ? static_cast<size_t>(end - word) : std::strlen(word)) +
             "' requires an argument";
    }
    return std::string("option requires an argument -- '") + static_cast<char>(optopt) + "'";
  }
  if (is_long) {
    if (optopt != 0) {
      return "option '" + std::string(word) + "' doesn't allow an argument";
    }
    return "unrecognized option '" + std::string(word) + "'";
  }
  return std::string("invalid option -- '") + static_cast<char>(optopt) + "'";
}

}  // namespace

CommandLine ParseCommandLine(std::span<const OptionDef> defs, int argc, char* const* argv,
                             bool options_first) {
  CommandLine line;
  const std::string short_options = ShortOptionString(defs, options_first);
  const std::vector<option> long_options = LongOptionTable(defs);
  // Messages are ours, in the program's own name rather than argv[0]'s path.
  opterr = 0;
  optind = 0;  // 0 makes glibc start a fresh parse, so the parser can run more than once
  // getopt permutes argv in place; a copy keeps the caller's array as it was.
  std::vector<char*> words(argv, argv + argc);
  words.push_back(nullptr);
  for (;;) {
    int index = -1;
    const int result =
        getopt_long(argc, words.data(), short_options.c_str(), long_options.data(), &index);
    if (result == -1) {
      break;
    }
    if (result == '?' || result == ':') {
      line.error = DescribeFailure(result, words.data());
      return line;
    }
    if (index < 0) {
      const OptionDef* def = FindShort(defs, result);
      if (def == nullptr) {
        continue;  // getopt_long returns only the letters it was given
      }
      line.options.push_back({def->id, optarg ? optarg : ""});
    } else {
      line.options.push_back({result, optarg ? optarg : ""});
    }
  }
  for (int i = optind; i < argc; ++i) {
    line.operands.emplace_back(words[static_cast<size_t>(i)]);
  }
  return line;
}

int ReportUsageError(const char* program, const std::string& message) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program, message.c_str(),
               program);
  return 2;
}

int FinishStandardOutput(const char* program, int status) {
  const bool had_error = std::ferror(stdout) != 0;
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int flush_errno = errno;
  const bool closed = std::fclose(stdout) == 0;
  if (had_error || !flushed || !closed) {
    const int shown = flush_errno != 0 ? flush_errno : errno;
    // An error of an earlier write may have left no errno behind; say only what is known.
    if (shown != 0) {
      std::fprintf(stderr, "%s: write error: %s\n", program, std::strerror(shown));
    } else {
      std::fprintf(stderr, "%s: write error\n", program);
    }
    return 1;
  }
  return status;
}

int ExecFailureStatus(int error_number) {
  return error_number == ENOENT || error_number == ENOTDIR ? 127 : 126;
}

std::string TerminalText(std::string_view message) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(message.size());
  for (const char c : message) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xf];
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace mb
