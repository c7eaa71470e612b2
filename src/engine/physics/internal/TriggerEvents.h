#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/scene/Ref.h"

namespace engine {

class Node;

// The physics world's record of which collider pairs overlap, and the queue of trigger
// enter and leave events waiting to be delivered. Colliders are named by their slot in
// the world (a small integer reused once a collider leaves; its pairs are gone by
// then). Knows nothing of the simulation library.
//
// Each physics step: BeginStep, Found for every pair overlapping after the step and
// Crossed for every pair that touched only during it, EndStep (queues the leaves, then
// the enters, then an enter and a leave for each crossing, each group in pair order),
// Dispatch. A collider that stops taking part calls Remove, which ends its overlaps at
// once and queues their leaves.
class TriggerEvents {
public:
    void BeginStep() {
        found_.clear();
        crossed_.clear();
    }
    // An overlap seen in this step; the same pair may be reported more than once.
    void Found(std::uint32_t slotA, const Ref<Collider>& a, std::uint32_t slotB,
               const Ref<Collider>& b);
    // A pair that did not overlap after the last step and does not now, but touched on
    // the way (a fast body through a thin trigger): it gets an enter, then a leave.
    void Crossed(std::uint32_t slotA, const Ref<Collider>& a, std::uint32_t slotB,
                 const Ref<Collider>& b);
    void EndStep();

    // Whether the pair overlapped as of the last step.
    bool Overlapping(std::uint32_t slotA, std::uint32_t slotB) const;

    // The collider in `slot` stops taking part: its overlaps end now.
    void Remove(std::uint32_t slot);

    // Delivers the queue in order, including events queued by the hooks it runs.
    void Dispatch();
    // Delivers at once every queued event naming `collider`, whose node is being
    // destroyed; components of nodes being destroyed get none.
    void DeliverNowFor(const Collider& collider);

    // Forgets every pair and queued event, with no hooks (scene unload).
    void Clear();

    std::size_t OverlapCount() const { return current_.size(); }
    std::size_t QueuedCount() const { return queue_.size(); }
    // Calls `visit(a, b)` for every pair overlapping as of the last step.
    template <class Visit>
    void ForEachOverlap(Visit&& visit) const {
        for (const Pair& p : current_) visit(p.a, p.b);
    }

private:
    struct Pair {
        std::uint64_t key = 0;  // lower slot in the high half
        Ref<Collider> a;        // the collider with the lower slot
        Ref<Collider> b;
    };
    struct Event {
        Ref<Collider> a;
        Ref<Collider> b;
        bool enter = false;
        bool done = false;
    };

    static Pair MakePair(std::uint32_t slotA, const Ref<Collider>& a, std::uint32_t slotB,
                         const Ref<Collider>& b);
    static void SortUnique(std::vector<Pair>& pairs);
    static bool Contains(const std::vector<Pair>& sorted, std::uint64_t key);
    static void Deliver(const Event& event, bool skipDying);
    static void SendTo(const Ref<Node>& node, const Ref<Collider>& other, bool enter,
                       bool skipDying);

    std::vector<Pair> current_;  // sorted by key: the overlaps as of the last step
    std::vector<Pair> found_;
    std::vector<Pair> crossed_;
    std::vector<Event> queue_;
    bool dispatching_ = false;
};

}  // namespace engine
