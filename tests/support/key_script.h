#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/pc/key_string.h"

// The keys a test script is written with; a test file brings them in with
// `using namespace test::keys;`.
namespace mb::test::keys {

// The ordinary keys with a name.
inline const KeyString kEnter = CharKey(kEnterCode);
inline const KeyString kEsc = CharKey(kEscCode);
inline const KeyString kBackspace = CharKey(kBackspaceCode);
inline const KeyString kTab = CharKey(kTabCode);

// The extended keys the program compares with.
inline const KeyString kF1 = ExtendedKey(scan::kF1);
inline const KeyString kF10 = ExtendedKey(scan::kF10);
inline const KeyString kHome = ExtendedKey(scan::kHome);
inline const KeyString kUp = ExtendedKey(scan::kUp);
inline const KeyString kPgUp = ExtendedKey(scan::kPgUp);
inline const KeyString kLeft = ExtendedKey(scan::kLeft);
inline const KeyString kRight = ExtendedKey(scan::kRight);
inline const KeyString kEnd = ExtendedKey(scan::kEnd);
inline const KeyString kDown = ExtendedKey(scan::kDown);
inline const KeyString kPgDn = ExtendedKey(scan::kPgDn);
inline const KeyString kIns = ExtendedKey(scan::kIns);
inline const KeyString kDel = ExtendedKey(scan::kDel);
inline const KeyString kCtrlLeft = ExtendedKey(scan::kCtrlLeft);
inline const KeyString kCtrlRight = ExtendedKey(scan::kCtrlRight);
inline const KeyString kCtrlEnd = ExtendedKey(scan::kCtrlEnd);

// The ordinary key of the character `c`.
KeyString Key(char c);

// One ordinary key for every character of `text`, in order.
std::vector<KeyString> Typed(std::string_view text);

// The scripts `parts` one after another.
std::vector<KeyString> Join(std::initializer_list<std::vector<KeyString>> parts);

}  // namespace mb::test::keys
