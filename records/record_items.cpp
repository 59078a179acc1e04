/*
 * Runs a state machine over each piece, keeping its place in the caller's scanner, so an item cut
 * by the end of one piece goes on in the next. Items open in BeginItem, grow in Take and close in
 * EndItem. Pieces must reach the same scanner in file order.
 */
#include "records/record_items.h"

namespace mb {
namespace {

using State = RecordItemScanner::State;

bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}

bool EndsBareItem(char c) {
  return c == ',' || IsLineEnd(c);
}

// Adds a run of the current item's bytes.
void Take(RecordItemScanner& scanner, std::string_view run) {
  if (run.empty()) {
    return;
  }
  // Lengths add up over runs and BeginItem does not zero them, so the array must start zeroed.
  // Items count from 1, leaving slot 0 unused.
  if (scanner.lengths != nullptr) {
    (*scanner.lengths)[static_cast<size_t>(scanner.items)] += run.size();
  } else {
    scanner.record->value[static_cast<size_t>(scanner.items)].append(run);
  }
}

void BeginItem(RecordItemScanner& scanner, State state) {
  ++scanner.items;
  if (scanner.lengths == nullptr) {
    scanner.record->value[static_cast<size_t>(scanner.items)].clear();
  }
  scanner.state = state;
}

void EndItem(RecordItemScanner& scanner, State next) {
  // Stopping here keeps items from passing kFieldCount, the last slot of the lengths array.
  scanner.state = scanner.items == kFieldCount ? State::kDone : next;
}

}  // namespace

void ScanRecordBytes(RecordItemScanner& scanner, std::string_view piece) {
  size_t pos = 0;
  while (pos < piece.size() && scanner.state != State::kDone) {
    const char c = piece[pos];
    switch (scanner.state) {
      case State::kBetween:
        if (c == ' ' || IsLineEnd(c)) {
          ++pos;
        } else if (c == '"') {
          BeginItem(scanner, State::kQuoted);
          ++pos;
        } else {
          // The byte is left unread: it starts the value, or is a comma that ends it empty, so
          // a,,b gives three items.
          BeginItem(scanner, State::kBare);
        }
        break;
      case State::kQuoted: {
        size_t end = piece.find('"', pos);
        if (end == std::string_view::npos) {
          end = piece.size();
        }
        Take(scanner, piece.substr(pos, end - pos));
        pos = end;
        if (pos < piece.size()) {
          ++pos;
          // Stray bytes after the closing quote are dropped up to the separator, so that they
          // never shift the later values by one.
          EndItem(scanner, State::kAfterQuote);
        }
        break;
      }
      case State::kAfterQuote:
        if (EndsBareItem(c)) {
          scanner.state = State::kBetween;
        }
        ++pos;
        break;
      case State::kBare: {
        size_t end = pos;
        while (end < piece.size() && !EndsBareItem(piece[end])) {
          ++end;
        }
        Take(scanner, piece.substr(pos, end - pos));
        pos = end;
        // Without a separator the item stays open, yet its bytes are already stored and counted if
        // the file ends here.
        if (pos < piece.size()) {
          ++pos;  // the comma or line end that ended the item
          EndItem(scanner, State::kBetween);
        }
        break;
      }
      case State::kDone:
        break;
    }
  }
}

}  // namespace mb
