/*
 * Pins down how raw terminal bytes turn into PC key strings. Bytes go in through FeedKeyBytes and
 * come out one key per TakeKey call, whose second argument tells whether the wait for more bytes
 * is over; while it is false, an unfinished beginning stays in decoder.pending. Three tests walk
 * one table of byte sequences and expected keys, fed whole or byte by byte. The others cover
 * timeouts, keys arriving together, broken or endless input and clearing.
 */
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mb {
namespace {

std::string Show(const std::string& bytes) {
  std::string shown;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0x1B) {
      shown += "\\E";
    } else if (byte < 0x20 || byte >= 0x7F) {
      shown += "\\x" + std::to_string(byte);
    } else {
      shown += c;
    }
  }
  return shown;
}

// Every key the decoder gives for `bytes` fed at once, deciding a trailing beginning by timeout.
std::vector<KeyString> Decode(const std::string& bytes) {
  KeyDecoder decoder;
  FeedKeyBytes(decoder, bytes);
  std::vector<KeyString> keys;
  KeyString key;
  // Without the timeout this stops at the first beginning that more bytes could still complete, so
  // a lone trailing ESC stays pending here.
  while (TakeKey(decoder, false, key)) {
    keys.push_back(key);
  }
  // One call is enough, because a timed-out beginning must come out as a single key: for "8\x1b"
  // the loop gives '8' and this gives Esc. The check below fails if anything is still pending.
  if (TakeKey(decoder, true, key)) {
    keys.push_back(key);
  }
  EXPECT_TRUE(decoder.pending.empty()) << Show(bytes);
  return keys;
}

// The bytes are a std::string because a row may hold a zero byte, as Ctrl-@ does; a plain literal
// would end there.
struct Case {
  const char* name;
  std::string bytes;
  KeyString want;
};

const KeyString kUnmapped = ExtendedKey(scan::kUnmapped);

