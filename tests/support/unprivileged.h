#pragma once

#include <functional>
#include <optional>
#include <string>

namespace mb::test {

// The user a refusal is tried as: the superuser passes every permission check, so a test run as
// root (as CI runs) must check as someone else.
inline constexpr unsigned kUnprivilegedId = 65534;

// Runs `body` in a child process as an ordinary user (as kUnprivilegedId when this process is the
// superuser, with no supplementary groups; as itself otherwise) and gives back what it returned.
// Empty when the child could not drop its privileges or did not finish. The files `body` touches
// must be reachable by that user.
std::optional<std::string> RunUnprivileged(const std::function<std::string()>& body);

}  // namespace mb::test
