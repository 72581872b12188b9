#pragma once
// The in-memory registry lives with the other test doubles in tests/support.
#include "support/MemoryRegistry.h"
