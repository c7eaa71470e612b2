/*
 * Keeps tweens in reusable slots and moves them forward once per Advance pass. A TweenHandle
 * carries a slot index and a generation, and Find turns the pair into a tween only while that
 * tween is active, so setters on an ended one do nothing. Advance walks order_, Update runs the
 * property and the update callback at the progress computed by ProgressAt, and Finish marks a
 * tween as ended. Slots are freed separately, by the sweep after the pass or by KillAll outside
 * one, because callbacks may add or kill tweens while the list is being walked.
 */
#include "engine/tween/TweenEngine.h"

#include <cmath>

#include "engine/runtime/Faults.h"

namespace engine {
namespace {

constexpr double kTimeEpsilon = 1e-6;  // seconds; float frame lengths do not add up exactly

}  // namespace

// --- TweenHandle ---------------------------------------------------------------------

bool TweenHandle::IsActive() const {
    // A default-made handle has no engine and counts as ended, so the setters below make the same
    // null check.
    return engine_ != nullptr && engine_->IsActive(index_, generation_);
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (engine_ != nullptr) engine_->SetEase(index_, generation_, ease);
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (engine_ != nullptr) engine_->SetDelay(index_, generation_, seconds);
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    if (engine_ != nullptr) engine_->SetLoops(index_, generation_, loops, type);
    return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> callback) {
    if (engine_ != nullptr) engine_->SetOnUpdate(index_, generation_, std::move(callback));
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    if (engine_ != nullptr) engine_->SetOnComplete(index_, generation_, std::move(callback));
    return *this;
}

void TweenHandle::Kill(bool complete) {
    if (engine_ != nullptr) engine_->Kill(index_, generation_, complete);
}

// --- TweenEngine ---------------------------------------------------------------------

TweenHandle TweenEngine::Add(Ref<Object> target, std::unique_ptr<TweenProperty> property,
                             float duration) {
    std::uint32_t index;
    // A reused slot keeps the generation that Release advanced, so handles to its former tween no
    // longer match. All other state that matters is set again below.
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(tweens_.size());
        tweens_.emplace_back();
    }
    Tween& t = tweens_[index];
    t.target = target;
    t.targetAddress = target.Get();
    t.property = std::move(property);
    t.onUpdate = nullptr;
    t.onComplete = nullptr;
    // Zero, negative, NaN and infinite durations all become 0, which ProgressAt treats as finished
    // at once unless the loops are endless.
    t.duration = (std::isfinite(duration) && duration > 0.0f) ? duration : 0.0f;
    t.delay = 0.0f;
    t.elapsed = 0.0;
    t.fresh = true;
    t.ease = Ease::OutQuad;
    t.loops = 1;
    t.loopType = LoopType::Restart;
    t.inUse = true;
    t.active = true;
    t.begun = false;
    order_.push_back(index);
    ++active_;
    return TweenHandle(this, index, t.generation);
}

TweenEngine::Tween* TweenEngine::Find(std::uint32_t index, std::uint32_t generation) {
    if (index >= tweens_.size()) return nullptr;
    Tween& t = tweens_[index];
    // An ended tween can keep its slot until the sweep, so active is tested as well as inUse.
    return (t.inUse && t.active && t.generation == generation) ? &t : nullptr;
}

const TweenEngine::Tween* TweenEngine::Find(std::uint32_t index, std::uint32_t generation) const {
    if (index >= tweens_.size()) return nullptr;
    const Tween& t = tweens_[index];
    return (t.inUse && t.active && t.generation == generation) ? &t : nullptr;
}

bool TweenEngine::IsActive(std::uint32_t index, std::uint32_t generation) const {
    return Find(index, generation) != nullptr;
}

void TweenEngine::SetEase(std::uint32_t index, std::uint32_t generation, Ease ease) {
    if (Tween* t = Find(index, generation)) t->ease = ease;
}

void TweenEngine::SetDelay(std::uint32_t index, std::uint32_t generation, float seconds) {
    if (Tween* t = Find(index, generation)) {
        t->delay = (std::isfinite(seconds) && seconds > 0.0f) ? seconds : 0.0f;
    }
}

void TweenEngine::SetLoops(std::uint32_t index, std::uint32_t generation, int loops,
                           LoopType type) {
    if (Tween* t = Find(index, generation)) {
        // Any negative count means endless and 0 is raised to 1, so later code meets only -1 or a
        // positive number.
        t->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        t->loopType = type;
    }
}

