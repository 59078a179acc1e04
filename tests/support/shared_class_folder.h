#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/library_builder.h"

namespace mb::test {

// A user of the machine, by number only: the tests need no entry in the user database.
struct TestUser {
  uid_t uid = 0;
  gid_t gid = 0;
  std::vector<gid_t> groups;
};

// The group the teachers of one class share, and the group of another class only A teaches.
inline constexpr gid_t kClassGroup = 61000;
inline constexpr gid_t kOtherClassGroup = 61100;
// Teachers A and B and their colleague C, all three in the class's group.
inline const TestUser kTeacherA{61001, kClassGroup, {kClassGroup, kOtherClassGroup}};
inline const TestUser kTeacherB{61002, kClassGroup, {kClassGroup}};
inline const TestUser kColleagueC{61003, kClassGroup, {kClassGroup}};

// Runs `body` in a child process as `user` (its groups only, `mask` as the umask), in `folder`,
// and gives back what it returned; empty when the child could not become the user or did not
// finish. Needs the superuser.
std::optional<std::string> RunAs(const TestUser& user, const std::string& folder,
                                 const std::function<std::string()>& body, mode_t mask = 022);

// A class folder on a share as a school sets it up: "class" of teacher A and the class's group,
// 2775 (its files keep the group), holding drive.bas and "records/" alike; and beside it "other",
// another class's folder, 2770 of A and the other class's group, whose record "y.scr" only A may
// read or write. Each test runs as the three users in turn; the fixture itself runs as the
// superuser (skipped otherwise), in the class folder.
class SharedClassFolder : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The full path of `name` inside the class folder, or of the other class's record.
  std::string InClass(const std::string& name) const;
  std::string OtherRecord() const;

  // `body` as `user` in the class folder.
  std::string As(const TestUser& user, const std::function<std::string()>& body,
                 mode_t mask = 022) const;

  // Writes `bytes` as `name` in the class folder, owned by `user` with `mode`.
  void Plant(const TestUser& user, const std::string& name, const std::string& bytes,
             mode_t mode) const;

  TempFolder root_;
  std::string class_;
  std::string other_;

 private:
  std::string previous_;
};

}  // namespace mb::test

namespace mb::test {

// A child process that runs `start` as `user` in `folder`, then waits until told to run `finish`
// (or is killed): a teacher whose program stays open while the others act.
class Background {
 public:
  Background(const TestUser& user, const std::string& folder, std::function<std::string()> start,
             std::function<std::string()> finish);
  ~Background();
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  // What `start` returned.
  const std::string& started() const { return started_; }
  pid_t pid() const { return child_; }
  // Runs `finish` in the child and gives back what it returned.
  std::string Finish();
  // Ends the child with SIGKILL, as a crash or a power cut would.
  void Kill();

 private:
  pid_t child_ = -1;
  int to_child_ = -1;
  int from_child_ = -1;
  std::string started_;
};

}  // namespace mb::test
