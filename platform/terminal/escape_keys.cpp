#include "platform/terminal/escape_keys.h"

#include <array>
#include <cstdint>

namespace mb {
namespace {

// The parameters of a CSI or SS3 sequence: the key number and the xterm modifier (1 = none,
// 5 = Ctrl), each defaulting to 1; `plain` is false for parameters no key sequence uses.
struct Params {
  int count = 0;
  int first = 1;
  int modifier = 1;
  bool plain = true;
};

Params ReadParams(std::string_view text) {
  Params params;
  if (text.empty()) {
    return params;
  }
  std::array<int, 2> values = {1, 1};
  int index = 0;
  int value = 0;
  bool has_digits = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      // A parameter past 1000 names no key; it stops growing there, so that a long run of
      // digits (noise, or a hostile paste) cannot overflow.
      if (value <= 1000) {
        value = value * 10 + (c - '0');
      }
      has_digits = true;
      if (value > 1000) {
        params.plain = false;
      }
    } else if (c == ';') {
      if (index < 2 && has_digits) {
        values[static_cast<size_t>(index)] = value;
      }
      ++index;
      value = 0;
      has_digits = false;
    } else {
      params.plain = false;  // private markers such as '?' or '<'
    }
  }
  if (index < 2 && has_digits) {
    values[static_cast<size_t>(index)] = value;
  }
  params.count = index + 1;
  if (params.count > 2) {
    params.plain = false;
  }
  params.first = values[0];
  params.modifier = values[1];
  return params;
}

constexpr int kNoModifier = 1;
constexpr int kCtrlModifier = 5;

// The cursor keys by the final letter of their sequences, with their PC scan codes plain and with
// Ctrl; 0 where the PC keyboard has no Ctrl form.
struct CursorFinal {
  char final_byte;
  uint8_t plain;
  uint8_t ctrl;
};

constexpr std::array<CursorFinal, 6> kCursorFinals = {{
    {'A', scan::kUp, 0},
    {'B', scan::kDown, 0},
    {'C', scan::kRight, scan::kCtrlRight},
    {'D', scan::kLeft, scan::kCtrlLeft},
    {'H', scan::kHome, 0},
    {'F', scan::kEnd, scan::kCtrlEnd},
}};

const CursorFinal* FindCursorFinal(char final_byte) {
  for (const CursorFinal& cursor : kCursorFinals) {
    if (cursor.final_byte == final_byte) {
      return &cursor;
    }
  }
  return nullptr;
}

// An arrow, Home or End with its modifier.
KeyString CursorKey(const CursorFinal& cursor, const Params& params) {
  // Old xterm sends Ctrl-Left as \E[5D: a lone 5 is the modifier.
  int modifier = params.modifier;
  if (params.count == 1 && params.first == kCtrlModifier) {
    modifier = kCtrlModifier;
  } else if (params.count == 1 && params.first != 1) {
    return UnmappedKey();
  }
  const uint8_t code = modifier == kNoModifier     ? cursor.plain
                       : modifier == kCtrlModifier ? cursor.ctrl
                                                   : 0;
  return code == 0 ? UnmappedKey() : ExtendedKey(code);
}

// F1 to F4 in their \EOP..\EOS and \E[1;2P forms.
KeyString PfKey(char final_byte, const Params& params) {
  if (params.modifier != kNoModifier || (params.count == 1 && params.first != 1)) {
    return UnmappedKey();
  }
  return ExtendedKey(static_cast<uint8_t>(scan::kF1 + (final_byte - 'P')));
}

// The \E[n~ keys of the VT220 editing pad and function row.
KeyString TildeKey(const Params& params) {
  const bool end_key = params.first == 4 || params.first == 8;
  if (params.modifier == kCtrlModifier && end_key) {
    return ExtendedKey(scan::kCtrlEnd);
  }
  if (params.modifier != kNoModifier) {
    return UnmappedKey();
  }
  switch (params.first) {
    case 1:
    case 7:
      return ExtendedKey(scan::kHome);
    case 2:
      return ExtendedKey(scan::kIns);
    case 3:
      return ExtendedKey(scan::kDel);
    case 4:
    case 8:
      return ExtendedKey(scan::kEnd);
    case 5:
      return ExtendedKey(scan::kPgUp);
    case 6:
      return ExtendedKey(scan::kPgDn);
    default:
      break;
  }
  if (params.first >= 11 && params.first <= 15) {
    return ExtendedKey(static_cast<uint8_t>(scan::kF1 + params.first - 11));
  }
  if (params.first >= 17 && params.first <= 21) {
    return ExtendedKey(static_cast<uint8_t>(scan::kF1 + 5 + params.first - 17));
  }
  return UnmappedKey();  // F11 (23), F12 (24) and beyond have no key on the PC keyboard we mimic
}

// The keys only CSI sequences end in: the VT220 ~ keys and rxvt's Ctrl-End.
KeyString CsiOnlyKey(char final_byte, const Params& params) {
  switch (final_byte) {
    case '~':
      return TildeKey(params);
    case '^':
      // rxvt marks Ctrl with ^ in place of ~.
      if (params.count == 1 && (params.first == 4 || params.first == 8)) {
        return ExtendedKey(scan::kCtrlEnd);
      }
      return UnmappedKey();
    default:
      return UnmappedKey();
  }
}

// The keys only SS3 sequences end in: rxvt's Ctrl arrows and the keypad in application mode.
KeyString Ss3OnlyKey(char final_byte, const Params& /*params*/) {
  switch (final_byte) {
    case 'c':
      return ExtendedKey(scan::kCtrlRight);  // rxvt
    case 'd':
      return ExtendedKey(scan::kCtrlLeft);  // rxvt
    case 'M':
      return CharKey(kEnterCode);  // keypad Enter in application mode
    default:
      break;
  }
  // The rest of the keypad in application mode: * + , - . / and the digits.
  if (final_byte >= 'j' && final_byte <= 'y') {
    return CharKey(static_cast<uint8_t>('*' + (final_byte - 'j')));
  }
  return UnmappedKey();
}

// The cursor keys and F1 to F4, which CSI and SS3 sequences share, then `own_key` for the rest.
KeyString SequenceKey(std::string_view param_text, char final_byte,
                      KeyString (*own_key)(char, const Params&)) {
  const Params params = ReadParams(param_text);
  if (!params.plain) {
    return UnmappedKey();
  }
  if (const CursorFinal* cursor = FindCursorFinal(final_byte)) {
    return CursorKey(*cursor, params);
  }
  if (final_byte >= 'P' && final_byte <= 'S') {
    return PfKey(final_byte, params);
  }
  return own_key(final_byte, params);
}

}  // namespace

KeyString CsiKey(std::string_view param_text, char final_byte) {
  return SequenceKey(param_text, final_byte, CsiOnlyKey);
}

KeyString Ss3Key(std::string_view param_text, char final_byte) {
  return SequenceKey(param_text, final_byte, Ss3OnlyKey);
}

}  // namespace mb
