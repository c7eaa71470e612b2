#pragma once

#include <cstdint>

namespace game::test {

// Calls of the global operator new made by this test program so far (any thread).
std::uint64_t AllocationCount();

}  // namespace game::test
