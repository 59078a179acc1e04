// Writes the seed corpus of the record file fuzzer into the folder named on the command line:
// records as saving writes them and as other programs might, one short of full, and the edges of
// the item rules.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/grade_record.h"
#include "app/record_file.h"

namespace {

void Save(const std::filesystem::path& folder, const std::string& name, const std::string& bytes) {
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Value n is "<n>" for the numbers and a short text for the rest, as a class record might be.
mb::GradeRecord TypicalRecord() {
  mb::GradeRecord record;
  record.value[1] = "Smith, Ann";
  for (int f = 2; f <= mb::kFieldCount; ++f) {
    record.value[f] = std::to_string((f * 37) % 101);
  }
  record.value[86] = "Custom";
  record.value[87] = " essays ";
  record.value[88] = "";
  return record;
}

// The items of a record joined by `separator`, each quoted or not.
std::string Joined(const mb::GradeRecord& record, const std::string& separator, bool quoted) {
  std::string bytes;
  for (int f = 1; f <= mb::kFieldCount; ++f) {
    const std::string& v = record.value[f];
    bytes += quoted ? "\"" + v + "\"" : v;
    bytes += separator;
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <seed-folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);

  const mb::GradeRecord typical = TypicalRecord();
  Save(folder, "saved", mb::FormatRecordFile(typical));
  Save(folder, "saved-empty", mb::FormatRecordFile(mb::GradeRecord{}));
  Save(folder, "one-per-line-lf", Joined(typical, "\n", true));
  Save(folder, "cr-only", Joined(typical, "\r", false));
  Save(folder, "one-line", Joined(typical, ",", true));
  Save(folder, "blanks-and-junk", Joined(typical, "\"x ,  \r\n", true));
  const std::string saved = mb::FormatRecordFile(typical);
  Save(folder, "no-final-break", saved.substr(0, saved.size() - 2));
  Save(folder, "one-short", saved.substr(0, saved.rfind(",\"")) + ",");
  Save(folder, "bom", "\xef\xbb\xbf" + saved);
  Save(folder, "tabs-and-quotes", "\t\"a\"\"b\",\"c\r\nd\",e\t, \"unclosed");
  Save(folder, "drive-bas", "\"records/\"\r\n");
  Save(folder, "numbers",
       "  -3.5x,+.5,5.,1e5,0x10,-,.,inf,0.000000000000000000000000001,"
       "99999999999999999999999999999999999999,84.5,85.5");
  return 0;
}
