/*
 * Keeps started coroutines in a table of reusable slots and resumes each one once the wait it
 * recorded is over. Start takes the coroutine frame out of the Routine and runs it to its first
 * suspension; each co_await then writes its kind and end condition into the slot, which the two
 * resume passes test against the clock last given to SetClock. Resuming or destroying a frame runs
 * game code that can call back into the scheduler and grow the slot vector, so slots are looked up
 * again by index afterwards.
 */
#include "engine/routine/Routine.h"

#include <cassert>

#include "engine/runtime/Engine.h"
#include "engine/scene/Component.h"

namespace engine {

bool RoutineId::IsRunning() const { return scheduler != nullptr && scheduler->IsRunning(*this); }

Routine& Routine::operator=(Routine&& other) noexcept {
    // Without this test a self-move would destroy its own frame and keep the dead handle.
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    // Release empties the handle, so a started routine's frame belongs to its slot and is not
    // destroyed here.
    if (handle_) handle_.destroy();
}

RoutineScheduler::Slot& RoutineScheduler::SlotOf(Routine::Handle handle) {
    Routine::promise_type& promise = handle.promise();
    assert(promise.scheduler != nullptr && "a routine waits only once started");
    // The promise holds an index because the vector can move; the reference returned is good only
    // until a slot is added.
    return promise.scheduler->slots_[promise.slot];
}

void WaitSeconds::await_suspend(Routine::Handle handle) const {
    RoutineScheduler& scheduler = *handle.promise().scheduler;
    RoutineScheduler::Slot& slot = RoutineScheduler::SlotOf(handle);
    slot.wait = RoutineScheduler::WaitKind::Seconds;
    slot.deadline = scheduler.time_ + static_cast<double>(seconds);
    // Noting the frame makes even a wait of 0 seconds last until a later frame.
    slot.since = scheduler.frame_;
}

void WaitFrame::await_suspend(Routine::Handle handle) const {
    RoutineScheduler::Slot& slot = RoutineScheduler::SlotOf(handle);
    slot.wait = RoutineScheduler::WaitKind::Frame;
    slot.since = handle.promise().scheduler->frame_;
}

void WaitPhysicsStep::await_suspend(Routine::Handle handle) const {
    RoutineScheduler::Slot& slot = RoutineScheduler::SlotOf(handle);
    slot.wait = RoutineScheduler::WaitKind::PhysicsStep;
    // Counted in physics steps, since one frame may run several: a wait begun during step 8
    // resumes in step 9.
    slot.since = handle.promise().scheduler->fixedStep_;
}

void WaitTween::await_suspend(Routine::Handle handle) const {
    RoutineScheduler::Slot& slot = RoutineScheduler::SlotOf(handle);
    slot.wait = RoutineScheduler::WaitKind::Tween;
    slot.tween = tween;
}

void WaitRoutine::await_suspend(Routine::Handle handle) const {
    RoutineScheduler::Slot& slot = RoutineScheduler::SlotOf(handle);
    slot.wait = RoutineScheduler::WaitKind::Routine;
    slot.routine = routine;
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineId RoutineScheduler::Start(Component& owner, std::string name, Routine routine) {
    Routine::Handle handle = routine.Release();
    // An empty (moved-from) Routine gives a default id, which reads as not running.
    if (!handle) return {};
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.handle = handle;
    slot.owner = Ref<Component>(owner);
    slot.ownerAddress = &owner;
    slot.name = std::move(name);
    slot.wait = WaitKind::None;
    slot.inUse = true;
    slot.executing = false;
    slot.stopped = false;
    handle.promise().scheduler = this;
    handle.promise().slot = index;
    ++running_;
    // Made before the first step runs: if the routine ends in that step, Free raises the slot's
    // generation and this id correctly reads as ended.
    const RoutineId id{this, index, slot.generation};
    Resume(index);
    return id;
}

void RoutineScheduler::Resume(std::uint32_t index) {
    Routine::Handle handle = slots_[index].handle;
    // While this is set, Stop only marks the slot, because a coroutine frame must not be destroyed
    // while it runs.
    slots_[index].executing = true;
    slots_[index].wait = WaitKind::None;
    handle.resume();
    // The step may have started routines: the slot vector can have moved.
    Slot& slot = slots_[index];
    slot.executing = false;
    // Taken out of the frame so that it outlives the frame, and reported before Free clears the
    // owner and name.
    const std::exception_ptr failure = std::exchange(handle.promise().exception, nullptr);
    if (failure) engine_->ReportFault(slot.owner.Get(), "routine", slot.name, failure);
    if (handle.done() || slot.stopped || failure) Free(index);
}

void RoutineScheduler::Free(std::uint32_t index) {
    Slot& slot = slots_[index];
    Routine::Handle handle = slot.handle;
    slot.handle = {};
    slot.owner.Reset();
    slot.ownerAddress = nullptr;
    slot.name.clear();
    slot.wait = WaitKind::None;
    slot.tween = {};
    slot.routine = {};
    slot.inUse = false;
    slot.executing = false;
    slot.stopped = false;
    // Ids handed out earlier stop matching: an id with generation 1 no longer fits the slot once
    // it holds 2. On wrap-around 0 is skipped, as that is the generation of a default RoutineId.
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;
    free_.push_back(index);
    --running_;
    ++ended_;
    // Last: the frame's locals may run code that starts or stops routines.
    if (handle) handle.destroy();
}

void RoutineScheduler::Stop(const Component& owner, std::string_view name) {
    // The size is read again on each turn, since Free can run destructors that start routines.
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        if (!slot.inUse || slot.stopped || slot.ownerAddress != &owner || slot.name != name) continue;
        slot.stopped = true;
        // A routine that stops itself runs on to its next co_await or its end, where Resume frees
        // it; it already reads as ended.
        if (!slot.executing) Free(i);
    }
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        // Compares the stored address, so the owner Ref need not be resolved.
        if (!slot.inUse || slot.stopped || slot.ownerAddress != &owner) continue;
        slot.stopped = true;
        if (!slot.executing) Free(i);
    }
}

