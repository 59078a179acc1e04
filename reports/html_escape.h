#pragma once

#include <string>
#include <string_view>

namespace mb {

// UTF-8 text made safe for HTML text and quoted attributes: & < > " ' as character references.
std::string EscapeHtml(std::string_view utf8);

// CP437 bytes from a record, each by the glyph the console shows for it, escaped for HTML, so
// nothing a record holds can add markup.
std::string Cp437ToHtml(std::string_view cp437);

// Appends the escaped glyphs of CP437 bytes to `out`, for writers that build one large text.
void AppendCp437Html(std::string_view cp437, std::string& out);

}  // namespace mb
