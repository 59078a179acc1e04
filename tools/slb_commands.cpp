#include "tools/slb_commands.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/system/command_line.h"
#include "platform/system/files.h"
#include "platform/system/path_parts.h"
#include "tools/slb_manifest.h"
#include "tools/slb_reader.h"
#include "tools/slb_show.h"
#include "tools/slb_source.h"
#include "tools/slb_writer.h"

namespace mb {
namespace {

// The folder test comes first so that a folder gets its own message instead of a system error. If
// the kind cannot be found, for example because the path does not exist, the read is still tried
// and its error gives the reason.
bool ReadFileText(const std::string& path, std::string& text, std::string& error) {
  PathKind kind = PathKind::kOther;
  if (FindPathKind(path, kind).ok() && kind == PathKind::kFolder) {
    error = path + ": is a folder, not a file";
    return false;
  }
  const FileError read = ReadWholeFile(path, text);
  if (!read.ok()) {
    error =
        path +
        (read.step == FileStep::kOpen ? ": cannot be opened for reading: " : ": read failed: ") +
        SystemReason(read.error_number);
    return false;
  }
  return true;
}

// Through a synced temporary file, so that a failed write leaves the old file as it was.
bool WriteFileBytes(const std::string& path, std::string_view bytes, std::string& error) {
  if (const FileError written = ReplaceFile(path, bytes); !written.ok()) {
    error = path + ": cannot be written: " + SystemReason(written.error_number);
    return false;
  }
  return true;
}

// `name` in `folder`, joined with one "/".
std::string InFolder(const std::string& folder, const std::string& name) {
  // An empty folder must add no "/", or a relative name would turn into one at the root. A folder
  // that already ends in "/" gets no second one.
  if (folder.empty() || folder.back() == '/') {
    return folder + name;
  }
  return folder + "/" + name;
}

// Makes `path` and every folder above it that is missing.
FileError MakeFolders(const std::string& path) {
  // Recurses upward first, so parents exist before their children: for a/b/c with only a present,
  // the inner call makes a/b and the outer one a/b/c. The climb ends at an existing path, at ".",
  // or where a path is its own parent. Something other than a folder in the way gives ENOTDIR.
  PathKind kind = PathKind::kOther;
  if (FindPathKind(path, kind).ok()) {
    return kind == PathKind::kFolder ? FileError{} : FileError{FileStep::kCreate, ENOTDIR};
  }
  const std::string parent = FolderOf(path);
  if (parent != path && parent != ".") {
    if (const FileError made = MakeFolders(parent); !made.ok()) {
      return made;
    }
  }
  return MakeFolder(path);
}

bool LoadLibrary(const std::string& path, std::vector<uint8_t>& bytes, LibraryContents& contents,
                 std::string& error) {
  std::string text;
  if (!ReadFileText(path, text, error)) {
    return false;
  }
  // Converting char to uint8_t keeps the byte value, so FFh stays FFh even where char is signed.
  bytes.assign(text.begin(), text.end());
  std::string reason;
  if (!ReadLibrary(bytes, contents, reason)) {
    error = path + ": not a sound screen library: " + reason;
    return false;
  }
  return true;
}

// The file name of a decompiled screen: its number, then its name in lower case when the name
// is short and plain (another tool's name may hold '/', blanks or control bytes).
std::string SourceFileName(size_t number, const std::string& name) {
  // The number keeps files apart when two screens share a name, and is padded to two digits:
  // screen 3 named MENU_1 gives 03_menu_1.screen, screen 100 starts with 100. A name whose source
  // spelling differs from itself contains escapes, so MENU.SCR as screen 3 gives just 03.screen.
  std::string file = std::to_string(number);
  if (file.size() < 2) {
    file.insert(0, 1, '0');
  }
  const bool plain = !name.empty() && name.size() <= 64 && SourceNameText(name) == name;
  if (plain) {
    file += "_";
    for (char c : name) {
      file.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
  }
  return file + ".screen";
}

// The size is padded to five places, enough for a 16-bit body size, so the plane columns line up:
// method 2 with 57 bytes gives "m2    57".
std::string PlaneText(const StoredPlane& plane) {
  char text[32];
  std::snprintf(text, sizeof text, "m%u %5zu", static_cast<unsigned>(plane.method),
                plane.body_bytes);
  return text;
}

}  // namespace

int RunCompile(const std::string& out_path, const std::string& manifest_path, std::ostream& err) {
  std::string manifest_text;
  std::string error;
  std::vector<ManifestEntry> entries;
  if (!ReadFileText(manifest_path, manifest_text, error) ||
      !ParseManifest(manifest_text, manifest_path, entries, error)) {
    err << "slbtool: " << error << "\n";
    return 1;
  }
  // Entries are relative to the manifest's folder, not the working directory, so compiling gives
  // the same result from wherever it is started.
  const std::string base(SplitPath(manifest_path).folder);
  std::vector<ScreenImage> screens;
  for (const ManifestEntry& entry : entries) {
    const std::string path = InFolder(base, entry.path);
    std::string text;
    if (!ReadFileText(path, text, error)) {
      // A source that cannot be read is blamed on the manifest line that names it; a parse error
      // below already starts with the source's own path and line.
      err << "slbtool: " << manifest_path << ":" << entry.line << ": " << error << "\n";
      return 1;
    }
    ScreenImage screen;
    if (!ParseScreenSource(text, path, screen, error)) {
      err << "slbtool: " << error << "\n";
      return 1;
    }
    screens.push_back(std::move(screen));
  }
  std::vector<uint8_t> library;
  if (!BuildLibrary(screens, library, error)) {
    err << "slbtool: " << manifest_path << ": " << error << "\n";
    return 1;
  }
  // This view borrows the library's buffer, so `library` must stay unchanged until the write has
  // returned.
  std::string_view bytes(reinterpret_cast<const char*>(library.data()), library.size());
  // Through a synced temporary file: a failed write leaves the old library as it was.
  if (const FileError written = ReplaceFile(out_path, bytes); !written.ok()) {
    err << "slbtool: " << out_path << ": " << SystemReason(written.error_number) << "\n";
    return 1;
  }
  return 0;
}

int RunList(const std::string& library_path, std::ostream& out, std::ostream& err) {
  std::vector<uint8_t> bytes;
  LibraryContents contents;
  std::string error;
  if (!LoadLibrary(library_path, bytes, contents, error)) {
    err << "slbtool: " << error << "\n";
    return 1;
  }
  char line[160];
  out << library_path << ": " << contents.screens.size() << " screen(s), " << bytes.size()
      << " bytes, directory at offset " << contents.directory_offset << "\n";
  out << "  #  NAME                ROW COL  WIDTH HEIGHT  PALETTE  CHARS    ATTRS\n";
  for (size_t i = 0; i < contents.screens.size(); ++i) {
    const LibraryScreen& s = contents.screens[i];
    // Names are written as a source writes them, so no byte of one reaches the terminal raw.
    std::string name = SourceNameText(s.image.name);
    // Pads short names to 18 places and never cuts long ones. The name bypasses the fixed `line`
    // buffer because escapes take three characters per byte: a name of 255 escaped bytes is 765
    // characters long.
    name.resize(std::max<size_t>(name.size(), 18), ' ');
    std::snprintf(line, sizeof line, "%3zu  ", i + 1);
    out << line << name;
    std::snprintf(line, sizeof line, "  %3d %3d  %5d %6d  %-7s  %s  %s\n", s.image.row, s.image.col,
                  s.image.width, s.image.height, s.image.has_palette ? "yes" : "no",
                  PlaneText(s.char_plane).c_str(), PlaneText(s.attr_plane).c_str());
    out << line;
  }
  return 0;
}

int RunDecompile(const std::string& library_path, const std::string& dir, std::ostream& err) {
  std::vector<uint8_t> bytes;
  LibraryContents contents;
  std::string error;
  if (!LoadLibrary(library_path, bytes, contents, error)) {
    err << "slbtool: " << error << "\n";
    return 1;
  }
  if (contents.screens.empty()) {
    err << "slbtool: " << library_path << ": the library holds no screens\n";
    return 1;
  }
  // Folders are made only after the library has loaded and proved not to be empty, so a refused
  // library leaves no new folder behind.
  if (const FileError made = MakeFolders(dir); !made.ok()) {
    err << "slbtool: " << dir << ": cannot create the folder: " << SystemReason(made.error_number)
        << "\n";
    return 1;
  }
  std::string manifest = "# Screen sources in directory order: line k is screen k.\n";
  std::vector<ScreenImage> images;
  for (size_t i = 0; i < contents.screens.size(); ++i) {
    const ScreenImage& image = contents.screens[i].image;
    std::string text;
    if (!FormatScreenSource(image, text, error)) {
      err << "slbtool: " << library_path << ": screen " << i + 1 << ": " << error << "\n";
      return 1;
    }
    const std::string file = SourceFileName(i + 1, image.name);
    if (!WriteFileBytes(InFolder(dir, file), text, error)) {
      err << "slbtool: " << error << "\n";
      return 1;
    }
    manifest += file + "\n";
    images.push_back(image);
  }
  // Written last, so the manifest names only sources that were written; a failure before this
  // point leaves the earlier sources but no new manifest. Bare file names are enough because the
  // sources lie beside it.
  if (!WriteFileBytes(InFolder(dir, "manifest.txt"), manifest, error)) {
    err << "slbtool: " << error << "\n";
    return 1;
  }
  // A library another tool wrote may order or encode its records differently.
  std::vector<uint8_t> rebuilt;
  // This comparison only informs: the sources are already written, and the status stays 0 when the
  // bytes differ.
  if (BuildLibrary(images, rebuilt, error) && rebuilt != bytes) {
    err << "slbtool: note: " << library_path
        << " was not laid out by slbtool; compiling the sources gives the same screens in a "
           "different file\n";
  }
  return 0;
}

int RunSlbtool(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  auto usage_error = [&](const std::string& message) {
    err << "slbtool: " << message << "\nTry 'slbtool --help' for more information.\n";
    return 2;
  };
  enum OptionId { kHelp = 1, kVersion };
  constexpr std::array<OptionDef, 2> kOptions = {{
      {"help", 'h', false, kHelp},
      {"version", 'V', false, kVersion},
  }};
  // Rebuilds the argv form the parser takes, with the program name in slot 0. The pointers need
  // writable text, hence the copies, and stay valid only while `program` and `copies` live and are
  // not changed in size. The loop must take each word by reference, or it would store pointers
  // into a temporary.
  std::vector<char*> argv;
  std::string program = "slbtool";
  argv.push_back(program.data());
  std::vector<std::string> copies = words;
  for (std::string& word : copies) {
    argv.push_back(word.data());
  }
  // Options come before the command word; what follows it belongs to the command.
  const CommandLine line =
      ParseCommandLine(kOptions, static_cast<int>(argv.size()), argv.data(), true);
  if (!line.error.empty()) {
    return usage_error(line.error);
  }
  // Help and version need no command word, so they are handled before the operands are checked;
  // the first one in the list wins.
  for (const ParsedOption& option : line.options) {
    if (option.id == kHelp) {
      out << SlbtoolHelp();
      return 0;
    }
    if (option.id == kVersion) {
      out << "slbtool " << MARKBOOK_VERSION << "\n";
      return 0;
    }
  }
  const std::vector<std::string>& args = line.operands;
  if (args.empty()) {
    return usage_error("missing command");
  }
  const std::string& command = args[0];
  if (command == "help") {
    out << SlbtoolHelp();
    return 0;
  }
  auto usage = [&](const char* text) { return usage_error(std::string("usage: ") + text); };
  // The counts here and below include the command word itself, so 3 means two arguments.
  if (command == "compile") {
    return args.size() == 3 ? RunCompile(args[1], args[2], err)
                            : usage("slbtool compile OUT.slb MANIFEST");
  }
  if (command == "list") {
    return args.size() == 2 ? RunList(args[1], out, err) : usage("slbtool list FILE");
  }
  if (command == "decompile") {
    return args.size() == 3 ? RunDecompile(args[1], args[2], err)
                            : usage("slbtool decompile FILE DIR");
  }
  if (command == "show") {
    if (args.size() != 3) {
      return usage("slbtool show FILE N");
    }
    char* end = nullptr;
    long number = std::strtol(args[2].c_str(), &end, 10);
    // strtol leaves `end` at the first character it did not use, so "3x" is refused. An empty word
    // also leaves `end` at a terminator and needs its own test. A number too large for long is
    // clamped to the largest long and fails the upper limit, which also keeps the cast to int
    // exact.
    if (args[2].empty() || *end != '\0' || number < 1 || number > 32767) {
      err << "slbtool: \"" << args[2] << "\" is not a screen number (1 or more)\n";
      return 2;
    }
    return RunShow(args[1], static_cast<int>(number), err);
  }
  return usage_error("unknown command '" + command + "'");
}

// The raw literal prints as typed, starting right after its opening parenthesis so that no blank
// line comes first. A closing parenthesis directly before a double quote would end the text early.
std::string SlbtoolHelp() {
  return R"(Usage: slbtool [OPTION]... COMMAND [ARGUMENT]...
Build and inspect screen libraries (.slb files).

Commands:
  compile OUT.slb MANIFEST  build a library from the sources a manifest names
  list FILE                 one line per screen: number, name, position, size,
                            palette, and each plane's method and body size
  show FILE N               paint screen N in colour until a key is pressed
  decompile FILE DIR        write the screens back as sources in DIR, with
                            DIR/manifest.txt

Options:
  -h, --help     show this help and exit
  -V, --version  show the version and exit

The exit status is 0 on success, 1 for a bad source or library, 2 for a bad
command line.

Manifest: one source path per line, relative to the manifest's folder; line k
(counting only non-blank lines that do not start with '#') is screen number k.

Screen source: a line-oriented UTF-8 text.
  # comment          blank lines and lines starting with '#' are ignored; on
                     the lines below, a word starting with '#' begins a comment
  screen NAME        the directory name: letters, digits, '_', '-' (stored
                     upper case) and %XX for any other byte; "" for no name
  at ROW COL         the stored position, 1-based (row 1-25, column 1-80)
  size WIDTH HEIGHT  the screen must lie inside the 80 x 25 screen
  palette XX XX ...  optional: 1 to 20 attribute bytes in hex (missing
                     entries are 00)
  legend K XX        K, one character, stands for the attribute byte XX (hex);
                     with a palette XX is the palette code, 01 to 14 (hex)
  chars              then HEIGHT rows, each WIDTH characters between bars: |..|
  attrs              then HEIGHT rows of legend characters between bars
The characters are code page 437 glyphs written in Unicode (box drawing,
blocks, accented letters...); a character code page 437 lacks is an error.
U+2400 stands for code 00h. Each plane is stored with whichever method
(0 stored, 1 high-bit runs, 2 escape runs) is smallest.
)";
}

}  // namespace mb
