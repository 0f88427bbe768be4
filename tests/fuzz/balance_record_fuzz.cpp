// The stored balance record (upgrade levels and prices) of any content, read against the
// shipped balance fields.
#include <cstddef>
#include <cstdint>
#include <string>

#include "balance/balance_service.h"
#include "fuzz_support.h"
#include "persistence/serializer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Content::GameAssets& assets = FuzzSupport::ShippedAssets();
  FuzzSupport::MemoryStore store;
  store.values[Gameplay::Balance::BalanceService::BalanceSaveKey] = std::string(reinterpret_cast<const char*>(data), size);
  GameFramework::JsonSerializer serializer;
  Gameplay::Balance::BalanceService balance(&assets.balance.GameBalanceFields(), &store, &serializer);
  return 0;
}
