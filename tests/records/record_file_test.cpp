/*
 * Checks the text format of record files and how they reach the disk. The plain tests run
 * FormatRecordFile and ParseRecordItems on strings: 102 values go out as quoted items and come
 * back from looser layouts too. The RecordFileTest cases work in a fresh folder, where LoadRecord
 * and SaveRecord join folder, name and ".scr" into a path and answer with a status whose message
 * names the file and the reason. A refused or failed save must leave the old file and no temporary
 * one.
 */
#include "records/record_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/system/files.h"
#include "support/class_folder_fixture.h"
#include "support/file_bytes.h"
#include "support/library_builder.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

using test::ReadBytes;
using test::WriteBytes;

// A record whose value n is "v<n>", so a shifted value shows at once.
GradeRecord NumberedRecord() {
  GradeRecord record;
  // Values count from 1; value[0] takes no part in the file.
  for (int f = 1; f <= kFieldCount; ++f) {
    record.value[f] = "v" + std::to_string(f);
  }
  return record;
}

// Each test works in a fresh class folder as its current directory.
class RecordFileTest : public test::ClassFolderTest {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp just returns from that function. Without this check the
    // next line would still run and make a records folder wherever the test was started.
    ASSERT_NO_FATAL_FAILURE(ClassFolderTest::SetUp());
    fs::create_directory("records");
  }

  // The names left in the records folder (a leftover temporary file shows here).
  std::vector<std::string> RecordsFolder() const {
    std::vector<std::string> names;
    // The order of directory entries is unspecified, so a test that expects several names must
    // sort them first.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_.path / "records")) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }
};

TEST(RecordFileName, JoinsWithNothingInsertedOrTrimmed) {
  EXPECT_EQ(RecordFileName("records/", "ann"), "records/ann.scr");
  EXPECT_EQ(RecordFileName("records/", ""), "records/.scr");
  EXPECT_EQ(RecordFileName("", "ann"), "ann.scr");
  // Without its separator the name is glued to the folder's name, beside the folder.
  EXPECT_EQ(RecordFileName("records", "ann"), "recordsann.scr");
  EXPECT_EQ(RecordFileName(" a/", "Ann B "), " a/Ann B .scr");
}

TEST(FormatRecordFile, AllEmptyRecordIsElevenLinesOfEmptyPairs) {
  std::string line10;
  for (int i = 0; i < 10; ++i) {
    line10 += i == 0 ? "\"\"" : ",\"\"";
  }
  std::string want;
  // 102 values at ten a line are ten full lines and one of two.
  for (int k = 0; k < 10; ++k) {
    want += line10 + "\r\n";
  }
  want += "\"\",\"\"\r\n";
  EXPECT_EQ(FormatRecordFile(GradeRecord{}), want);
}

TEST(FormatRecordFile, LinesHoldTenValuesAndQuotesBecomeApostrophes) {
  GradeRecord record = NumberedRecord();
  // The format has no escape for a quote: written as it is, the one before hi would end the item,
  // and the rest up to the comma would be dropped on loading. So the value comes back with
  // apostrophes, not as it was.
  record.value[5] = "say \"hi\"";
  const std::string bytes = FormatRecordFile(record);
  EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")),
            R"("v1","v2","v3","v4","say 'hi'","v6","v7","v8","v9","v10")");
  // Starting the search at size - 3 passes over the line end that closes the file, so it finds the
  // one before; the + 2 then steps to the start of the last line.
  EXPECT_EQ(bytes.substr(bytes.rfind("\r\n", bytes.size() - 3) + 2), "\"v101\",\"v102\"\r\n");
  GradeRecord loaded;
  ASSERT_EQ(ParseRecordItems(bytes, loaded), kFieldCount);
  EXPECT_EQ(loaded.value[5], "say 'hi'");
  EXPECT_EQ(loaded.value[6], "v6");
}

