/*
 * A ring buffer of casts: Record writes at next_, and Recent counts back from it.
 */
#include "engine/physics/PhysicsDebug.h"

#include <cassert>

#include "engine/core/Time.h"

namespace engine {

void CastLog::Record(CastRecord record) {
    record.frame = clock_->frameCount;
    ring_[next_] = record;
    next_ = (next_ + 1) % kCapacity;
    if (count_ < kCapacity) ++count_;
}

const CastRecord& CastLog::Recent(std::size_t index) const {
    assert(index < count_);
    // Adding kCapacity first keeps the unsigned sum from wrapping: with next_ 0, index 0 reads
    // slot 15.
    return ring_[(next_ + kCapacity - 1 - index) % kCapacity];
}

}  // namespace engine