void TweenEngine::SetOnUpdate(std::uint32_t index, std::uint32_t generation,
                              std::function<void()> f) {
    if (Tween* t = Find(index, generation)) t->onUpdate = std::move(f);
}

void TweenEngine::SetOnComplete(std::uint32_t index, std::uint32_t generation,
                                std::function<void()> f) {
    if (Tween* t = Find(index, generation)) t->onComplete = std::move(f);
}

void TweenEngine::Kill(std::uint32_t index, std::uint32_t generation, bool complete) {
    if (Find(index, generation) != nullptr) Finish(index, complete);
}

int TweenEngine::Kill(const Object& target, bool complete) {
    int killed = 0;
    // The count is taken before the loop so that tweens added by completion callbacks are not
    // killed too. Indexing is used because such an addition can reallocate order_, which would
    // invalidate iterators.
    const std::size_t count = order_.size();
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t index = order_[k];
        Tween& t = tweens_[index];
        // The stored address is a cheap first filter. The Ref must agree as well, since a new
        // object can be given the address of a destroyed one.
        if (!t.active || t.targetAddress != &target || t.target.Get() != &target) continue;
        Finish(index, complete);
        ++killed;
    }
    return killed;
}

// Ends all tweens where they are, running no callbacks.
void TweenEngine::KillAll() {
    for (std::uint32_t index : order_) {
        Tween& t = tweens_[index];
        if (t.active) {
            t.active = false;
            --active_;
        }
    }
    // During a pass Advance is still indexing order_ and may be inside a tween's own callback, so
    // the tweens are only marked here and the sweep at the end of the pass releases them.
    if (!advancing_) {
        for (std::uint32_t index : order_) Release(index);
        order_.clear();
    }
}

bool TweenEngine::IsTweening(const Object& target) const {
    for (std::uint32_t index : order_) {
        const Tween& t = tweens_[index];
        if (t.active && t.targetAddress == &target && t.target.Get() == &target) return true;
    }
    return false;
}

// Splits running time into a loop number and a position within that loop, then eases the position.
// With duration 2, three Yoyo loops and running 2.5, position is 1.25, so loopIndex is 1 and local
// 0.25; the loop is odd, so the curve is evaluated at 0.75.
float TweenEngine::ProgressAt(const Tween& t, double running, bool& finished) const {
    finished = false;
    int loopIndex = 0;
    double local = 1.0;
    if (t.duration <= 0.0f) {
        // Avoids dividing by zero: local stays 1, so the value is that of the end of the last
        // loop. An endless tween stays in loop 0 and never finishes.
        finished = t.loops != -1;
        loopIndex = t.loops == -1 ? 0 : t.loops - 1;
    } else {
        const double total = static_cast<double>(t.duration) * t.loops;
        if (t.loops != -1 && running + kTimeEpsilon >= total) {
            // local keeps its 1.0, so the tween lands on the end of its last loop however far the
            // frame overshot. Two Yoyo loops end in loop 1, evaluated at 0, which is back at the
            // start value.
            finished = true;
            loopIndex = t.loops - 1;
        } else {
            const double position = running / t.duration;
            double whole = std::floor(position);
            local = position - whole;
            // A loop boundary reached within float noise counts as reached.
            if (1.0 - local < kTimeEpsilon / t.duration) {
                whole += 1.0;
                local = 0.0;
            }
            loopIndex = static_cast<int>(whole);
        }
    }
    const float e = static_cast<float>(local);
    switch (t.loopType) {
        case LoopType::Restart:
            return Evaluate(t.ease, e);
        case LoopType::Yoyo:
            return (loopIndex % 2 == 1) ? Evaluate(t.ease, 1.0f - e) : Evaluate(t.ease, e);
        case LoopType::Incremental:
            // Halfway in eased terms through the third loop this gives 2 + 0.5 = 2.5, and the
            // property extrapolates beyond its end value.
            return static_cast<float>(loopIndex) + Evaluate(t.ease, e);
    }
    return Evaluate(t.ease, e);
}

