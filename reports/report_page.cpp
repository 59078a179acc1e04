/*
 * Supplies the shared frame of the printed HTML reports and their number format. A report appends
 * to one string: OpenReportDocument writes the head with the style sheet inlined and leaves the
 * body open, the caller adds its content, and CloseReportDocument ends body and document. The
 * functions keep no state, so that order is the caller's to hold.
 */
#include "reports/report_page.h"

#include <cstdio>

#include "reports/html_escape.h"

namespace mb {

// The view points at a string literal, so it stays valid for the whole run and nothing is copied.
// The literal ends at the first closing parenthesis followed by a double quote, so no rule may
// contain that pair. The `print-color-adjust: exact` lines keep the grey fills that browsers may
// otherwise drop on paper, and `table-header-group` repeats a table's head on the pages it runs
// over to.
std::string_view ReportStyleSheet() {
  // `size: auto` takes the printer's paper, so one file prints on A4 and on Letter; the margins
  // and the 640-unit charts fit the narrower of the two (A4, 186 mm inside the margins).
  return R"(@page { size: auto; margin: 14mm 12mm 16mm 12mm; }
* { box-sizing: border-box; }
html { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
body { margin: 0 auto; max-width: 190mm; color: #000; background: #fff;
  font-family: system-ui, -apple-system, "Segoe UI", Roboto, "Helvetica Neue", Arial, "DejaVu Sans", sans-serif;
  font-size: 10.5pt; line-height: 1.35; }
h1 { font-size: 19pt; margin: 0 0 2pt 0; letter-spacing: 0.2pt; }
h2 { font-size: 12.5pt; margin: 14pt 0 5pt 0; padding-bottom: 2pt; border-bottom: 1.5pt solid #000;
  break-after: avoid; }
.subtitle { color: #333; margin: 0 0 6pt 0; }
.masthead { border-bottom: 3pt double #000; padding-bottom: 6pt; margin-bottom: 8pt; }
.counts { margin: 4pt 0 0 0; }
.counts strong { font-size: 12pt; }
.figures { display: flex; flex-wrap: wrap; gap: 6pt; margin: 4pt 0; }
.figure { border: 1pt solid #000; border-radius: 3pt; padding: 4pt 8pt; min-width: 27mm; }
.figure .name { font-size: 8.5pt; color: #333; text-transform: uppercase; letter-spacing: 0.4pt; }
.figure .value { font-size: 15pt; font-weight: 700; font-variant-numeric: tabular-nums; }
.chart { margin: 6pt 0; break-inside: avoid; }
.chart svg { display: block; max-width: 100%; height: auto; }
table { border-collapse: collapse; width: 100%; font-variant-numeric: tabular-nums; }
table.students, table.scores { table-layout: fixed; }
table.students th, table.students td { font-size: 9pt; overflow-wrap: break-word; }
table.students td.record { overflow-wrap: normal; word-break: normal; }
.nobreak { white-space: nowrap; }
.settings { margin: 0 0 3pt 0; font-size: 11pt; }
.comment { border: 1.25pt solid #000; border-radius: 3pt; padding: 4pt 8pt; margin: 5pt 0 0 0;
  white-space: pre-wrap; break-inside: avoid; }
.reckoning { margin: 4pt 0 0 0; }
thead { display: table-header-group; }
tr { break-inside: avoid; }
th, td { border: 0.75pt solid #555; padding: 2.5pt 4pt; text-align: left; vertical-align: top; }
th { background: #e6e6e6; font-weight: 700; }
td.num, th.num { text-align: right; }
td.pool { text-align: center; }
.group { font-size: 8pt; color: #333; }
tr.notgraded td { color: #222; font-style: italic; }
tr.unreadable td { background: #f0f0f0; }
.status-bad { font-weight: 700; }
.card { break-after: page; }
.card:last-child { break-after: auto; }
.card h1 { font-size: 17pt; }
.card h2 { font-size: 11.5pt; margin: 9pt 0 4pt 0; }
.pair { display: flex; gap: 12pt; align-items: flex-start; break-inside: avoid; }
.pair > div { flex: 1 1 0; min-width: 0; }
.scores th:first-child, .scores td.period { width: 12mm; text-align: center; }
.scores td.notes { width: 24mm; }
.scores td.avg { width: 24mm; }
.facts td:first-child { width: 34mm; font-weight: 700; background: #f3f3f3; }
.scores td, .scores th { padding: 1.5pt 3pt; font-size: 9.5pt; }
.scores td.score { text-align: right; height: 15pt; }
.cutoffs td, .cutoffs th { text-align: center; }
.cutoffs .mine { border: 2.5pt solid #000; background: #cfcfcf; font-weight: 800; }
.final { font-size: 14pt; font-weight: 700; }
.note { font-size: 9pt; color: #333; }
.footer { margin-top: 10pt; font-size: 8.5pt; color: #333; }
)";
}

// Appends to `out` without clearing it, so the string should be empty for the doctype to come
// first.
void OpenReportDocument(std::string_view title, std::string& out) {
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
  out += EscapeHtml(title);
  out += "</title>\n<style>\n";
  // The style sheet goes in unescaped, as HTML does not decode entities inside a style element; it
  // must therefore never contain a closing style tag.
  out += ReportStyleSheet();
  out += "</style>\n</head>\n<body>\n";
}

void CloseReportDocument(std::string& out) {
  out += "</body>\n</html>\n";
}

// The digit after the point stays even when it is zero, so a column of figures lines up: 80 gives
// "80.0" and 81.46 gives "81.5".
std::string OneDecimal(const std::optional<double>& value) {
  if (!value) {
    return "-";
  }
  char buffer[32];
  // snprintf stops at the buffer's size, so a huge value is cut short rather than written past the
  // end.
  std::snprintf(buffer, sizeof buffer, "%.1f", *value);
  return buffer;
}

}  // namespace mb
