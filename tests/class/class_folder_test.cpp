/*
 * Checks how a folder is made into a class folder and how the screen library copied into it is
 * located. FindInstalledLibrary picks the library from the places in a LibrarySearch, and
 * MakeClassFolder copies a library in, adds the records folder and leaves a drive.bas that
 * ReadDataPath can read. IsClassFolder tells whether that has been done, while
 * CheckClassFolderReadable separates an absent drive.bas from one that cannot be looked at. Most
 * paths are relative, so the tests depend on the current directory.
 */
#include "class/class_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/system/system_calls.h"
#include "support/roster_fixture.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

class ClassFolderTest : public test::InClassFolder {
 protected:
  // An installed library somewhere else, read-only as an installation leaves it.
  std::string Installed(const std::string& folder) {
    WriteFile(folder + "/markbook.slb", "LIBRARY BYTES");
    // fs::permissions replaces the whole mode by default, so this takes the owner's write
    // permission away. It has to come after the write. A copy that kept this mode would be
    // read-only, which the first test rules out.
    fs::permissions(folder + "/markbook.slb",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    return folder + "/markbook.slb";
  }
};

TEST_F(ClassFolderTest, MakesRecordsFolderLibraryCopyAndDriveFile) {
  const std::string library = Installed("share");
  fs::create_directories("class");
  EXPECT_FALSE(IsClassFolder("class"));

  const FileStatus made = MakeClassFolder("class", library);
  ASSERT_TRUE(made.ok) << made.message;
  EXPECT_TRUE(IsClassFolder("class"));
  EXPECT_TRUE(fs::is_directory("class/records"));
  EXPECT_EQ(ReadFile("class/markbook.slb"), "LIBRARY BYTES");
  EXPECT_NE(fs::status("class/markbook.slb").permissions() & fs::perms::owner_write,
            fs::perms::none)
      << "the copy must be writable by its owner";

  // ReadDataPath takes no folder and reads the one the process is in. This step comes last because
  // the "class/..." paths used above no longer resolve after it.
  fs::current_path("class");
  std::string data_path;
  ASSERT_TRUE(ReadDataPath(data_path).ok);
  EXPECT_EQ(data_path, "records/");
}

// The first folder has a library and a record but no drive.bas, so MakeClassFolder succeeds and
// adds what is absent without touching either file.
TEST_F(ClassFolderTest, KeepsWhatIsAlreadyThere) {
  const std::string library = Installed("share");
  WriteFile("class/markbook.slb", "THE CLASS'S OWN");
  WriteFile("class/records/ann.scr", "MARKS");
  ASSERT_TRUE(MakeClassFolder("class", library).ok);
  EXPECT_EQ(ReadFile("class/markbook.slb"), "THE CLASS'S OWN");
  EXPECT_EQ(ReadFile("class/records/ann.scr"), "MARKS");

  // Already a class folder: drive.bas is never rewritten.
  WriteFile("other/drive.bas", "\"mine/\"\r\n");
  EXPECT_FALSE(MakeClassFolder("other", library).ok);
  EXPECT_EQ(ReadFile("other/drive.bas"), "\"mine/\"\r\n");
}

TEST_F(ClassFolderTest, AMissingLibraryLeavesNoDriveFile) {
  fs::create_directories("class");
  const FileStatus made = MakeClassFolder("class", "share/none.slb");
  EXPECT_FALSE(made.ok);
  // The message must carry the path that was asked for, so that the user can tell which file is
  // absent.
  EXPECT_NE(made.message.find("share/none.slb"), std::string::npos) << made.message;
  EXPECT_FALSE(IsClassFolder("class")) << "a retry must still be offered";
}

TEST_F(ClassFolderTest, FindsTheInstalledLibraryInOrder) {
  Installed("override");
  Installed("prefix/share/markbook");
  fs::create_directories("prefix/bin");
  Installed("build");  // the build tree: bin/ beside the library
  fs::create_directories("build/bin");
  Installed("system");
  // The three values of a search are, in order, the override folder, the full path of the
  // installed library and the folder of the executable.
  struct Case {
    const char* what;
    LibrarySearch search;
    std::string want;  // empty: not found
  };
  // For "prefix/bin" the search tries prefix/share/markbook/markbook.slb, then
  // prefix/markbook.slb, and the installed path last. "build/bin" matches at the second of these,
  // giving build/markbook.slb. The resulting path has no "bin/.." left in it. An override ends the
  // search whether or not it holds a library: "prefix" exists but has no markbook.slb directly
  // inside.
  const Case cases[] = {
      {"the override wins",
       {"override", "system/markbook.slb", "prefix/bin"},
       "override/markbook.slb"},
      {"an override without a library does not fall back",
       {"prefix", "system/markbook.slb", "prefix/bin"},
       ""},
      {"beside the executable before the installed path",
       {"", "system/markbook.slb", "prefix/bin"},
       "prefix/share/markbook/markbook.slb"},
      {"the build tree before the installed path",
       {"", "system/markbook.slb", "build/bin"},
       "build/markbook.slb"},
      {"the installed path when none is beside the executable",
       {"", "system/markbook.slb", "missing/bin"},
       "system/markbook.slb"},
      {"beside the executable",
       {"", "missing/markbook.slb", "prefix/bin"},
       "prefix/share/markbook/markbook.slb"},
      {"nowhere", {"", "missing/markbook.slb", "missing/bin"}, ""},
  };
  for (const Case& c : cases) {
    std::string path;
    const FileStatus found = FindInstalledLibrary(c.search, path);
    EXPECT_EQ(found.ok, !c.want.empty()) << c.what << ": " << found.message;
    if (!c.want.empty()) {
      EXPECT_EQ(path, c.want) << c.what;
    }
  }
}

// A teacher who meets the message must learn where the library was looked for and what to set.
TEST_F(ClassFolderTest, AMissingLibraryNamesThePlacesAndTheSetting) {
  struct Case {
    const char* what;
    LibrarySearch search;
    std::vector<std::string> named;
  };
  // The absolute paths must not exist on the machine that runs the test, or the search would
  // succeed and the assertion below would stop the loop.
  const Case cases[] = {
      {"every place",
       {"", "/usr/local/share/markbook/markbook.slb", "/opt/mb/bin"},
       {"\"/opt/mb/share/markbook/markbook.slb\", \"/opt/mb/markbook.slb\" and "
        "\"/usr/local/share/markbook/markbook.slb\"",
        "set MARKBOOK_DATADIR to the folder that holds markbook.slb"}},
      {"the override's folder",
       {"nowhere", "system/markbook.slb", "prefix/bin"},
       {"\"nowhere/markbook.slb\" that MARKBOOK_DATADIR names"}},
  };
  for (const Case& c : cases) {
    std::string path;
    const FileStatus found = FindInstalledLibrary(c.search, path);
    ASSERT_FALSE(found.ok) << c.what;
    // Searching backward from position 0 can match only at the very start, so this checks how the
    // message begins.
    EXPECT_EQ(found.message.rfind("cannot find the screen library", 0), 0u) << found.message;
    for (const std::string& words : c.named) {
      EXPECT_NE(found.message.find(words), std::string::npos) << c.what << ": " << found.message;
    }
  }
}

// A folder whose drive.bas cannot be looked at (a share gone away) is not one to offer to make a
// class folder of: only a drive.bas that is absent says the folder is not a class folder.
int g_stat_error = 0;

// The signature has no room for the error wanted, so it comes from g_stat_error, which must be set
// before the call.
int FailingStat(const char*, struct stat*) {
  errno = g_stat_error;
  return -1;
}

TEST_F(ClassFolderTest, TellsAFolderThatCannotBeReadFromOneWithoutDriveBas) {
  EXPECT_TRUE(CheckClassFolderReadable(".").ok) << "no drive.bas: not a class folder, no failure";
  struct Case {
    int error;
    bool ok;
  };
  const Case cases[] = {{ENOENT, true}, {ENOTCONN, false}, {EIO, false}, {EACCES, false}};
  // Starting from the active table keeps the other system calls as they are and replaces stat
  // alone. The swap comes after the first expectation, which needs the real stat to find that
  // drive.bas is absent.
  SystemCalls calls = ActiveSystemCalls();
  calls.stat = FailingStat;
  const ScopedSystemCalls swapped(calls);
  for (const Case& c : cases) {
    g_stat_error = c.error;
    const FileStatus status = CheckClassFolderReadable(".");
    EXPECT_EQ(status.ok, c.ok) << strerror(c.error);
    if (!c.ok) {
      EXPECT_EQ(status.message,
                std::string("cannot look at \"./drive.bas\": ") + strerror(c.error));
    }
  }
}

}  // namespace
}  // namespace mb
