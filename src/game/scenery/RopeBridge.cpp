#include "game/scenery/RopeBridge.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "engine/core/Time.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"

namespace game {

std::size_t RopeBridge::Count() const {
    if (segmentLength < 2) return 0;
    return std::min(static_cast<std::size_t>(segmentLength), ropeSegments.size());
}

void RopeBridge::OnStart() {
    lineRenderer = GetNode().GetComponent<engine::LineRenderer>();
    const engine::Transform* start = StartPoint.Get();
    if (start == nullptr || segmentLength < 1) return;
    engine::Vec3 point = start->Position();
    ropeSegments.reserve(ropeSegments.size() + static_cast<std::size_t>(segmentLength));
    for (int i = 0; i < segmentLength; ++i) {
        ropeSegments.emplace_back(point);
        point.y -= ropeSegLen;
    }
    drawn_.reserve(static_cast<std::size_t>(segmentLength));
    lanes_.reserve(3 * static_cast<std::size_t>(segmentLength));
}

void RopeBridge::OnUpdate() {
    engine::LineRenderer* line = lineRenderer.Get();
    if (line == nullptr) return;
    line->SetStartWidth(lineWidth);
    line->SetEndWidth(lineWidth);
    const std::size_t count = Count();
    drawn_.resize(count);
    for (std::size_t i = 0; i < count; ++i) drawn_[i] = ropeSegments[i].posNow;
    line->SetPositions(drawn_);
}

void RopeBridge::OnFixedUpdate() {
    const engine::Transform* start = StartPoint.Get();
    const engine::Transform* end = EndPoint.Get();
    const std::size_t count = Count();
    if (start == nullptr || end == nullptr || count == 0) return;

    const engine::Vec3 pull{0.0f, -GetTime().fixedDeltaTime, 0.0f};
    for (std::size_t i = 1; i < count; ++i) {
        RopeSegment& point = ropeSegments[i];
        const engine::Vec3 velocity = point.posNow - point.posOld;
        point.posOld = point.posNow;
        point.posNow += velocity + pull;
    }
    // The pins do not move during a step.
    const engine::Vec3 startPosition = start->Position();
    const engine::Vec3 endPosition = end->Position();
    ApplyConstraints(startPosition, endPosition, count);
}

namespace {

// Pairs between one constraint pass and the next in the interleaved order below.
constexpr int kLag = 2;

// The rope's points split by the parity of their index, one array per coordinate: pair
// i joins points i and i + 1, so the pairs of one parity join one array's point k to
// the other's point k (even pairs) or k + 1 (odd pairs), side by side in memory.
struct Lanes {
    float* x;
    float* y;
    float* z;
};

// One pair of neighbours pulled towards `rest` apart: too long, b moves towards a and
// a towards b; too short, apart. The change (a - b) / d * (d - rest) goes to b, its
// opposite to a, half each, or all of it to b when a is the pinned first point.
inline void Relax(Lanes a, Lanes b, int k, int kb, float rest, bool aPinned) {
    const float ox = a.x[k] - b.x[kb];
    const float oy = a.y[k] - b.y[kb];
    const float oz = a.z[k] - b.z[kb];
    const float distance = std::sqrt(ox * ox + oy * oy + oz * oz);
    if (!(distance > 0.0f) || distance == rest) return;  // at one spot: no direction
    const float scale = (distance - rest) / distance;
    const float cx = ox * scale;
    const float cy = oy * scale;
    const float cz = oz * scale;
    if (aPinned) {
        b.x[kb] += cx;
        b.y[kb] += cy;
        b.z[kb] += cz;
        return;
    }
    a.x[k] -= cx * 0.5f;
    a.y[k] -= cy * 0.5f;
    a.z[k] -= cz * 0.5f;
    b.x[kb] += cx * 0.5f;
    b.y[kb] += cy * 0.5f;
    b.z[kb] += cz * 0.5f;
}

#if defined(__SSE2__)
// Four pairs k .. k + 3 (none of them the pinned first) at once, each lane the same
// operations as Relax in the same order; a pair that Relax leaves alone keeps its
// points as they were.
inline void Relax4(Lanes a, Lanes b, int k, int kb, float rest) {
    const __m128 ax = _mm_loadu_ps(a.x + k);
    const __m128 ay = _mm_loadu_ps(a.y + k);
    const __m128 az = _mm_loadu_ps(a.z + k);
    const __m128 bx = _mm_loadu_ps(b.x + kb);
    const __m128 by = _mm_loadu_ps(b.y + kb);
    const __m128 bz = _mm_loadu_ps(b.z + kb);
    const __m128 ox = _mm_sub_ps(ax, bx);
    const __m128 oy = _mm_sub_ps(ay, by);
    const __m128 oz = _mm_sub_ps(az, bz);
    const __m128 distance = _mm_sqrt_ps(
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(ox, ox), _mm_mul_ps(oy, oy)), _mm_mul_ps(oz, oz)));
    const __m128 restV = _mm_set1_ps(rest);
    const __m128 moves =
        _mm_and_ps(_mm_cmpgt_ps(distance, _mm_setzero_ps()), _mm_cmpneq_ps(distance, restV));
    const __m128 scale = _mm_div_ps(_mm_sub_ps(distance, restV), distance);
    const __m128 half = _mm_set1_ps(0.5f);
    const auto pick = [moves](__m128 moved, __m128 kept) {
        return _mm_or_ps(_mm_and_ps(moves, moved), _mm_andnot_ps(moves, kept));
    };
    const __m128 hx = _mm_mul_ps(_mm_mul_ps(ox, scale), half);
    const __m128 hy = _mm_mul_ps(_mm_mul_ps(oy, scale), half);
    const __m128 hz = _mm_mul_ps(_mm_mul_ps(oz, scale), half);
    _mm_storeu_ps(a.x + k, pick(_mm_sub_ps(ax, hx), ax));
    _mm_storeu_ps(a.y + k, pick(_mm_sub_ps(ay, hy), ay));
    _mm_storeu_ps(a.z + k, pick(_mm_sub_ps(az, hz), az));
    _mm_storeu_ps(b.x + kb, pick(_mm_add_ps(bx, hx), bx));
    _mm_storeu_ps(b.y + kb, pick(_mm_add_ps(by, hy), by));
    _mm_storeu_ps(b.z + kb, pick(_mm_add_ps(bz, hz), bz));
}
#endif

}  // namespace

