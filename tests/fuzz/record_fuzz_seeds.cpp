// Writes the seed corpus of the record file fuzzer into the folder named on the command line:
// records as saving writes them and as other programs might, one short of full, and the edges of
// the item rules.
#include <filesystem>
#include <optional>
#include <string>

#include "grading/grade_record.h"
#include "records/record_file.h"
#include "support/file_bytes.h"
#include "support/seed_corpus.h"

namespace {

using mb::test::WriteBytes;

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
  const std::optional<std::filesystem::path> seeds = mb::test::SeedFolder(argc, argv);
  if (!seeds) {
    return 2;
  }
  const std::filesystem::path& folder = *seeds;

  const mb::GradeRecord typical = TypicalRecord();
  WriteBytes(folder / "saved", mb::FormatRecordFile(typical));
  WriteBytes(folder / "saved-empty", mb::FormatRecordFile(mb::GradeRecord{}));
  WriteBytes(folder / "one-per-line-lf", Joined(typical, "\n", true));
  WriteBytes(folder / "cr-only", Joined(typical, "\r", false));
  WriteBytes(folder / "one-line", Joined(typical, ",", true));
  WriteBytes(folder / "blanks-and-junk", Joined(typical, "\"x ,  \r\n", true));
  const std::string saved = mb::FormatRecordFile(typical);
  WriteBytes(folder / "no-final-break", saved.substr(0, saved.size() - 2));
  WriteBytes(folder / "one-short", saved.substr(0, saved.rfind(",\"")) + ",");
  WriteBytes(folder / "bom", "\xef\xbb\xbf" + saved);
  WriteBytes(folder / "tabs-and-quotes", "\t\"a\"\"b\",\"c\r\nd\",e\t, \"unclosed");
  WriteBytes(folder / "drive-bas", "\"records/\"\r\n");
  WriteBytes(folder / "numbers",
             "  -3.5x,+.5,5.,1e5,0x10,-,.,inf,0.000000000000000000000000001,"
             "99999999999999999999999999999999999999,84.5,85.5");
  return 0;
}
