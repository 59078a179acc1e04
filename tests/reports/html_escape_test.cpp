/*
 * Checks the two functions that turn text into HTML content: EscapeHtml, which replaces markup
 * characters and passes UTF-8 through, and Cp437ToHtml, which also turns record bytes into UTF-8
 * glyphs. Tables of pairs fix the exact output, and a last test runs each of the 256 byte values
 * through Cp437ToHtml alone.
 */
#include "reports/html_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace mb {
namespace {

TEST(EscapeHtmlTest, MarkupCharactersBecomeReferences) {
  struct Case {
    std::string text;
    std::string want;
  };
  const Case cases[] = {
      {"", ""},
      {"Lee", "Lee"},
      {"<b>&\"'", "&lt;b&gt;&amp;&quot;&#39;"},
      {"&amp;", "&amp;amp;"},  // an existing reference is text too, shown as typed
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"a=\"x\" onload='y'", "a=&quot;x&quot; onload=&#39;y&#39;"},
      {"Ren\xC3\xA9", "Ren\xC3\xA9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeHtml(c.text), c.want) << "text [" << c.text << "]";
  }
}

TEST(Cp437ToHtmlTest, RecordBytesShowAsTheirGlyphsAndAddNoMarkup) {
  // A std::string holds the NUL case whole; a const char* would end at the NUL.
  struct Case {
    std::string cp437;
    std::string want;
  };
  const Case cases[] = {
      {"<b>&\"'", "&lt;b&gt;&amp;&quot;&#39;"},
      {"Ren\x82 <i>", "Ren\xC3\xA9 &lt;i&gt;"},  // e acute beside markup
      {"\x9A"
       "nal",
       "\xC3\x9Cnal"},                                           // U umlaut
      {std::string("a\0b", 3), "a b"},                           // NUL shows as a blank
      {"\x01\x0D\x0A", "\xE2\x98\xBA\xE2\x99\xAA\xE2\x97\x99"},  // controls as their glyphs
      {"\xC9\xCD\xBB", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToHtml(c.cp437), c.want) << "bytes of size " << c.cp437.size();
  }
}

TEST(Cp437ToHtmlTest, NoByteYieldsARawMarkupCharacterOrControl) {
  for (int code = 0; code < 256; ++code) {
    const std::string html = Cp437ToHtml(std::string(1, static_cast<char>(code)));
    for (const char c : html) {
      // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would fail the range check
      // below, so it is compared as unsigned.
      const auto byte = static_cast<unsigned char>(c);
      // The ampersand is not in this list because the references themselves start with it, as in
      // &lt; for byte 60.
      EXPECT_TRUE(c != '<' && c != '>' && c != '"' && c != '\'') << "byte " << code;
      EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << "byte " << code;
    }
  }
}

}  // namespace
}  // namespace mb
