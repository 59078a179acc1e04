#include "platform/pc/unicode_text.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <array>
#include <vector>

#include "platform/pc/cp437.h"
#include "platform/pc/utf8.h"

namespace mb {
namespace {

// The code point at `i` of UTF-16 text `units` long, `i` moved past it; a lone surrogate stands
// for itself. By hand: ICU's macro for this converts between signed and unsigned on the way.
char32_t NextUtf16(const UChar* text, size_t units, size_t& i) {
  const char32_t first = text[i++];
  if (first >= 0xD800 && first <= 0xDBFF && i < units) {
    const char32_t second = text[i];
    if (second >= 0xDC00 && second <= 0xDFFF) {
      ++i;
      return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
    }
  }
  return first;
}

// The letters and marks that Unicode does not decompose into a base letter and accents, with
// the letters a reader takes them for. ICU's Latin-ASCII transliterator knows them too, but it
// compiles its rules when first opened (0.7 s and 9 MB here), so the prompt would stall on the
// first such letter typed; decomposition covers every accented letter, this table the rest.
struct NearLetters {
  char32_t character;
  const char* letters;
};
constexpr NearLetters kUndecomposed[] = {
    {0x00D0, "D"},  {0x00D8, "O"},  {0x00DE, "TH"}, {0x00F0, "d"},  {0x00F8, "o"},  {0x00FE, "th"},
    {0x0110, "D"},  {0x0111, "d"},  {0x0126, "H"},  {0x0127, "h"},  {0x0131, "i"},  {0x0138, "k"},
    {0x013F, "L"},  {0x0140, "l"},  {0x0141, "L"},  {0x0142, "l"},  {0x014A, "N"},  {0x014B, "n"},
    {0x0152, "OE"}, {0x0153, "oe"}, {0x0166, "T"},  {0x0167, "t"},  {0x0180, "b"},  {0x0181, "B"},
    {0x0189, "D"},  {0x018F, "E"},  {0x0197, "I"},  {0x01B5, "Z"},  {0x01B6, "z"},  {0x01E4, "G"},
    {0x01E5, "g"},  {0x0259, "e"},  {0x0268, "i"},  {0x1E9E, "SS"}, {0x2010, "-"},  {0x2011, "-"},
    {0x2012, "-"},  {0x2013, "-"},  {0x2014, "-"},  {0x2015, "-"},  {0x2018, "'"},  {0x2019, "'"},
    {0x201A, "'"},  {0x201B, "'"},  {0x201C, "\""}, {0x201D, "\""}, {0x201E, "\""}, {0x201F, "\""},
    {0x2032, "'"},  {0x2033, "\""}, {0x2212, "-"},
};

const char* UndecomposedLetters(char32_t character) {
  for (const NearLetters& near : kUndecomposed) {
    if (near.character == character) {
      return near.letters;
    }
  }
  return nullptr;
}

bool IsRecordCharacter(char32_t character) {
  const std::optional<uint8_t> code = Cp437FromUnicode(character);
  return code && *code >= 0x20 && *code != 0x7F;
}

std::u16string Utf16Of(std::string_view utf8) {
  std::u16string text(utf8.size() + 1, u'\0');
  int32_t length = 0;
  UErrorCode error = U_ZERO_ERROR;
  u_strFromUTF8(text.data(), static_cast<int32_t>(text.size()), &length, utf8.data(),
                static_cast<int32_t>(utf8.size()), &error);
  text.resize(U_SUCCESS(error) ? static_cast<size_t>(length) : 0);
  return text;
}

std::string Utf8Of(std::u16string_view text) {
  std::string utf8(text.size() * 3 + 1, '\0');
  int32_t length = 0;
  UErrorCode error = U_ZERO_ERROR;
  u_strToUTF8(utf8.data(), static_cast<int32_t>(utf8.size()), &length, text.data(),
              static_cast<int32_t>(text.size()), &error);
  utf8.resize(U_SUCCESS(error) ? static_cast<size_t>(length) : 0);
  return utf8;
}

}  // namespace

std::string NearestCp437Text(char32_t character) {
  if (const char* letters = UndecomposedLetters(character)) {
    return letters;
  }
  UErrorCode error = U_ZERO_ERROR;
  const UNormalizer2* nfkd = unorm2_getNFKDInstance(&error);
  if (U_FAILURE(error) || character > 0x10FFFF) {
    return {};
  }
  // The compatibility decomposition: accents apart from their letters, and ligatures, full-width
  // and styled letters as plain ones.
  std::array<UChar, 32> parts{};
  const int32_t length =
      unorm2_getDecomposition(nfkd, static_cast<UChar32>(character), parts.data(),
                              static_cast<int32_t>(parts.size()), &error);
  if (U_FAILURE(error) || length <= 0) {
    return {};
  }
  std::string cp437;
  for (size_t i = 0; i < static_cast<size_t>(length);) {
    const char32_t part = NextUtf16(parts.data(), static_cast<size_t>(length), i);
    if (u_charType(static_cast<UChar32>(part)) == U_NON_SPACING_MARK) {
      continue;  // the accent goes, its letter stays
    }
    if (IsRecordCharacter(part)) {
      cp437 += static_cast<char>(*Cp437FromUnicode(part));
    } else if (const char* letters = UndecomposedLetters(part)) {
      cp437 += letters;
    } else {
      return {};
    }
  }
  return cp437;
}

char32_t SmallLetterOf(char32_t character) {
  return static_cast<char32_t>(u_tolower(static_cast<UChar32>(character)));
}

bool IsSmallLetter(char32_t character) {
  return u_islower(static_cast<UChar32>(character)) != 0;
}

std::string CharacterName(char32_t character) {
  std::array<char, 256> name{};
  UErrorCode error = U_ZERO_ERROR;
  const int32_t length = u_charName(static_cast<UChar32>(character), U_UNICODE_CHAR_NAME,
                                    name.data(), static_cast<int32_t>(name.size()), &error);
  if (U_FAILURE(error) || length <= 0) {
    return UnicodeName(character);
  }
  // Sentence case, but a word of one letter names the letter and keeps its capital, unless the
  // name is of a small letter ("Latin small letter o with stroke").
  std::string sentence(name.data(), static_cast<size_t>(length));
  const bool small = sentence.find("SMALL") != std::string::npos;
  size_t word_start = 0;
  for (size_t i = 0; i <= sentence.size(); ++i) {
    if (i < sentence.size() && sentence[i] != ' ') {
      continue;
    }
    const bool one_letter = i - word_start == 1 && !small;
    for (size_t j = word_start; j < i; ++j) {
      const bool keep = one_letter || (word_start == 0 && j == 0);
      if (!keep && sentence[j] >= 'A' && sentence[j] <= 'Z') {
        sentence[j] = static_cast<char>(sentence[j] - 'A' + 'a');
      }
    }
    word_start = i + 1;
  }
  return sentence;
}

std::string ComposedUtf8(std::string_view utf8) {
  std::vector<char32_t> points;
  size_t bad_at = 0;
  if (!DecodeUtf8(utf8, points, bad_at)) {
    return std::string(utf8);
  }
  UErrorCode error = U_ZERO_ERROR;
  const UNormalizer2* nfc = unorm2_getNFCInstance(&error);
  if (U_FAILURE(error)) {
    return std::string(utf8);
  }
  const std::u16string text = Utf16Of(utf8);
  std::u16string composed(text.size() + 1, u'\0');
  int32_t length = unorm2_normalize(nfc, text.data(), static_cast<int32_t>(text.size()),
                                    composed.data(), static_cast<int32_t>(composed.size()), &error);
  if (error == U_BUFFER_OVERFLOW_ERROR) {
    // A few characters compose into more than they were (U+0344 gives two).
    error = U_ZERO_ERROR;
    composed.assign(static_cast<size_t>(length) + 1, u'\0');
    length = unorm2_normalize(nfc, text.data(), static_cast<int32_t>(text.size()), composed.data(),
                              static_cast<int32_t>(composed.size()), &error);
  }
  if (U_FAILURE(error)) {
    return std::string(utf8);
  }
  composed.resize(static_cast<size_t>(length));
  return Utf8Of(composed);
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  UErrorCode error = U_ZERO_ERROR;
  UConverter* converter = ucnv_open("windows-1252", &error);
  if (U_FAILURE(error)) {
    return {};
  }
  std::u16string text(bytes.size() + 1, u'\0');
  const int32_t length = ucnv_toUChars(converter, text.data(), static_cast<int32_t>(text.size()),
                                       bytes.data(), static_cast<int32_t>(bytes.size()), &error);
  ucnv_close(converter);
  if (U_FAILURE(error)) {
    return {};
  }
  text.resize(static_cast<size_t>(length));
  return Utf8Of(text);
}

}  // namespace mb
