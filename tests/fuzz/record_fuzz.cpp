// Feeds arbitrary bytes as a record file and as "drive.bas" through the item splitter, the loader
// and the number reader, and checks that whatever is read saves and reads back with its 102
// values in place, a double quote turned into an apostrophe.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "grading/field_number.h"
#include "grading/grade_record.h"
#include "grading/weight_layout.h"
#include "records/record_file.h"

namespace {

std::filesystem::path& WorkFolder() {
  static std::filesystem::path folder;
  return folder;
}

void RemoveWorkFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(WorkFolder(), ignored);
}

bool WriteFile(const char* name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool SameValues(const mb::GradeRecord& a, const mb::GradeRecord& b) {
  for (int f = 1; f <= mb::kFieldCount; ++f) {
    if (a.value[f] != b.value[f]) {
      return false;
    }
  }
  return true;
}

// The properties of the number reader that hold for any text: blanks in front and a character
// that cannot belong to a number behind change nothing, and the result is never NaN.
void CheckNumber(const std::string& text) {
  const double n = mb::FieldNumber(text);
  if (std::isnan(n) || mb::FieldNumber("  " + text) != n || mb::FieldNumber(text + "x") != n) {
    std::abort();
  }
  (void)mb::RoundToInt16(n);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // One folder per process; each input makes it the current directory for a while, since
  // "drive.bas" is read from there, and then goes back, so the fuzzer's own folders still work.
  WorkFolder() =
      std::filesystem::temp_directory_path() / ("markbook-record-fuzz-" + std::to_string(getpid()));
  std::filesystem::create_directories(WorkFolder());
  std::atexit(RemoveWorkFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  mb::GradeRecord parsed;
  const int count = mb::ParseRecordItems(bytes, parsed);
  if (count < 0 || count > mb::kFieldCount) {
    std::abort();
  }

  // The loader and the data path reader see the same items as the splitter.
  const int home = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (home < 0 || chdir(WorkFolder().c_str()) != 0) {
    std::abort();
  }
  if (!WriteFile("fuzz.scr", bytes) || !WriteFile("drive.bas", bytes)) {
    std::abort();
  }
  mb::GradeRecord loaded;
  const mb::FileStatus load = mb::LoadRecord("", "fuzz", loaded);
  std::string data_path;
  const mb::FileStatus path = mb::ReadDataPath(data_path);
  if (fchdir(home) != 0) {
    std::abort();
  }
  close(home);
  if (load.ok != (count == mb::kFieldCount) || (load.ok && !SameValues(loaded, parsed))) {
    std::abort();
  }
  if (path.ok != (count >= 1) || (path.ok && data_path != parsed.value[1])) {
    std::abort();
  }

  // Whatever was read saves as a file that reads back with all 102 values in place.
  const std::string saved = mb::FormatRecordFile(parsed);
  mb::GradeRecord back;
  if (mb::ParseRecordItems(saved, back) != mb::kFieldCount) {
    std::abort();
  }
  mb::GradeRecord want = parsed;
  for (int f = 1; f <= mb::kFieldCount; ++f) {
    for (char& c : want.value[f]) {
      c = c == '"' ? '\'' : c;
    }
  }
  if (!SameValues(back, want) || mb::FormatRecordFile(back) != saved) {
    std::abort();
  }

  for (int f = 1; f <= count; ++f) {
    CheckNumber(parsed.value[f]);
  }
  CheckNumber(std::string(bytes));
  (void)mb::ClassifyLayout(mb::ReadWeights(parsed), parsed.value[86]);
  return 0;
}