void RopeBridge::ApplyConstraints(engine::Vec3 start, engine::Vec3 end, std::size_t count) {
    // The passes run one after another in meaning, but not in time: pair i of a pass
    // needs only pairs up to i + 1 of the pass before, so pass p runs kLag pairs behind
    // pass p - 1, and the pairs of one time slot (i, i - 2, i - 4, ...) share no point.
    // Each pair still sees exactly what it would in plain order, so the result is the
    // same to the bit, but the pairs of a slot are worked four at a time.
    const int pairs = static_cast<int>(count) - 1;
    const float rest = ropeSegLen;
    const std::size_t evens = (count + 1) / 2;
    const std::size_t odds = count / 2;
    lanes_.resize(3 * (evens + odds));
    float* base = lanes_.data();
    const Lanes even{base, base + evens, base + 2 * evens};
    float* oddBase = base + 3 * evens;
    const Lanes odd{oddBase, oddBase + odds, oddBase + 2 * odds};
    for (std::size_t i = 0; i < count; ++i) {
        const Lanes& to = i % 2 == 0 ? even : odd;
        const engine::Vec3 p = ropeSegments[i].posNow;
        to.x[i / 2] = p.x;
        to.y[i / 2] = p.y;
        to.z[i / 2] = p.z;
    }
    const Lanes& last = pairs % 2 == 0 ? even : odd;
    const int lastK = pairs / 2;
    const auto pinLast = [&] {
        last.x[lastK] = end.x;
        last.y[lastK] = end.y;
        last.z[lastK] = end.z;
    };
    // No pair moves the first point, so one pin serves every pass.
    even.x[0] = start.x;
    even.y[0] = start.y;
    even.z[0] = start.z;
    pinLast();
    const int slots = pairs + kLag * (kPasses - 1);
    for (int slot = 0; slot < slots; ++slot) {
        const int oldest = slot < pairs ? 0 : (slot - pairs + kLag) / kLag;
        const int newest = std::min(kPasses - 1, slot / kLag);
        const int lowest = slot - kLag * newest;  // pair of the newest pass
        const int highest = slot - kLag * oldest;
        // Even pairs 2k join even point k to odd point k; odd pairs 2k + 1 join odd
        // point k to even point k + 1.
        const bool evenSlot = slot % 2 == 0;
        const Lanes& a = evenSlot ? even : odd;
        const Lanes& b = evenSlot ? odd : even;
        const int shift = evenSlot ? 0 : 1;
        int k = lowest / 2;
        const int kLast = oldest <= newest ? highest / 2 : k - 1;  // a slot may hold none
        if (evenSlot && k == 0 && k <= kLast) {
            Relax(a, b, 0, 0, rest, true);
            ++k;
        }
#if defined(__SSE2__)
        for (; k + 3 <= kLast; k += 4) Relax4(a, b, k, k + shift, rest);
#endif
        for (; k <= kLast; ++k) Relax(a, b, k, k + shift, rest, false);
        // A pass that has just done its last pair hands the last point to the next
        // pass, which pins it first.
        const int finished = slot - (pairs - 1);
        if (finished >= 0 && finished % kLag == 0 && finished / kLag + 1 < kPasses) pinLast();
    }
    for (std::size_t i = 0; i < count; ++i) {
        const Lanes& from = i % 2 == 0 ? even : odd;
        ropeSegments[i].posNow = {from.x[i / 2], from.y[i / 2], from.z[i / 2]};
    }
}

void RopeBridge::CheckScene(std::vector<std::string>& faults) const {
    const std::string name = "RopeBridge '" + GetNode().Name() + "': ";
    if (segmentLength < 2) {
        faults.push_back(name + "segmentLength is " + std::to_string(segmentLength) +
                         "; a rope needs at least 2 points");
    }
    if (!StartPoint) faults.push_back(name + "StartPoint is not set");
    if (!EndPoint) faults.push_back(name + "EndPoint is not set");
    if (GetNode().GetComponent<engine::LineRenderer>() == nullptr) {
        faults.push_back(name + "no LineRenderer on its node to draw the rope");
    }
}

}  // namespace game
