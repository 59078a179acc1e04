#pragma once

#include <cstdint>

#include "platform/pc/key_string.h"

namespace mb {

// Scan lines of the text cursor in overwrite and in insert mode.
struct CursorShapes {
  int16_t overwrite_start = 0;
  int16_t overwrite_stop = 7;
  int16_t insert_start = 4;
  int16_t insert_stop = 7;
};

// Chooses the cursor shapes for the adapter named by bits 4 and 5 of the equipment byte
// (0x30 monochrome: 0, 13, 5, 13; anything else colour: 0, 7, 4, 7).
void CRSRINIT(int16_t& overwrite_start, int16_t& overwrite_stop, int16_t& insert_start,
              int16_t& insert_stop);
CursorShapes CRSRINIT();

// The error buzz: a tone of 1,193,182 / 1331 Hz, then one of 1,193,182 / 1587 Hz, through timer
// channel 2 and the speaker gate, which is left as it was found.
void ERRBUZZ();

// Polls the keyboard once; returns at once with a whole KeyString or empty.
void KEYPOLL(KeyString& key);

}  // namespace mb
