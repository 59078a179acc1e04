/*
 * Runs test code as different users by forking from a superuser process: the child takes on the
 * user's ids, changes folder, runs a function and sends its string back through a pipe. RunAs does
 * this once and reads until the pipe closes. Background keeps its child waiting between two
 * functions, so its messages carry a length. SharedClassFolder lays out the folders with their
 * owners and modes, then runs bodies through RunAs.
 */
#include "support/shared_class_folder.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>

#include "support/file_bytes.h"

namespace mb::test {
namespace {

// The groups must be set before the user id, since a process that has given up uid 0 may no longer
// change them. Real, effective and saved ids are all set, so the body cannot switch back to the
// superuser.
bool Become(const TestUser& user, mode_t mask) {
  umask(mask);
  return setgroups(user.groups.size(), user.groups.data()) == 0 &&
         setresgid(user.gid, user.gid, user.gid) == 0 &&
         setresuid(user.uid, user.uid, user.uid) == 0 && geteuid() == user.uid;
}

void WriteWhole(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // A pipe may take fewer bytes than asked, so each round goes on from where the last one
    // stopped.
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      return;
    }
    done += static_cast<size_t>(n);
  }
}

void Own(const std::string& path, const TestUser& user, gid_t group, mode_t mode) {
  // The owner comes first, because changing it can clear the set-group-ID bit that a mode such as
  // 02775 asks for.
  ASSERT_EQ(lchown(path.c_str(), user.uid, group), 0) << path;
  ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

}  // namespace

std::optional<std::string> RunAs(const TestUser& user, const std::string& folder,
                                 const std::function<std::string()>& body, mode_t mask) {
  int fds[2];
  if (pipe(fds) != 0) {
    return std::nullopt;
  }
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return std::nullopt;
  }
  if (child == 0) {
    close(fds[0]);
    if (!Become(user, mask) || chdir(folder.c_str()) != 0) {
      // A nonzero status makes the parent return nullopt rather than an empty result.
      _exit(125);
    }
    WriteWhole(fds[1], body());
    _exit(0);  // no exit handlers: the parent's test state must not be torn down twice
  }
  // The parent must drop its own write end, or read would never report end of file.
  close(fds[1]);
  std::string result;
  char buffer[4096];
  ssize_t n = 0;
  // Drained before waitpid: a result larger than the pipe's buffer would block the child while the
  // parent waited for it.
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) {
    result.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  return result;
}

void SharedClassFolder::SetUp() {
  if (geteuid() != 0) {
    GTEST_SKIP() << "three users in one group need the superuser to be tried";
  }
  // mkdtemp makes the folder 0700, which the other users could not pass through to reach the class
  // folder.
  ASSERT_EQ(chmod(root_.path.c_str(), 0755), 0);
  class_ = (root_.path / "class").string();
  other_ = (root_.path / "other").string();
  std::filesystem::create_directories(class_ + "/records");
  std::filesystem::create_directories(other_ + "/records");
  WriteBytes(class_ + "/drive.bas", "\"records/\"\r\n");
  Own(class_, kTeacherA, kClassGroup, 02775);
  Own(class_ + "/records", kTeacherA, kClassGroup, 02775);
  Own(class_ + "/drive.bas", kTeacherA, kClassGroup, 0664);
  Own(other_, kTeacherA, kOtherClassGroup, 02770);
  Own(other_ + "/records", kTeacherA, kOtherClassGroup, 02770);
  WriteBytes(OtherRecord(), "\"the other class's marks\"\r\n");
  Own(OtherRecord(), kTeacherA, kOtherClassGroup, 0600);
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(class_);
}

void SharedClassFolder::TearDown() {
  // Empty when SetUp skipped the test before saving the folder.
  if (!previous_.empty()) {
    std::filesystem::current_path(previous_);
  }
}

std::string SharedClassFolder::InClass(const std::string& name) const {
  return class_ + "/" + name;
}

std::string SharedClassFolder::OtherRecord() const {
  return other_ + "/records/y.scr";
}

std::string SharedClassFolder::As(const TestUser& user, const std::function<std::string()>& body,
                                  mode_t mask) const {
  const std::optional<std::string> result = RunAs(user, class_, body, mask);
  EXPECT_TRUE(result.has_value()) << "the child as uid " << user.uid << " did not finish";
  // The failure is already recorded; this text lets the test go on to its own checks.
  return result.value_or("(did not run)");
}

void SharedClassFolder::Plant(const TestUser& user, const std::string& name,
                              const std::string& bytes, mode_t mode) const {
  WriteBytes(InClass(name), bytes);
  Own(InClass(name), user, kClassGroup, mode);
}

}  // namespace mb::test

namespace mb::test {
namespace {

// One message through a pipe: its length, then its bytes.
void SendMessage(int fd, const std::string& text) {
  // The length tells the reader where a message ends while the pipe stays open. The machine's own
  // byte order will do between a process and its fork.
  const auto size = static_cast<uint32_t>(text.size());
  WriteWhole(fd, std::string(reinterpret_cast<const char*>(&size), sizeof size) + text);
}

// False when the pipe ends or fails before `count` bytes have come. A count of 0 succeeds at once,
// so an empty message arrives as empty text.
bool ReadExactly(int fd, char* into, size_t count) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = read(fd, into + done, count - done);
    if (n <= 0) {
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string ReceiveMessage(int fd) {
  uint32_t size = 0;
  if (!ReadExactly(fd, reinterpret_cast<char*>(&size), sizeof size)) {
    return "(no answer)";
  }
  std::string text(size, '\0');
  return ReadExactly(fd, text.data(), size) ? text : "(no answer)";
}

}  // namespace

Background::Background(const TestUser& user, const std::string& folder,
                       std::function<std::string()> start, std::function<std::string()> finish) {
  // `down` carries the go-ahead to the child, `up` its messages back.
  int down[2];
  int up[2];
  if (pipe(down) != 0 || pipe(up) != 0) {
    ADD_FAILURE() << "no pipes";
    return;
  }
  child_ = fork();
  if (child_ == 0) {
    // If the child kept this end, it would never see end of file on down[0].
    close(down[1]);
    close(up[0]);
    if (!Become(user, 022) || chdir(folder.c_str()) != 0) {
      _exit(125);
    }
    SendMessage(up[1], start());
    char go = 0;
    // Blocks until Finish writes its byte; end of file skips `finish`.
    if (read(down[0], &go, 1) == 1) {
      SendMessage(up[1], finish());
    }
    _exit(0);
  }
  close(down[0]);
  close(up[1]);
  to_child_ = down[1];
  from_child_ = up[0];
  // Waits for the message, so `start` has run when the constructor returns.
  started_ = ReceiveMessage(from_child_);
}

std::string Background::Finish() {
  if (child_ <= 0) {
    return "(no child)";
  }
  const char go = 'g';
  static_cast<void>(write(to_child_, &go, 1));
  const std::string finished = ReceiveMessage(from_child_);
  waitpid(child_, nullptr, 0);
  // Keeps the destructor's Kill from signalling a process id that may since belong to another
  // process.
  child_ = -1;
  return finished;
}

void Background::Kill() {
  if (child_ > 0) {
    kill(child_, SIGKILL);
    // Reaps the child, so its process id is no longer in use when Kill returns.
    waitpid(child_, nullptr, 0);
    child_ = -1;
  }
}

Background::~Background() {
  Kill();
  close(to_child_);
  close(from_child_);
}

}  // namespace mb::test