// What xterm, tmux, screen, rxvt and the Linux console send for each key the program knows.
const std::vector<Case>& KeyCases() {
  // In xterm's form the number after the semicolon is one plus the modifier bits (Shift 1, Alt 2,
  // Ctrl 4), so 1;5D is Ctrl-Left. Ctrl counts for Left, Right and End, while Ctrl-Up must be
  // unmapped instead of passing as plain Up. Characters go from UTF-8 to their CP437 number: E2 95
  // 90 is U+2550, which is 0xCD. The glyphs at CP437 13 and 27 must be unmapped, or typing them
  // would act as Enter or Esc.
  static const std::vector<Case> kCases = {
      {"Up CSI", "\x1b[A", ExtendedKey(scan::kUp)},
      {"Up SS3", "\x1bOA", ExtendedKey(scan::kUp)},
      {"Down CSI", "\x1b[B", ExtendedKey(scan::kDown)},
      {"Down SS3", "\x1bOB", ExtendedKey(scan::kDown)},
      {"Right CSI", "\x1b[C", ExtendedKey(scan::kRight)},
      {"Right SS3", "\x1bOC", ExtendedKey(scan::kRight)},
      {"Left CSI", "\x1b[D", ExtendedKey(scan::kLeft)},
      {"Left SS3", "\x1bOD", ExtendedKey(scan::kLeft)},
      {"PgUp", "\x1b[5~", ExtendedKey(scan::kPgUp)},
      {"PgDn", "\x1b[6~", ExtendedKey(scan::kPgDn)},
      {"Home 1~", "\x1b[1~", ExtendedKey(scan::kHome)},
      {"Home 7~", "\x1b[7~", ExtendedKey(scan::kHome)},
      {"Home CSI H", "\x1b[H", ExtendedKey(scan::kHome)},
      {"Home SS3 H", "\x1bOH", ExtendedKey(scan::kHome)},
      {"End 4~", "\x1b[4~", ExtendedKey(scan::kEnd)},
      {"End 8~", "\x1b[8~", ExtendedKey(scan::kEnd)},
      {"End CSI F", "\x1b[F", ExtendedKey(scan::kEnd)},
      {"End SS3 F", "\x1bOF", ExtendedKey(scan::kEnd)},
      {"Ins", "\x1b[2~", ExtendedKey(scan::kIns)},
      {"Del", "\x1b[3~", ExtendedKey(scan::kDel)},
      {"F1 SS3", "\x1bOP", ExtendedKey(59)},
      {"F2 SS3", "\x1bOQ", ExtendedKey(60)},
      {"F3 SS3", "\x1bOR", ExtendedKey(61)},
      {"F4 SS3", "\x1bOS", ExtendedKey(62)},
      {"F1 11~", "\x1b[11~", ExtendedKey(59)},
      {"F2 12~", "\x1b[12~", ExtendedKey(60)},
      {"F3 13~", "\x1b[13~", ExtendedKey(61)},
      {"F4 14~", "\x1b[14~", ExtendedKey(62)},
      {"F5 15~", "\x1b[15~", ExtendedKey(63)},
      {"F6 17~", "\x1b[17~", ExtendedKey(64)},
      {"F7 18~", "\x1b[18~", ExtendedKey(65)},
      {"F8 19~", "\x1b[19~", ExtendedKey(66)},
      {"F9 20~", "\x1b[20~", ExtendedKey(67)},
      {"F10 21~", "\x1b[21~", ExtendedKey(68)},
      {"F1 linux", "\x1b[[A", ExtendedKey(59)},
      {"F3 linux", "\x1b[[C", ExtendedKey(61)},
      {"F5 linux", "\x1b[[E", ExtendedKey(63)},
      {"Ctrl-Left xterm", "\x1b[1;5D", ExtendedKey(scan::kCtrlLeft)},
      {"Ctrl-Left old xterm", "\x1b[5D", ExtendedKey(scan::kCtrlLeft)},
      {"Ctrl-Left rxvt", "\x1bOd", ExtendedKey(scan::kCtrlLeft)},
      {"Ctrl-Right xterm", "\x1b[1;5C", ExtendedKey(scan::kCtrlRight)},
      {"Ctrl-Right rxvt", "\x1bOc", ExtendedKey(scan::kCtrlRight)},
      {"Ctrl-End xterm", "\x1b[1;5F", ExtendedKey(scan::kCtrlEnd)},
      {"Ctrl-End 4;5~", "\x1b[4;5~", ExtendedKey(scan::kCtrlEnd)},
      {"Ctrl-End rxvt", "\x1b[8^", ExtendedKey(scan::kCtrlEnd)},
      {"Enter CR", "\r", CharKey(kEnterCode)},
      {"Enter LF", "\n", CharKey(kEnterCode)},
      {"keypad Enter", "\x1bOM", CharKey(kEnterCode)},
      {"Backspace DEL", "\x7f", CharKey(kBackspaceCode)},
      {"Backspace BS", "\x08", CharKey(kBackspaceCode)},
      {"Tab", "\t", CharKey(kTabCode)},
      {"digit", "7", CharKey('7')},
      {"letter", "s", CharKey('s')},
      {"blank", " ", CharKey(' ')},
      {"keypad digit", "\x1bOr", CharKey('2')},
      {"e acute", "\xc3\xa9", CharKey(130)},
      {"pound", "\xc2\xa3", CharKey(156)},
      {"degree", "\xc2\xb0", CharKey(248)},
      {"box drawing", "\xe2\x95\x90", CharKey(0xCD)},
      {"no-break space", "\xc2\xa0", CharKey(0xFF)},
      {"Ctrl-@", std::string(1, '\0'), ExtendedKey(3)},
      {"F11", "\x1b[23~", kUnmapped},
      {"F12", "\x1b[24~", kUnmapped},
      {"Shift-F1", "\x1b[1;2P", kUnmapped},
      {"Shift-Up", "\x1b[1;2A", kUnmapped},
      {"Ctrl-Up", "\x1b[1;5A", kUnmapped},
      {"Alt-Left", "\x1b[1;3D", kUnmapped},
      {"Ctrl-Home", "\x1b[1;5H", kUnmapped},
      {"Shift-Tab", "\x1b[Z", kUnmapped},
      {"rxvt Shift-Ins", "\x1b[2$", kUnmapped},
      {"private CSI", "\x1b[?1;2c", kUnmapped},
      {"Alt-x", "\x1bx", kUnmapped},
      {"Alt-Enter", "\x1b\r", kUnmapped},
      {"Alt-e acute", "\x1b\xc3\xa9", kUnmapped},
      {"character CP437 lacks", "\xe2\x82\xac", ForeignCharacterKey("\xe2\x82\xac")},
      {"L with stroke", "\xc5\x81", ForeignCharacterKey("\xc5\x81")},
      {"emoji", "\xf0\x9f\x98\x80", ForeignCharacterKey("\xf0\x9f\x98\x80")},
      {"glyph of Enter", "\xe2\x99\xaa", kUnmapped},
      {"glyph of Esc", "\xe2\x86\x90", kUnmapped},
      {"stray continuation byte", "\x80", kUnmapped},
      {"overlong slash", "\xc0\xaf", kUnmapped},  // two bytes, neither can lead
      {"surrogate", "\xed\xa0\x80", kUnmapped},
  };
  return kCases;
}

