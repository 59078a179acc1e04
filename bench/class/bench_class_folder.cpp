/*
 * Builds class folders for the benchmarks, filled with records computed from their index alone, so
 * each run measures the same data. BenchClassFolder looks the count up in a static map and, on a
 * miss, writes one Student per file. The map's destructor deletes the folders at program exit.
 */
#include "bench_class_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "grading/grade_record.h"
#include "records/record_file.h"

namespace mb::bench {
namespace {

// The last a is spelled \x61 because a hex escape swallows every hex digit after it.
constexpr const char* kSurnames[] = {"Lee",    "M\x81ller", "Zimmer",       "\x90tienne", "Okafor",
                                     "Nguyen", "\x9Anal",   "Garc\xA1\x61", "Smith",      "Dubois"};
constexpr const char* kGiven[] = {"Ann", "Bob", "Chlo\x82", "Dmitri", "Eve", "Fran\x87ois", "Gus"};
constexpr const char* kCutoffs[] = {"93", "90", "87", "83", "80", "77",
                                    "73", "70", "67", "63", "60", "0"};

// Names repeat after 70 students; student 12 is "Zimmer, Bob", student 11 has the given name
// first.
GradeRecord Student(int i) {
  GradeRecord record;
  const std::string surname = kSurnames[i % 10];
  const std::string given = kGiven[(i / 10) % 7];
  record.value[1] = i % 2 == 0 ? surname + ", " + given : given + " " + surname;
  for (int field = 2; field <= 5; ++field) {
    record.value[field] = "25";
  }
  // Most students have some scores; every eleventh has none yet.
  if (i % 11 != 0) {
    // Every third field gives 27 scores from 50 to 99; student 1 gets 63 in field 6.
    for (int field = 6; field <= 85; field += 3) {
      record.value[field] = std::to_string(50 + (i * 7 + field) % 50);
    }
  }
  for (int k = 0; k < 12; ++k) {
    record.value[91 + k] = kCutoffs[k];
  }
  return record;
}

// The folders made, removed when the run ends.
struct MadeFolders {
  std::map<int, std::string> by_count;
  ~MadeFolders() {
    // The parent is the mkdtemp root, so nothing stays behind.
    for (const auto& [count, folder] : by_count) {
      std::filesystem::remove_all(std::filesystem::path(folder).parent_path());
    }
  }
};

}  // namespace

const std::string& BenchClassFolder(int count) {
  static MadeFolders made;
  auto& folders = made.by_count;
  auto found = folders.find(count);
  if (found != folders.end()) {
    return found->second;
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "markbook-bench-XXXXXX").string();
  const std::string root = mkdtemp(pattern.data());
  const std::string folder = root + "/class" + std::to_string(count);
  std::filesystem::create_directories(folder + "/records");
  std::ofstream(folder + "/drive.bas") << "\"records/\"\r\n";
  for (int i = 0; i < count; ++i) {
    std::ofstream(folder + "/records/s" + std::to_string(i) + ".scr", std::ios::binary)
        << FormatRecordFile(Student(i));
  }
  // Map nodes don't move, so earlier returned references survive later insertions.
  return folders.emplace(count, folder).first->second;
}

}  // namespace mb::bench
