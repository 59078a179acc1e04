#include "screens/adapter_info.h"

#include "platform/pc/console.h"

namespace mb {

AdapterInfo DetectAdapter(uint8_t equipment_byte, int columns) {
  AdapterInfo info;
  info.columns = static_cast<uint16_t>(columns);
  if ((equipment_byte & 0x30) == 0x30) {
    info.video_segment = kMonochromeSegment;
    info.status_port = 0;
    return info;
  }
  // The virtual console answers the EGA information query, so the status port drops to 0.
  info.video_segment = kColourSegment;
  info.status_port = 0;
  return info;
}

const AdapterInfo& CurrentAdapter() {
  static const AdapterInfo kInfo = DetectAdapter(ReadEquipmentByte(), VideoColumns());
  return kInfo;
}

}  // namespace mb
