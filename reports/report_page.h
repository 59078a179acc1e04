#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mb {

// The style sheet both printed reports share: system fonts, greys and black that survive a
// black-and-white printer, and the print rules (paper from the printer, A4 or Letter alike).
std::string_view ReportStyleSheet();

// The start of a self-contained HTML document with `title` (UTF-8, escaped here) and the style.
void OpenReportDocument(std::string_view title, std::string& out);

// The end of the document opened by OpenReportDocument.
void CloseReportDocument(std::string& out);

// A decimal with one digit after the point ("81.5"), or "-" when there is none.
std::string OneDecimal(const std::optional<double>& value);

}  // namespace mb