bool TweenEngine::Update(Tween& t, const Object* site, bool& faulted) {
    const double running = t.elapsed - t.delay;
    // Still in the delay. Returning before Begin means the start value is read when the delay is
    // over, not when the tween was made.
    if (running + kTimeEpsilon < 0.0) return false;
    bool alive = true;
    if (!t.begun) {
        t.begun = true;
        if (!CallGameCode(*engine_, site, "tween", {}, [&] { alive = t.property->Begin(); })) {
            faulted = true;
            return true;
        }
        if (!alive) return true;
    }
    bool finished = false;
    // The tolerance lets a tween start a hair before its delay is over, and that small negative
    // time counts as 0.
    const float progress = ProgressAt(t, running < 0.0 ? 0.0 : running, finished);
    if (!CallGameCode(*engine_, site, "tween", {}, [&] { alive = t.property->Apply(progress); })) {
        faulted = true;
        return true;
    }
    if (!alive) return true;
    if (t.onUpdate &&
        !CallGameCode(*engine_, site, "tween update callback", {}, [&] { t.onUpdate(); })) {
        faulted = true;
        return true;
    }
    return finished;
}

void TweenEngine::Advance(float deltaTime) {
    advancing_ = true;
    // Tweens that callbacks add during this pass lie beyond count, so they wait for the next pass.
    const std::size_t count = order_.size();
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t index = order_[k];
        Tween& t = tweens_[index];
        if (!t.active) continue;
        const Object* target = t.target.GetObject();
        if (target == nullptr) {  // the target went: end quietly
            t.active = false;
            --active_;
            continue;
        }
        if (t.fresh) {
            t.fresh = false;
        } else {
            t.elapsed += deltaTime;
        }
        bool faulted = false;
        const bool done = Update(t, target, faulted);
        // Update may have killed this tween from a callback; finish only a live one.
        Tween& again = tweens_[index];
        if (!again.active) continue;
        if (faulted) {
            Finish(index, false);
        } else if (done) {
            // Update also returns true when the target has gone, and then the tween must end
            // without its completion callback.
            const bool targetAlive = again.target.GetObject() != nullptr;
            // Marks the tween as ended before the callback runs, so its handle already reads as
            // inactive there.
            Finish(index, false);
            if (targetAlive && again.onComplete) {
                auto onComplete = std::move(again.onComplete);
                again.onComplete = nullptr;
                CallGameCode(*engine_, target, "tween completion callback", {}, onComplete);
            }
        }
    }
    advancing_ = false;
    // Ended tweens keep their slots until here, including those killed one by one between passes.
    // Freeing a slot while its index is still in order_ would let Add list the same index twice.
    // The erase keeps the remaining tweens in creation order.
    std::erase_if(order_, [this](std::uint32_t index) {
        if (tweens_[index].active) return false;
        Release(index);
        return true;
    });
}

void TweenEngine::Finish(std::uint32_t index, bool complete) {
    Tween& t = tweens_[index];
    if (!t.active) return;
    const Object* site = t.target.GetObject();
    if (complete && site != nullptr) {
        // Jump to the end value; a tween whose game code throws on the way does not complete.
        const bool landed = CallGameCode(*engine_, site, "tween", {}, [&] {
            // A tween killed before its first update, or during its delay, has not read its start
            // value yet, and Apply needs it.
            if (!t.begun) {
                t.begun = true;
                t.property->Begin();
            }
            bool finished = false;
            const double total =
                t.loops == -1 ? t.duration : static_cast<double>(t.duration) * t.loops;
            t.property->Apply(ProgressAt(t, total, finished));
        });
        const bool updated =
            landed && (!t.onUpdate || CallGameCode(*engine_, site, "tween update callback", {},
                                                   [&] { t.onUpdate(); }));
        // If a property or the update callback throws, the tween still ends below, but onComplete
        // is not run.
        complete = updated;
        if (!t.active) return;  // a callback on the way ended it
    }
    t.active = false;
    --active_;
    if (complete && t.onComplete) {
        // Moved into a local because the callback may call KillAll, which can release this slot
        // and would otherwise destroy the function while it runs.
        auto onComplete = std::move(t.onComplete);
        t.onComplete = nullptr;
        CallGameCode(*engine_, site, "tween completion callback", {}, onComplete);
    }
}

void TweenEngine::Release(std::uint32_t index) {
    Tween& t = tweens_[index];
    // Keeps a slot from entering free_ twice, which would give two tweens the same storage.
    if (!t.inUse) return;
    t.inUse = false;
    t.active = false;
    t.property.reset();
    t.onUpdate = nullptr;
    t.onComplete = nullptr;
    t.target.Reset();
    t.targetAddress = nullptr;
    // Makes every handle to the old tween stale. On wrap-around 0 is skipped, as it is the
    // generation of a default-made handle.
    ++t.generation;
    if (t.generation == 0) t.generation = 1;
    free_.push_back(index);
}

}  // namespace engine
