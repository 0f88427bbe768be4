#include "platform/device/publisher_services.h"

namespace Engine {

PublisherServices& PublisherServices::Instance() {
  static PublisherServices services;
  return services;
}

void PublisherServices::SetInitializedForTests(bool initialized) {
  bool raise = initialized && !_initialized;
  _initialized = initialized;
  if (raise) OnInitialized.Invoke();
}

}  // namespace Engine
