#pragma once
// An in-memory preference store for the stage tests.
#include "support/memory_store.h"

namespace StagesTest {

using TestSupport::MemoryStore;

}  // namespace StagesTest
