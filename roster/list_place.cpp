#include "roster/list_place.h"

#include <optional>

#include "platform/system/environment.h"

namespace mb {

void HandOverListPlace(const ListPlace& place) {
  SetEnvironmentVariable(kSelectVariable, place.record_name);
  SetEnvironmentVariable(kViewVariable, place.view_state);
}

ListPlace TakeListPlace() {
  ListPlace place;
  place.record_name = TakeEnvironmentVariable(kSelectVariable).value_or("");
  place.view_state = TakeEnvironmentVariable(kViewVariable).value_or("");
  return place;
}

}  // namespace mb
