#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Ref.h"

namespace engine {

class Collider;
struct Time;

// What the physics world lets debugging tools see, read-only: the casts made lately and
// the collider pairs overlapping now (PhysicsWorld::RecentCasts, CollectOverlaps).

// One ray or sphere cast as the caller asked for it, and what it met first.
struct CastRecord {
    enum class Kind : std::uint8_t { Ray, Sphere };

    Kind kind = Kind::Ray;
    Vec3 origin{0.0f};
    Vec3 direction{0.0f};      // as given (any length)
    float radius = 0.0f;       // metres; 0 for a ray
    float maxDistance = 0.0f;  // metres, as given
    std::uint32_t layerMask = 0;
    std::optional<RaycastHit> hit;
    std::uint64_t frame = 0;  // Time::frameCount when it was cast
};

// The last kCapacity casts, newest first, kept while recording is on (off by default;
// while off a cast costs one branch more). Holds its records in place: recording
// allocates nothing.
class CastLog {
public:
    static constexpr std::size_t kCapacity = 16;

    explicit CastLog(const Time& clock) : clock_(&clock) {}

    void SetRecording(bool on) { recording_ = on; }
    bool Recording() const { return recording_; }
    // Keeps `record` stamped with the current frame, dropping the oldest when full.
    void Record(CastRecord record);
    // Forgets every record (a scene unload).
    void Clear() { count_ = 0; }

    std::size_t Count() const { return count_; }
    // 0 is the newest; index < Count().
    const CastRecord& Recent(std::size_t index) const;

private:
    const Time* clock_;
    std::array<CastRecord, kCapacity> ring_{};
    std::size_t next_ = 0;  // where the next record goes
    std::size_t count_ = 0;
    bool recording_ = false;
};

// Two colliders overlapping as of the last physics step (a trigger and the other side).
struct ColliderPair {
    Ref<Collider> a;
    Ref<Collider> b;
};

}  // namespace engine