TEST(ParseRecordItems, EveryLayoutLoadsTheSameValues) {
  const GradeRecord want = NumberedRecord();
  std::string one_per_line;
  std::string one_line;
  std::string mixed;
  std::string lf_only;
  // In mixed, odd values are bare and even ones quoted, and after every seventh item a line break
  // with two blanks takes the place of the comma. As 102 is 14 x 7 + 4, that text ends in a comma,
  // which must not count as another item.
  for (int f = 1; f <= kFieldCount; ++f) {
    const std::string v = want.value[f];
    one_per_line += "\"" + v + "\"\r\n";
    one_line += (f > 1 ? "," : "") + ("\"" + v + "\"");
    mixed += (f % 2 ? v : "\"" + v + "\"") + (f % 7 ? "," : "\r\n  ");
    lf_only += v + "\n";
  }
  struct Layout {
    const char* name;
    std::string bytes;
  };
  const Layout layouts[] = {
      {"eleven lines", FormatRecordFile(want)},
      {"one item per line", one_per_line},
      {"all on one line, no final line break", one_line},
      {"quoted and unquoted mixed", mixed},
      {"unquoted, LF only", lf_only},
      {"items after the 102nd", FormatRecordFile(want) + "\"extra\",\"more\"\r\njunk"},
  };
  for (const Layout& layout : layouts) {
    // Made anew for each layout, so no value left by the one before can hide a missing item.
    GradeRecord got;
    EXPECT_EQ(ParseRecordItems(layout.bytes, got), kFieldCount) << layout.name;
    for (int f = 1; f <= kFieldCount; ++f) {
      EXPECT_EQ(got.value[f], want.value[f]) << layout.name << ", value " << f;
    }
  }
}

TEST(ParseRecordItems, ItemRules) {
  struct ItemCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> want;
  };
  // A bare item runs to a comma or line end; a quoted one runs to the next quote or the end of the
  // bytes, and what follows up to the comma or line end is dropped. In the row with junk and
  // blanks after a quote, the line end closes item a, so the comma on the next line stands for an
  // empty item of its own. The row with binary bytes gives its length, 6, because a literal would
  // stop at the zero byte.
  const ItemCase cases[] = {
      {"blanks and line ends before an item are skipped", "  \r\n \"a\",\r\n\r\n  b", {"a", "b"}},
      {"commas and blanks inside quotes", "\" a, b \",c", {" a, b ", "c"}},
      {"trailing blanks of an unquoted item kept", "ab  ,cd", {"ab  ", "cd"}},
      {"empty unquoted items", ",,x", {"", "", "x"}},
      {"quote inside an unquoted item", "ab\"c,d", {"ab\"c", "d"}},
      {"junk after a closing quote is dropped", "\"ab\"cd,e", {"ab", "e"}},
      {"unclosed quote runs to the end", "a,\"bc", {"a", "bc"}},
      {"NUL and binary bytes",
       std::string("a\0b,\xff\x01", 6),
       {std::string("a\0b", 3), "\xff\x01"}},
      {"empty file", "", {}},
      {"only line ends", "\r\n\r\n  ", {}},
      {"a trailing comma adds nothing", "a,", {"a"}},
      {"an unquoted item keeps no part of CRLF", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"CR alone ends a line", "\"a\"\rb\rc", {"a", "b", "c"}},
      {"a line break inside quotes belongs to the item", "\"a\r\nb\",c", {"a\r\nb", "c"}},
      {"a doubled quote is not an escape", "\"a\"\"b\",c", {"a", "c"}},
      {"junk and blanks after a closing quote up to the line end",
       "\"a\" x \r\n,b",
       {"a", "", "b"}},
      // A tab is not a blank: it is kept, and a quote after it no longer opens a quoted item.
      {"a tab before an item belongs to it", "\t\"a\",\tb", {"\t\"a\"", "\tb"}},
      // Nothing is trimmed, so a byte order mark is part of the first item.
      {"a byte order mark stays in the first item",
       "\xef\xbb\xbf\"a\",b",
       {"\xef\xbb\xbf\"a\"", "b"}},
  };
  for (const ItemCase& c : cases) {
    GradeRecord got;
    ASSERT_EQ(ParseRecordItems(c.bytes, got), static_cast<int>(c.want.size())) << c.name;
    for (size_t i = 0; i < c.want.size(); ++i) {
      EXPECT_EQ(got.value[i + 1], c.want[i]) << c.name << ", item " << i + 1;
    }
  }
}

TEST_F(RecordFileTest, SavedRecordLoadsBackUnchanged) {
  GradeRecord record = NumberedRecord();
  // Several of these values would change if written bare: the comma would split the first in two,
  // the leading blanks would be skipped and the empty last value would not count.
  record.value[1] = "Smith, Ann";
  record.value[2] = "  40";
  record.value[3] = "40  ";
  record.value[4] = "";
  record.value[86] = "Custom";
  record.value[87] = std::string("\x82t\xe9", 3);
  record.value[102] = "";
  ASSERT_TRUE(SaveRecord("records/", "ann", record).ok);
  GradeRecord loaded;
  loaded.value[4] = "stale";
  const FileStatus status = LoadRecord("records/", "ann", loaded);
  ASSERT_TRUE(status.ok) << status.message;
  for (int f = 1; f <= kFieldCount; ++f) {
    EXPECT_EQ(loaded.value[f], record.value[f]) << "value " << f;
  }
  EXPECT_EQ(RecordsFolder(), std::vector<std::string>{"ann.scr"});
}