TEST(KeyDecoderTest, EachKeySequenceGivesItsPcKey) {
  for (const Case& c : KeyCases()) {
    const std::vector<KeyString> keys = Decode(c.bytes);
    // Fatal, since front() on an empty vector is undefined.
    ASSERT_FALSE(keys.empty()) << c.name;
    EXPECT_EQ(keys.front(), c.want) << c.name << " " << Show(c.bytes);
  }
}

// Every sequence gives exactly one key (or, for broken bytes, keys that are all unmapped), so
// nothing of it leaks as typed characters.
TEST(KeyDecoderTest, EachSequenceIsConsumedWhole) {
  for (const Case& c : KeyCases()) {
    const std::vector<KeyString> keys = Decode(c.bytes);
    // The count is left open here: the two bytes of the overlong slash may come out as two
    // unmapped keys.
    if (c.want == kUnmapped) {
      for (const KeyString& key : keys) {
        EXPECT_EQ(key, kUnmapped) << c.name << " " << Show(c.bytes);
      }
    } else {
      EXPECT_EQ(keys.size(), 1u) << c.name << " " << Show(c.bytes);
    }
  }
}

// A terminal may deliver a sequence in several reads; no key appears before its last byte.
TEST(KeyDecoderTest, SequenceSplitAcrossReadsWaitsForItsEnd) {
  for (const Case& c : KeyCases()) {
    // Broken bytes can give a key before the row ends: 0xC0 cannot lead a character, so there is
    // nothing to wait for after it.
    if (c.want == kUnmapped) {
      continue;
    }
    KeyDecoder decoder;
    KeyString key;
    // Feeds everything but the last byte: two rounds for ESC [ A, none for a one-byte row such as
    // Tab.
    for (size_t i = 0; i + 1 < c.bytes.size(); ++i) {
      FeedKeyBytes(decoder, c.bytes.substr(i, 1));
      ASSERT_FALSE(TakeKey(decoder, false, key)) << c.name << " after byte " << i;
      EXPECT_TRUE(KeyDecoderWaiting(decoder)) << c.name << " after byte " << i;
    }
    FeedKeyBytes(decoder, c.bytes.substr(c.bytes.size() - 1));
    ASSERT_TRUE(TakeKey(decoder, false, key)) << c.name;
    EXPECT_EQ(key, c.want) << c.name;
    EXPECT_FALSE(KeyDecoderWaiting(decoder)) << c.name;
  }
}

