#pragma once

#include <string>
#include <string_view>

#include "platform/pc/key_string.h"

namespace mb {

// Turns the bytes a terminal sends (UTF-8 text and the escape sequences of xterm, tmux, screen,
// rxvt and the Linux console) into PC KeyStrings. Pure: bytes in, keys out, no terminal needed.
struct KeyDecoder {
  std::string pending;  // bytes read but not yet turned into a key
};

// How long an incomplete escape sequence may wait for its next byte before its bytes count as
// typed keys on their own (a lone Esc).
inline constexpr int kEscapeWaitMs = 25;

// Appends bytes read from the terminal.
void FeedKeyBytes(KeyDecoder& decoder, std::string_view bytes);

// Takes the next whole key from the pending bytes. Returns false when none is pending, or when
// the pending bytes may still be the start of a longer sequence and `timed_out` is false; with
// `timed_out` set such a beginning is decided at once (a lone Esc gives 27).
bool TakeKey(KeyDecoder& decoder, bool timed_out, KeyString& key);

// True when bytes are pending that only a later byte or a timeout can decide.
bool KeyDecoderWaiting(const KeyDecoder& decoder);

// Drops every pending byte (keys typed while they cannot be used).
void ClearKeyDecoder(KeyDecoder& decoder);

}  // namespace mb