TEST_F(RecordFileTest, LoadFailuresNameTheFileAndTheReason) {
  std::string short_file;
  // 57 items, not 58: the comma after the last one adds none.
  for (int i = 0; i < 57; ++i) {
    short_file += "\"x\",";
  }
  WriteBytes("records/short.scr", short_file);
  WriteBytes("records/empty.scr", "");
  fs::create_directory("records/folder.scr");
  ASSERT_EQ(mkfifo("records/pipe.scr", 0600), 0);
  GradeRecord record;
  struct LoadCase {
    const char* name;
    const char* message;
  };
  // The messages tell three stages apart: the file cannot be opened, cannot be read, or holds too
  // few values. A folder opens and fails at reading; the pipe is refused at opening.
  const LoadCase cases[] = {
      {"ann", R"(cannot open record file "records/ann.scr": No such file or directory)"},
      {"short", R"(record file "records/short.scr" holds 57 of its 102 values)"},
      {"empty", R"(record file "records/empty.scr" holds 0 of its 102 values)"},
      {"folder", R"(cannot read record file "records/folder.scr": Is a directory)"},
      // A pipe with no writer would keep the run waiting for ever.
      {"pipe", R"(cannot open record file "records/pipe.scr": Invalid argument)"},
      // Control bytes of a name are shown escaped, so the report stays one line.
      {"no\r\nsuch\x1b[2J",
       R"(cannot open record file "records/no\x0d\x0asuch\x1b[2J.scr": No such file or directory)"},
  };
  for (const LoadCase& c : cases) {
    const FileStatus status = LoadRecord("records/", c.name, record);
    EXPECT_FALSE(status.ok) << c.name;
    EXPECT_EQ(status.message, c.message) << c.name;
  }
}

// The files of 102 and 101 items differ only in the last one, and neither ends its last line.
TEST_F(RecordFileTest, TheLastItemNeedsNoLineBreak) {
  // The loop stops at 101 and leaves a trailing comma. With v102 after it the file is complete;
  // without, the comma adds nothing and the count stays 101.
  std::string items;
  for (int f = 1; f < kFieldCount; ++f) {
    items += "\"v" + std::to_string(f) + "\",";
  }
  WriteBytes("records/full.scr", items + "v102");
  WriteBytes("records/short.scr", items);
  GradeRecord record;
  ASSERT_TRUE(LoadRecord("records/", "full", record).ok);
  EXPECT_EQ(record.value[101], "v101");
  EXPECT_EQ(record.value[102], "v102");
  EXPECT_EQ(LoadRecord("records/", "short", record).message,
            R"(record file "records/short.scr" holds 101 of its 102 values)");
}

// A zero byte cannot be part of a file name: cutting the name there would load or replace some
// other file.
TEST_F(RecordFileTest, ANameWithAZeroByteNamesNoFile) {
  const std::string bytes = FormatRecordFile(NumberedRecord());
  WriteBytes("records/ann.scr", bytes);
  GradeRecord record;
  // The 16 bytes are the 15 of "records/ann.scr" and a zero. Passed as the folder, with ".scr"
  // joined after it, the path would shrink to the existing ann.scr if it were cut at the zero, and
  // both calls would seem to work.
  const FileStatus loaded = LoadRecord(std::string("records/ann.scr\0", 16), "", record);
  EXPECT_FALSE(loaded.ok);
  EXPECT_EQ(loaded.message,
            R"(cannot open record file "records/ann.scr\x00.scr": Invalid argument)");
  const FileStatus saved = SaveRecord(std::string("records/ann.scr\0", 16), "", GradeRecord{});
  EXPECT_FALSE(saved.ok);
  EXPECT_EQ(saved.message,
            R"(cannot save record file "records/ann.scr\x00.scr": Invalid argument)");
  EXPECT_EQ(ReadBytes("records/ann.scr"), bytes);
  EXPECT_EQ(RecordsFolder(), std::vector<std::string>{"ann.scr"});
}

// A name near the system's limit loads, so it must save too, although the temporary file
// beside it carries a longer name.
TEST_F(RecordFileTest, ALongestNameSavesLikeAnyOther) {
  const std::string name(251, 'n');  // 255 bytes with ".scr"
  WriteBytes("records/" + name + ".scr", FormatRecordFile(GradeRecord{}));
  GradeRecord record;
  ASSERT_TRUE(LoadRecord("records/", name, record).ok);
  const FileStatus saved = SaveRecord("records/", name, NumberedRecord());
  ASSERT_TRUE(saved.ok) << saved.message;
  EXPECT_EQ(ReadBytes("records/" + name + ".scr"), FormatRecordFile(NumberedRecord()));
  EXPECT_EQ(RecordsFolder(), std::vector<std::string>{name + ".scr"});
}

// Reading stops at 64 MiB: a file of exactly that size is read (an unclosed quote, then zero
// bytes, as one item), one byte more is refused.
TEST_F(RecordFileTest, FilesOverTheReadLimitAreRefused) {
  // The leading quote turns the zero bytes that resize_file adds into one unclosed item, so the
  // first file passes the size check and fails later, on the number of values.
  WriteBytes("records/limit.scr", "\"");
  fs::resize_file("records/limit.scr", kMaxReadBytes);
  WriteBytes("records/over.scr", "");
  fs::resize_file("records/over.scr", kMaxReadBytes + 1);
  GradeRecord record;
  EXPECT_EQ(LoadRecord("records/", "limit", record).message,
            R"(record file "records/limit.scr" holds 1 of its 102 values)");
  EXPECT_EQ(LoadRecord("records/", "over", record).message,
            R"(cannot read record file "records/over.scr": File too large)");
}

TEST_F(RecordFileTest, LoadsLongLinesAndBinaryBytes) {
  const std::string long_value(3 << 20, 'x');
  std::string bytes = long_value + ",";
  // The explicit length keeps the leading zero byte; without it the string would be empty.
  bytes += std::string("\0\x01\x7f\xfe", 4);
  for (int f = 3; f <= kFieldCount; ++f) {
    bytes += ",z";
  }
  WriteBytes("records/big.scr", bytes);
  GradeRecord record;
  ASSERT_TRUE(LoadRecord("records/", "big", record).ok);
  EXPECT_EQ(record.value[1], long_value);
  EXPECT_EQ(record.value[2], std::string("\0\x01\x7f\xfe", 4));
  EXPECT_EQ(record.value[102], "z");
}

TEST_F(RecordFileTest, DataPathIsTheFirstItemOfDriveBas) {
  struct DriveCase {
    const char* name;
    std::string bytes;
    std::string want;
  };
  // Blanks before the line end belong to a bare item, and a backslash before the closing quote is
  // an ordinary character. An empty quoted item is a valid path and not a missing one.
  const DriveCase cases[] = {
      {"quoted", "\"records/\"\r\n", "records/"},
      {"unquoted, trailing blanks kept", "records/  \r\nrest", "records/  "},
      {"empty quoted item", "\"\"\r\n", ""},
      {"no final line break", "\"c:\\class\\\"", "c:\\class\\"},
  };
  for (const DriveCase& c : cases) {
    WriteBytes("drive.bas", c.bytes);
    std::string data_path = "stale";
    const FileStatus status = ReadDataPath(data_path);
    ASSERT_TRUE(status.ok) << c.name << ": " << status.message;
    EXPECT_EQ(data_path, c.want) << c.name;
  }
}

TEST_F(RecordFileTest, DriveBasFailures) {
  std::string data_path;
  FileStatus status = ReadDataPath(data_path);
  EXPECT_EQ(status.message, R"(cannot open "drive.bas": No such file or directory)");
  // Blanks and line ends make no item, unlike the "" of the test above, which is an empty path.
  WriteBytes("drive.bas", "  \r\n");
  status = ReadDataPath(data_path);
  EXPECT_FALSE(status.ok);
  EXPECT_EQ(status.message, R"("drive.bas" holds no data path)");
  fs::remove("drive.bas");
  // Opening a folder for reading works and reading it fails, hence the other message.
  fs::create_directory("drive.bas");
  status = ReadDataPath(data_path);
  EXPECT_FALSE(status.ok);
  EXPECT_EQ(status.message, R"(cannot read "drive.bas": Is a directory)");
}

TEST_F(RecordFileTest, SaveKeepsPermissionsAndWritesThroughALink) {
  WriteBytes("records/ann.scr", "old");
  ASSERT_EQ(chmod("records/ann.scr", 0640), 0);
  // A save that puts a new file in place of the old one has to carry the permissions over: 0640
  // must survive.
  ASSERT_TRUE(SaveRecord("records/", "ann", NumberedRecord()).ok);
  EXPECT_EQ(fs::status("records/ann.scr").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(ReadBytes("records/ann.scr"), FormatRecordFile(NumberedRecord()));

  fs::create_directory("elsewhere");
  WriteBytes("elsewhere/bob.scr", "old");
  fs::create_symlink("../elsewhere/bob.scr", "records/bob.scr");
  ASSERT_TRUE(SaveRecord("records/", "bob", NumberedRecord()).ok);
  // Replacing the path instead of its target would leave a plain file here and the old bytes in
  // elsewhere.
  EXPECT_TRUE(fs::is_symlink("records/bob.scr"));
  EXPECT_EQ(ReadBytes("elsewhere/bob.scr"), FormatRecordFile(NumberedRecord()));
}

TEST_F(RecordFileTest, RefusedSaveLeavesTheOldFile) {
  const std::string old_bytes = "\"old\"\r\n";
  WriteBytes("records/ann.scr", old_bytes);
  fs::create_directory("records/dir.scr");

  // Read-only file: refused even for the superuser, whom the kernel would let through.
  ASSERT_EQ(chmod("records/ann.scr", 0444), 0);
  FileStatus status = SaveRecord("records/", "ann", NumberedRecord());
  EXPECT_FALSE(status.ok);
  EXPECT_EQ(status.message, R"(cannot save record file "records/ann.scr": Permission denied)");
  EXPECT_EQ(ReadBytes("records/ann.scr"), old_bytes);

  // A writable file in a folder that takes no new files is written in place.
  ASSERT_EQ(chmod("records/ann.scr", 0644), 0);
  ASSERT_EQ(chmod("records", 0555), 0);
  status = SaveRecord("records/", "ann", NumberedRecord());
  // Restored before the result is checked, so a failing check cannot leave behind a folder whose
  // files cannot be removed.
  ASSERT_EQ(chmod("records", 0755), 0);
  EXPECT_TRUE(status.ok) << status.message;
  EXPECT_EQ(ReadBytes("records/ann.scr"), FormatRecordFile(NumberedRecord()));
  WriteBytes("records/ann.scr", old_bytes);

  status = SaveRecord("records/", "dir", NumberedRecord());
  EXPECT_EQ(status.message, R"(cannot save record file "records/dir.scr": Is a directory)");

  status = SaveRecord("missing/", "ann", NumberedRecord());
  EXPECT_EQ(status.message,
            R"(cannot save record file "missing/ann.scr": No such file or directory)");

  std::vector<std::string> names = RecordsFolder();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ann.scr", "dir.scr"}));
}

// A write that fails part-way (the file-size limit stands in for a full disk; it binds root
// too) must leave the old file byte for byte and no temporary file behind.
TEST_F(RecordFileTest, SaveFailingPartWayLeavesTheOldFile) {
  std::string old_bytes = FormatRecordFile(NumberedRecord());
  WriteBytes("records/ann.scr", old_bytes);
  GradeRecord big = NumberedRecord();
  // The old file is 617 bytes, below the limit set in the child; this value brings the new one to
  // 10,614, so writing must fail at 4096 bytes at the latest.
  big.value[50] = std::string(10000, 'x');
  // The limit and the signal setting belong to a process, so a child takes them and the test run
  // stays as it was.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with EFBIG, which the
    // save can report.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    const FileStatus status = SaveRecord("records/", "ann", big);
    // A failed expectation in the child would not reach the parent's results, so the verdict
    // travels as the exit status.
    const bool right =
        !status.ok &&
        status.message == R"(cannot save record file "records/ann.scr": File too large)";
    // _exit skips destructors and exit handlers. Leaving the test in the normal way would let the
    // child tear down the fixture while the parent still checks its folder, and then run the
    // remaining tests a second time.
    _exit(right ? 0 : 1);
  }
  int wait_status = 0;
  ASSERT_EQ(waitpid(child, &wait_status, 0), child);
  // The exit status has a meaning just for a child that ended by itself and not by a signal, so
  // this is checked first.
  ASSERT_TRUE(WIFEXITED(wait_status));
  EXPECT_EQ(WEXITSTATUS(wait_status), 0) << "the save did not fail with EFBIG";
  EXPECT_EQ(ReadBytes("records/ann.scr"), old_bytes);
  EXPECT_EQ(RecordsFolder(), std::vector<std::string>{"ann.scr"});
}

}  // namespace
}  // namespace mb
