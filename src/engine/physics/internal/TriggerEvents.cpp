/*
 * Turns the overlapping collider pairs reported during a step into enter and leave events for the
 * components on both nodes. Found and Crossed collect pairs, EndStep compares them with the
 * previous step's set and queues the differences, and Dispatch sends the queue to the hooks.
 * Remove and DeliverNowFor handle a collider outside that cycle. Pairs are compared by key alone,
 * and the merge and binary searches rely on the pair lists being sorted by it.
 */
#include "engine/physics/internal/TriggerEvents.h"

#include <algorithm>
#include <utility>

#include "engine/scene/HookCalls.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

// A destroy request on an ancestor counts too, so the walk goes up to the root.
bool BeingDestroyed(const Node& node) {
    for (const Node* n = &node; n != nullptr; n = n->ParentNode()) {
        if (n->DestroyRequested()) return true;
    }
    return false;
}

}  // namespace

// Puts the lower slot in the key's high half, so both report orders give one key: slots 7 and 3
// become (3 << 32) | 7, with the colliders swapped to match.
TriggerEvents::Pair TriggerEvents::MakePair(std::uint32_t slotA, const Ref<Collider>& a,
                                            std::uint32_t slotB, const Ref<Collider>& b) {
    if (slotA < slotB) return {(std::uint64_t{slotA} << 32) | slotB, a, b};
    return {(std::uint64_t{slotB} << 32) | slotA, b, a};
}

void TriggerEvents::SortUnique(std::vector<Pair>& pairs) {
    std::sort(pairs.begin(), pairs.end(),
              [](const Pair& x, const Pair& y) { return x.key < y.key; });
    pairs.erase(std::unique(pairs.begin(), pairs.end(),
                            [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                pairs.end());
}

bool TriggerEvents::Contains(const std::vector<Pair>& sorted, std::uint64_t key) {
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), key,
                                     [](const Pair& p, std::uint64_t k) { return p.key < k; });
    return it != sorted.end() && it->key == key;
}

void TriggerEvents::Found(std::uint32_t slotA, const Ref<Collider>& a, std::uint32_t slotB,
                          const Ref<Collider>& b) {
    if (slotA == slotB) return;
    found_.push_back(MakePair(slotA, a, slotB, b));
}

void TriggerEvents::Crossed(std::uint32_t slotA, const Ref<Collider>& a, std::uint32_t slotB,
                            const Ref<Collider>& b) {
    if (slotA == slotB) return;
    crossed_.push_back(MakePair(slotA, a, slotB, b));
}

// Answers from the last finished step; pairs reported since then show only after EndStep.
bool TriggerEvents::Overlapping(std::uint32_t slotA, std::uint32_t slotB) const {
    if (slotA > slotB) std::swap(slotA, slotB);
    return Contains(current_, (std::uint64_t{slotA} << 32) | slotB);
}

void TriggerEvents::EndStep() {
    SortUnique(found_);
    // Leaves first: pairs of the last step not seen in this one.
    std::size_t j = 0;
    // Both lists are sorted, so one forward pass suffices. With {A, B} before and {B, C} now, A
    // leaves here and C enters below.
    for (const Pair& old : current_) {
        while (j < found_.size() && found_[j].key < old.key) ++j;
        if (j == found_.size() || found_[j].key != old.key) {
            queue_.push_back({old.a, old.b, false, false});
        }
    }
    // Then enters: pairs seen now that the last step did not have.
    std::size_t i = 0;
    for (const Pair& now : found_) {
        while (i < current_.size() && current_[i].key < now.key) ++i;
        if (i == current_.size() || current_[i].key != now.key) {
            queue_.push_back({now.a, now.b, true, false});
        }
    }
    // Then the pairs that came and went within the step.
    SortUnique(crossed_);
    for (const Pair& passed : crossed_) {
        // A pair in either set is already covered by the passes above or is still overlapping, so
        // it gets no extra enter and leave.
        if (Contains(current_, passed.key) || Contains(found_, passed.key)) continue;
        queue_.push_back({passed.a, passed.b, true, false});
        queue_.push_back({passed.a, passed.b, false, false});
    }
    current_.swap(found_);
    found_.clear();
    crossed_.clear();
}

// Queues the leaves at once and drops the pairs, so the next EndStep does not report them again.
void TriggerEvents::Remove(std::uint32_t slot) {
    const auto names = [slot](const Pair& p) {
        return static_cast<std::uint32_t>(p.key >> 32) == slot ||
               static_cast<std::uint32_t>(p.key & 0xFFFFFFFFu) == slot;
    };
    for (const Pair& p : current_) {
        if (names(p)) queue_.push_back({p.a, p.b, false, false});
    }
    std::erase_if(current_, names);
}

void TriggerEvents::Dispatch() {
    // A call from inside a hook returns here; the outer loop reaches whatever was queued
    // meanwhile.
    if (dispatching_) return;
    dispatching_ = true;
    // By index: hooks may queue more events (a collider disabled inside a hook).
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        if (queue_[i].done) continue;
        queue_[i].done = true;
        // Copied because a hook may grow the queue and move its elements.
        const Event event = queue_[i];
        Deliver(event, false);
    }
    queue_.clear();
    dispatching_ = false;
}

void TriggerEvents::DeliverNowFor(const Collider& collider) {
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        Event& queued = queue_[i];
        if (queued.done || (queued.a != &collider && queued.b != &collider)) continue;
        queued.done = true;
        const Event event = queued;
        Deliver(event, true);
    }
    // Erasing during Dispatch would shift entries under its index, so they stay marked done until
    // it clears the queue.
    if (!dispatching_) std::erase_if(queue_, [](const Event& e) { return e.done; });
}

void TriggerEvents::Clear() {
    current_.clear();
    found_.clear();
    crossed_.clear();
    queue_.clear();
}

void TriggerEvents::Deliver(const Event& event, bool skipDying) {
    const Collider* a = event.a.Get();
    const Collider* b = event.b.Get();
    if (a == nullptr || b == nullptr) return;
    // Both nodes are noted before any hook runs: if the first side's hooks destroy b, its node can
    // still hear about a.
    const Ref<Node> nodeA(&a->GetNode());
    const Ref<Node> nodeB(&b->GetNode());
    SendTo(nodeA, event.b, event.enter, skipDying);
    SendTo(nodeB, event.a, event.enter, skipDying);
}

void TriggerEvents::SendTo(const Ref<Node>& nodeRef, const Ref<Collider>& other, bool enter,
                           bool skipDying) {
    Node* node = nodeRef.Get();
    if (node == nullptr || (skipDying && BeingDestroyed(*node))) return;
    // Components added by these hooks hear from the next event on.
    const std::size_t count = node->Components().size();
    for (std::size_t i = 0; i < count; ++i) {
        // Looked up afresh each round, since the previous hook may have destroyed the node or the
        // other collider, or removed components.
        node = nodeRef.Get();
        Collider* otherCollider = other.Get();
        if (node == nullptr || otherCollider == nullptr) return;
        if (i >= node->Components().size()) return;
        Component* component = node->Components()[i].get();
        if (!component->Created() || !component->IsActiveAndEnabled()) continue;
        if (enter) {
            SendTriggerEnter(*component, *otherCollider);
        } else {
            SendTriggerExit(*component, *otherCollider);
        }
    }
}

}  // namespace engine