// The byte 0x1B is both the Esc key and the start of arrow and function key sequences, so the
// bytes alone cannot settle it. Without the timeout it is held; with it, Esc comes out and the
// decoder is empty again.
TEST(KeyDecoderTest, LoneEscIsDecidedOnlyByTheTimeout) {
  KeyDecoder decoder;
  KeyString key;
  FeedKeyBytes(decoder, "\x1b");

  EXPECT_FALSE(TakeKey(decoder, false, key));
  EXPECT_TRUE(KeyDecoderWaiting(decoder));
  ASSERT_TRUE(TakeKey(decoder, true, key));
  EXPECT_EQ(key, CharKey(kEscCode));
  EXPECT_FALSE(KeyDecoderWaiting(decoder));
  EXPECT_FALSE(TakeKey(decoder, true, key));
}

// A cut-off beginning must not fall apart into Esc and typed characters: "\x1b[1;5" would
// otherwise type [1;5 as text. The last row is the first two of the three bytes of a box drawing
// character.
TEST(KeyDecoderTest, TimedOutBeginningOfASequenceIsOneUnmappedKey) {
  for (const std::string bytes : {"\x1b[", "\x1bO", "\x1b[1;5", "\xe2\x95"}) {
    KeyDecoder decoder;
    KeyString key;
    FeedKeyBytes(decoder, bytes);
    ASSERT_TRUE(TakeKey(decoder, true, key)) << Show(bytes);
    EXPECT_EQ(key, kUnmapped) << Show(bytes);
    EXPECT_TRUE(decoder.pending.empty()) << Show(bytes);
  }
}

TEST(KeyDecoderTest, KeysArrivingTogetherComeOutOneAtATimeInOrder) {
  // The run splits as 8, ESC [ A, ESC, ESC, ESC O P, C3 A9, 7F, CR, ESC. An ESC followed by
  // another ESC is a key by itself, so the third one is free to open F1; the last comes out
  // through the timeout in Decode.
  const std::vector<KeyString> keys = Decode("8\x1b[A\x1b\x1b\x1bOP\xc3\xa9\x7f\r\x1b");

  const std::vector<KeyString> want = {
      CharKey('8'),           ExtendedKey(scan::kUp), CharKey(kEscCode),       CharKey(kEscCode),
      ExtendedKey(scan::kF1), CharKey(130),           CharKey(kBackspaceCode), CharKey(kEnterCode),
      CharKey(kEscCode),
  };
  EXPECT_EQ(keys, want);
}

TEST(KeyDecoderTest, BrokenSequenceDoesNotSwallowTheKeyAfterIt) {
  // A control byte cannot continue a sequence: the beginning is dropped, the Enter kept.
  EXPECT_EQ(Decode("\x1b[1\r"), (std::vector<KeyString>{kUnmapped, CharKey(kEnterCode)}));
  // 0xC3 needs a continuation byte from 0x80 to 0xBF, which q is not, so the lead byte becomes one
  // unmapped key and q is kept.
  EXPECT_EQ(Decode("\xc3q"), (std::vector<KeyString>{kUnmapped, CharKey('q')}));
}

TEST(KeyDecoderTest, EndlessSequenceIsDroppedInsteadOfHeldForever) {
  KeyDecoder decoder;
  KeyString key;
  // Digits are parameters, so these 102 bytes hold no final byte. The key must come without the
  // timeout, since a steady stream of bytes could keep that from running out.
  FeedKeyBytes(decoder, "\x1b[" + std::string(100, '1'));

  ASSERT_TRUE(TakeKey(decoder, false, key));
  EXPECT_EQ(key, kUnmapped);
  EXPECT_LT(decoder.pending.size(), 100u);
}

TEST(KeyDecoderTest, ClearDropsPendingBytes) {
  KeyDecoder decoder;
  KeyString key;
  FeedKeyBytes(decoder, "ab\x1b[");
  ClearKeyDecoder(decoder);

  // Asked with the timeout, because without it a beginning that was still held would give no key
  // either.
  EXPECT_FALSE(TakeKey(decoder, true, key));
  EXPECT_FALSE(KeyDecoderWaiting(decoder));
}

}  // namespace
}  // namespace mb