bool RoutineScheduler::IsRunning(const Component& owner, std::string_view name) const {
    for (const Slot& slot : slots_) {
        if (slot.inUse && !slot.stopped && slot.ownerAddress == &owner && slot.name == name) {
            return true;
        }
    }
    return false;
}

bool RoutineScheduler::IsRunning(const RoutineId& id) const {
    if (id.scheduler != this || id.index >= slots_.size()) return false;
    const Slot& slot = slots_[id.index];
    return slot.inUse && !slot.stopped && slot.generation == id.generation;
}

bool RoutineScheduler::RunningAt(std::size_t index, const Component*& owner,
                                 std::string_view& name) const {
    // The index must be below the slot count, as ForEachRunning ensures. The name is a view into
    // the slot and lasts only while the slot is unchanged.
    const Slot& slot = slots_[index];
    if (!slot.inUse || slot.stopped) return false;
    owner = slot.owner.Get();
    name = slot.name;
    return owner != nullptr;
}

bool RoutineScheduler::Ready(const Slot& slot) const {
    switch (slot.wait) {
        case WaitKind::Seconds:
            // The margin absorbs rounding in the summed clock: with a deadline of 1.0, a time of
            // 0.9999999 counts as reached.
            return frame_ > slot.since && time_ + 1e-6 >= slot.deadline;
        case WaitKind::Frame:
            return frame_ > slot.since;
        case WaitKind::Tween:
            return !slot.tween.IsActive();
        case WaitKind::Routine:
            return !slot.routine.IsRunning();
        // Physics-step waits have their own pass, so the frame pass must leave them alone.
        case WaitKind::PhysicsStep:
        case WaitKind::None:
            return false;
    }
    return false;
}

void RoutineScheduler::ResumePhysicsStepWaits() {
    // Slots added during the pass are left out; a routine started into a reused slot is held back
    // by its `since`, which equals the current step.
    const auto count = static_cast<std::uint32_t>(slots_.size());
    for (std::uint32_t i = 0; i < count; ++i) {
        const Slot& slot = slots_[i];
        if (!slot.inUse || slot.executing || slot.stopped) continue;
        if (slot.wait != WaitKind::PhysicsStep || fixedStep_ <= slot.since) continue;
        // With the owner gone the frame is destroyed without running another step.
        if (!slot.owner) {
            Free(i);
            continue;
        }
        Resume(i);
    }
}

void RoutineScheduler::ResumeFrameWaits() {
    const auto count = static_cast<std::uint32_t>(slots_.size());
    const std::uint64_t endedBefore = ended_;
    for (std::uint32_t i = 0; i < count; ++i) {
        const Slot& slot = slots_[i];
        if (!slot.inUse || slot.executing || slot.stopped || !Ready(slot)) continue;
        if (!slot.owner) {
            Free(i);
            continue;
        }
        Resume(i);
    }
    // A routine waiting for another that ended in this pass resumes in the same frame,
    // wherever the two sit in the slot table. Chains settle within a few passes.
    bool progressed = ended_ != endedBefore;
    // Say slot 0 waits for slot 1, and slot 1 for slot 2, which ended above. The first pass
    // resumes slot 1; if that ends, the second resumes slot 0, and the third finds nothing and
    // stops the loop. Links beyond 16 passes wait for the next frame.
    for (int pass = 0; progressed && pass < 16; ++pass) {
        progressed = false;
        for (std::uint32_t i = 0; i < slots_.size(); ++i) {
            const Slot& slot = slots_[i];
            if (!slot.inUse || slot.executing || slot.stopped) continue;
            if (slot.wait != WaitKind::Routine || slot.routine.IsRunning()) continue;
            Resume(i);
            progressed = true;
        }
    }
}

void RoutineScheduler::Clear() {
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        // An executing frame is skipped because only a suspended coroutine may be destroyed.
        if (slots_[i].inUse && !slots_[i].executing) Free(i);
    }
}

}  // namespace engine
