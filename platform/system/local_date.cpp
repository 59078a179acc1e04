#include "platform/system/local_date.h"

#include <ctime>

namespace mb {

std::string LocalDateText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) {
    return {};
  }
  char text[64];
  // %e pads the day with a blank; the header wants none.
  const size_t length = std::strftime(text, sizeof text, "%e %B %Y", &local);
  std::string date(text, length);
  if (!date.empty() && date.front() == ' ') {
    date.erase(0, 1);
  }
  return date;
}

}  // namespace mb
