#pragma once

#include <array>
#include <string_view>

namespace mb {

// The keys that end a field edit, in their fixed order: Enter, Up, Down, PgUp, PgDn, F1 to F10,
// Esc.
inline constexpr std::array<std::string_view, 16> ExitKeys = {
    std::string_view("\x0d", 1),   std::string_view("\0\x48", 2), std::string_view("\0\x50", 2),
    std::string_view("\0\x49", 2), std::string_view("\0\x51", 2), std::string_view("\0\x3b", 2),
    std::string_view("\0\x3c", 2), std::string_view("\0\x3d", 2), std::string_view("\0\x3e", 2),
    std::string_view("\0\x3f", 2), std::string_view("\0\x40", 2), std::string_view("\0\x41", 2),
    std::string_view("\0\x42", 2), std::string_view("\0\x43", 2), std::string_view("\0\x44", 2),
    std::string_view("\x1b", 1),
};

// Numbers of the ExitKeys entries the navigator tells apart.
inline constexpr int kExitEnter = 1;
inline constexpr int kExitUp = 2;
inline constexpr int kExitDown = 3;
inline constexpr int kExitPgUp = 4;
inline constexpr int kExitPgDn = 5;
inline constexpr int kExitEsc = 16;

// The 1-based number of `key` in ExitKeys, or 0 when it is no exit key.
int ExitKeyNumber(std::string_view key);

// True when `key` is one of the function keys F1 to F10 (entries 6 to 15 of ExitKeys).
bool IsFunctionExitKey(std::string_view key);

}  // namespace mb
