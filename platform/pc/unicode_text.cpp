#include "platform/pc/unicode_text.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utrans.h>

#include <array>
#include <vector>

#include "platform/pc/cp437.h"
#include "platform/pc/utf8.h"

namespace mb {
namespace {

// ICU's Latin-ASCII rules know every accented, stroked and ligature letter and the typographic
// marks; a table of our own would miss some. Opened once: opening compiles the rules.
UTransliterator* LatinToAscii() {
  static UTransliterator* const kTransliterator = [] {
    UErrorCode error = U_ZERO_ERROR;
    UTransliterator* opened =
        utrans_openU(u"Latin-ASCII", -1, UTRANS_FORWARD, nullptr, 0, nullptr, &error);
    return U_SUCCESS(error) ? opened : nullptr;
  }();
  return kTransliterator;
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
  UTransliterator* transliterator = LatinToAscii();
  if (transliterator == nullptr || character > 0x10FFFF) {
    return {};
  }
  // The longest rule gives four characters; room for surrogate pairs as well.
  std::array<UChar, 16> text{};
  int32_t length = 0;
  U16_APPEND_UNSAFE(text.data(), length, static_cast<UChar32>(character));
  int32_t limit = length;
  UErrorCode error = U_ZERO_ERROR;
  utrans_transUChars(transliterator, text.data(), &length, static_cast<int32_t>(text.size()), 0,
                     &limit, &error);
  if (U_FAILURE(error) || length <= 0 || length > static_cast<int32_t>(text.size())) {
    return {};
  }
  std::string cp437;
  for (int32_t i = 0; i < length;) {
    UChar32 point = 0;
    U16_NEXT(text.data(), i, length, point);
    if (static_cast<char32_t>(point) == character || !IsRecordCharacter(point)) {
      return {};
    }
    cp437 += static_cast<char>(*Cp437FromUnicode(static_cast<char32_t>(point)));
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
  const int32_t length =
      unorm2_normalize(nfc, text.data(), static_cast<int32_t>(text.size()), composed.data(),
                       static_cast<int32_t>(composed.size()), &error);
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
