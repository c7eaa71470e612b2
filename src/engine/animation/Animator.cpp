/*
 * Turns a controller's layers, states and clips into tables linked by index and plays them onto
 * the transforms below the animator's node. ApplyController builds the tables; Play and CrossFade
 * move a layer's playheads, and no pose is written until the next Tick. Tick advances the
 * playheads of all layers while queueing the events they pass, samples the layers in order into
 * the transforms, then sets the active flags held back during sampling and finally dispatches the
 * queued events. Those last two steps can run game code, so ticking_ makes a controller change
 * wait until Tick has finished with the tables.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/animation/AnimationEventReceiver.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Faults.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// Loops of one looping clip played out (with their events) in one advance; a frame
// longer than this many loops skips the rest without events.
constexpr int kMaxLoopsPerAdvance = 1000;

}  // namespace

std::string Animator::Describe() const {
    return "animator on '" + GetNode().Name() + "'";
}

// A change made during a tick is parked, because rebuilding would clear the vectors Tick is still
// walking. The optional tells a parked null controller, which stops the animator, from no request
// at all. When several calls arrive in one tick, the last one wins.
void Animator::SetController(AnimatorControllerPtr controller) {
    if (ticking_) {
        deferredController_ = std::move(controller);
        return;
    }
    ApplyController(std::move(controller));
}

// Rebuilds every table from scratch, so playheads, resolved targets and the list of names already
// logged are lost, while speed_ carries over. The steps depend on each other: states need clips_
// for their clip index, follow-ons need all states and the layer count, and the per-channel arrays
// need the full channel list.
void Animator::ApplyController(AnimatorControllerPtr given) {
    controller_ = std::move(given);
    states_.clear();
    layers_.clear();
    clips_.clear();
    bindings_.clear();
    channels_.clear();
    fadeBase_.clear();
    firedEvents_.clear();
    pendingActive_.clear();
    activeChannels_.clear();
    reportedStates_.clear();
    if (!controller_) return;

    const AnimatorController& controller = *controller_;
    engine::Log& log = GetEngine().Log();
    for (const std::string& problem : controller.Problems()) {
        log.Warning(Describe() + ": " + problem);
    }
    clips_ = controller.Clips();
    std::size_t eventCount = 0;
    for (const AnimationClipPtr& clip : clips_) {
        for (const std::string& problem : clip->Problems()) {
            log.Warning(Describe() + ": " + problem);
        }
        eventCount += clip->Events().size();
    }

    for (const AnimatorState& state : controller.States()) {
        StateRuntime runtime;
        runtime.name = state.name;
        runtime.clip = state.clip;
        runtime.speed = state.speed;
        runtime.layer = state.layer;
        if (state.clip) {
            // States that share a clip get the same index and so share one binding. This relies on
            // the controller's clip list holding the clip of each of its states.
            const auto at = std::find(clips_.begin(), clips_.end(), state.clip);
            runtime.clipIndex = static_cast<int>(at - clips_.begin());
        }
        states_.push_back(std::move(runtime));
    }
    const std::vector<AnimatorLayer>& layers = controller.Layers();
    // Sized before the follow-on names are looked up, because FindStateIndex finds nothing on a
    // layer index at or beyond layers_.size().
    layers_.resize(layers.size());
    const std::vector<AnimatorState>& states = controller.States();
    // states_ was filled in the controller's order, so the same i addresses a state in both lists.
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].next.empty()) continue;
        const int next = FindStateIndex(states[i].next, states[i].layer);
        if (next < 0) {
            log.Warning(Describe() + ": state '" + states[i].name + "' continues with '" +
                        states[i].next +
                        "', which its layer does not have; it holds its last pose");
        } else if (states_[i].Looping()) {
            log.Warning(Describe() + ": state '" + states[i].name +
                        "' loops, so it never moves on to '" + states[i].next + "'");
        }
        // Stored for a looping state too, where it has no effect: Advance returns from its looping
        // branch without marking the playhead ended, and only an ended playhead follows next. A
        // missing follow-on is stored as -1, which reads as none.
        states_[i].next = next;
    }

    // One channel per (path, property) that any clip animates.
    bindings_.resize(clips_.size());
    for (std::size_t c = 0; c < clips_.size(); ++c) {
        for (const AnimationTrack& track : clips_[c]->Tracks()) {
            const auto same =
                std::find_if(channels_.begin(), channels_.end(), [&](const Channel& ch) {
                    return ch.property == track.Property() && ch.path == track.Path();
                });
            // When nothing matches, this is channels_.size(), which is the index the channel
            // appended below will get.
            int channel = static_cast<int>(same - channels_.begin());
            if (same == channels_.end()) {
                Channel added;
                added.path = track.Path();
                added.property = track.Property();
                channels_.push_back(std::move(added));
            }
            bindings_[c].channelOfTrack.push_back(channel);
        }
    }
    // Needs a second pass, since a later clip can still add channels and each trackOfChannel must
    // cover the final number of them. If two tracks of one clip drive the same channel, the later
    // track is kept here, which agrees with plain sampling, where the later write stands.
    for (std::size_t c = 0; c < clips_.size(); ++c) {
        ClipBinding& binding = bindings_[c];
        binding.trackOfChannel.assign(channels_.size(), -1);
        for (std::size_t t = 0; t < binding.channelOfTrack.size(); ++t) {
            binding.trackOfChannel[static_cast<std::size_t>(binding.channelOfTrack[t])] =
                static_cast<int>(t);
        }
    }

    for (std::size_t l = 0; l < layers.size(); ++l) {
        const int start = FindStateIndex(layers[l].defaultState, static_cast<int>(l));
        if (start >= 0) Enter(layers_[l].current, start, true);
    }
    // One row of channels per layer: with 5 channels, channel 3 of layer 1 sits at 1 × 5 + 3 = 8.
    // SampleLayer and CaptureFadeBase compute the same offset.
    fadeBase_.assign(layers_.size() * channels_.size(), AnimatedValue{});
    pendingActive_.assign(channels_.size(), -1);
    activeChannels_.reserve(channels_.size());
    // Enough for a frame that passes every event of two clips on every layer.
    firedEvents_.reserve(2 * eventCount * layers_.size() + 4);
}

// A negative layer searches layer by layer from 0, so the lowest layer holding the name wins even
// if a state on a higher layer comes first in states_. Without layers the range is empty and the
// result is -1.
int Animator::FindStateIndex(std::string_view stateName, int layer) const {
    const int layerCount = static_cast<int>(layers_.size());
    if (layer >= layerCount) return -1;
    const int first = layer < 0 ? 0 : layer;
    const int last = layer < 0 ? layerCount - 1 : layer;
    for (int l = first; l <= last; ++l) {
        for (std::size_t i = 0; i < states_.size(); ++i) {
            if (states_[i].layer == l && states_[i].name == stateName) return static_cast<int>(i);
        }
    }
    return -1;
}

int Animator::ResolveState(std::string_view stateName, int layer) {
    const int state = FindStateIndex(stateName, layer);
    if (state >= 0) return state;
    // Only the name is remembered, not the layer, so a name missing on layer 0 is not logged again
    // when it is later asked for on layer 1. A new controller clears the list.
    if (std::find(reportedStates_.begin(), reportedStates_.end(), stateName) ==
        reportedStates_.end()) {
        reportedStates_.emplace_back(stateName);
        std::string where = layer < 0 ? "on any layer" : "on layer " + std::to_string(layer);
        if (!controller_) where = "(it has no controller)";
        GetEngine().Log().Warning(Describe() + ": no state '" + std::string(stateName) + "' " +
                                  where + "; the call is ignored");
    }
    return -1;
}

// Resets the whole playhead, so clip time, loop count and the ended flag never leak from the
// previous state. With hold set, the next Advance spends its call on clearing the flag; follow-ons
// pass false because they must play the rest of the frame at once.
void Animator::Enter(Playhead& playhead, int state, bool hold) const {
    playhead = Playhead{};
    playhead.state = state;
    playhead.hold = hold;
}

bool Animator::Play(std::string_view stateName) {
    const int state = ResolveState(stateName, -1);
    if (state < 0) return false;
    LayerRuntime& layer = layers_[static_cast<std::size_t>(states_[state].layer)];
    // While a fade runs, current is the state faded to, so playing that state keeps its clip time
    // and merely drops the fade. A state that has ended does not count as playing and restarts.
    const bool playing = layer.current.state == state && !layer.current.ended;
    layer.fading = false;
    layer.fromLive = false;
    if (!playing) Enter(layer.current, state, true);
    return true;
}

bool Animator::Play(std::string_view stateName, float normalizedTime, int layerIndex) {
    const int state = ResolveState(stateName, layerIndex);
    if (state < 0) return false;
    const StateRuntime& runtime = states_[static_cast<std::size_t>(state)];
    LayerRuntime& layer = layers_[static_cast<std::size_t>(runtime.layer)];
    layer.fading = false;
    layer.fromLive = false;
    Playhead& playhead = layer.current;
    Enter(playhead, state, true);
    const float t = std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
    const float length = runtime.Length();
    if (runtime.Looping()) {
        // With a clip of 2 seconds, t = 2.25 gives 2 loops and clip time 0.5. A negative t wraps
        // backwards: -0.25 has floor -1, leaving 0.75 and clip time 1.5 with no loops counted.
        const float whole = std::floor(t);
        // The cap keeps the value within 32 bits; converting a larger float to the integer type
        // would be undefined.
        playhead.loops = whole > 0.0f ? static_cast<std::uint32_t>(std::min(whole, 4.0e9f)) : 0;
        playhead.clipTime = (t - whole) * length;
        // Rounding can lift the fraction to exactly 1, as for t = -1e-9, whose difference from -1
        // is 1 in float. The playhead of a looping clip must stay below the length, so this
        // becomes the start of a loop.
        if (playhead.clipTime >= length) {
            playhead.clipTime = 0.0f;
            ++playhead.loops;
        }
    } else {
        // At t = 1 the playhead stands at the end but is not yet marked ended, so the events at
        // exactly the length still fire on the first advance that takes time.
        playhead.clipTime = Clamp(t, 0.0f, 1.0f) * length;
    }
    return true;
}

bool Animator::CrossFade(std::string_view stateName, float normalizedTransitionDuration,
                         int layerIndex) {
    const int state = ResolveState(stateName, layerIndex);
    if (state < 0) return false;
    const std::size_t l = static_cast<std::size_t>(states_[state].layer);
    LayerRuntime& layer = layers_[l];
    Playhead& current = layer.current;
    // A state that has ended outside a fade passes this test and can be faded to itself, from its
    // last pose back to its start.
    if (current.state == state && (layer.fading || !current.ended)) return true;

    const float sourceLength =
        current.state >= 0 ? states_[static_cast<std::size_t>(current.state)].Length() : 0.0f;
    // The length is not divided by the state's speed: 0.25 of a 2 second clip fades for 0.5
    // seconds of animator time, however fast that state plays.
    const float duration = std::isfinite(normalizedTransitionDuration)
                               ? normalizedTransitionDuration * sourceLength
                               : 0.0f;
    if (!(duration > 0.0f)) {
        layer.fading = false;
        layer.fromLive = false;
        Enter(current, state, true);
        return true;
    }
    // Must run before any sample of the new fade writes to the nodes, since these values are the
    // source for properties the old state does not animate.
    CaptureFadeBase(l);
    if (layer.fading) {
        // With no live source, every property of the new state blends from the captured pose.
        // Properties it does not animate are left where they are, because no source clip writes
        // them any more.
        layer.fromLive = false;  // interrupted: blend from the pose on screen
    } else {
        // Copied before current is overwritten below. The copy includes the hold and ended flags,
        // so a source that was itself just entered is still shown once at its entry time, and an
        // ended one keeps its last pose.
        layer.from = current;
        layer.fromLive = current.state >= 0;
    }
    Enter(current, state, true);
    layer.fading = true;
    // The next Tick only clears this flag, so the first sample has weight 0 and the fade starts
    // from the source pose.
    layer.fadeHold = true;
    layer.fadeElapsed = 0.0f;
    layer.fadeDuration = duration;
    return true;
}

bool Animator::HasState(std::string_view stateName, int layer) const {
    return FindStateIndex(stateName, layer) >= 0;
}

std::string_view Animator::CurrentStateName(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return {};
    const int state = layers_[static_cast<std::size_t>(layer)].current.state;
    return state >= 0 ? std::string_view(states_[static_cast<std::size_t>(state)].name)
                      : std::string_view();
}

float Animator::NormalizedTime(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return 0.0f;
    const Playhead& playhead = layers_[static_cast<std::size_t>(layer)].current;
    if (playhead.state < 0) return 0.0f;
    const StateRuntime& state = states_[static_cast<std::size_t>(playhead.state)];
    const float length = state.Length();
    if (length <= 0.0f) return playhead.ended ? 1.0f : 0.0f;
    if (!state.Looping()) return playhead.ended ? 1.0f : playhead.clipTime / length;
    return static_cast<float>(playhead.loops) + playhead.clipTime / length;
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < LayerCount() && layers_[static_cast<std::size_t>(layer)].fading;
}

void Animator::SetSpeed(float speed) {
    if (!std::isfinite(speed) || speed < 0.0f) {
        GetEngine().Log().Warning(Describe() + ": speed " + std::to_string(speed) +
                                  " is not a speed of 0 or more; it stays " +
                                  std::to_string(speed_));
        return;
    }
    speed_ = speed;
}

// Clearing reported as well lets a path that is still missing be logged once more.
void Animator::Rebind() {
    for (Channel& channel : channels_) {
        channel.target.Reset();
        channel.reported = false;
    }
}

void Animator::OnEnable() {
    AnimationSystem::Of(GetEngine()).Register(*this);
}

void Animator::OnDisable() {
    if (AnimationSystem* system = GetEngine().FindSystem<AnimationSystem>()) {
        system->Unregister(*this);
    }
}

void Animator::Tick(float dtSeconds) {
    if (!controller_ || layers_.empty()) return;
    // From here until it is cleared, the tables keep their size, so the references and indices
    // used below stay valid even if a hook or handler calls SetController.
    ticking_ = true;
    const float dt = dtSeconds * speed_;
    for (LayerRuntime& layer : layers_) {
        if (layer.fading) {
            // Both sides of a fade advance without follow-ons. A state that ends meanwhile stays
            // ended, and the first advance after the fade moves it on.
            if (layer.fromLive) Advance(layer.from, dt, false);
            Advance(layer.current, dt, false);
            if (layer.fadeHold) {
                layer.fadeHold = false;
            } else if (dt > 0.0f) {
                layer.fadeElapsed += dt;
            }
        } else {
            Advance(layer.current, dt, true);
        }
    }
    for (std::size_t l = 0; l < layers_.size(); ++l) {
        LayerRuntime& layer = layers_[l];
        SampleLayer(layer, l);
        // Tested after sampling, so the last frame of the fade is written at full weight and still
        // includes the properties that only the old state animates.
        if (layer.fading && layer.fadeElapsed >= layer.fadeDuration) {
            layer.fading = false;
            layer.fromLive = false;
        }
    }
    ApplyActiveChanges();
    DispatchEvents();
    ticking_ = false;
    if (deferredController_) {
        // Taken out and reset before applying, with ticking_ already false, so the request is used
        // once and the rebuild runs when nothing walks the tables.
        AnimatorControllerPtr next = std::move(*deferredController_);
        deferredController_.reset();
        ApplyController(std::move(next));
    }
}

// Plays one span of animator time on a playhead and queues the events passed. The loop repeats
// only when a non-looping state ends with follow-ons allowed, carrying the unused time into the
// next state; a hold uses up the whole call whatever the time step.
void Animator::Advance(Playhead& playhead, float dtSeconds, bool followOn) {
    if (playhead.hold) {
        playhead.hold = false;
        return;
    }
    if (playhead.state < 0 || !(dtSeconds > 0.0f)) return;
    float remaining = dtSeconds;  // animator seconds still to play
    std::size_t hops = 0;
    for (;;) {
        const StateRuntime& state = states_[static_cast<std::size_t>(playhead.state)];
        if (playhead.ended) {
            // Empty states take no time, so a cycle of them would never run out of it; the hop
            // limit ends the loop. The count is local, so the next frame can go on from the state
            // reached.
            if (!followOn || state.next < 0 || hops >= states_.size()) return;
            ++hops;
            Enter(playhead, state.next, false);
            continue;
        }
        const float length = state.Length();
        if (length <= 0.0f) {
            // A single pose: it ends as soon as time passes, taking none of it.
            CollectEvents(state, 0.0f, 0.0f, true);
            playhead.ended = true;
            continue;
        }
        const float step = remaining * state.speed;  // clip seconds
        if (!(step > 0.0f)) return;
        if (state.Looping()) {
            float t = playhead.clipTime + step;
            // With length 1, clip time 0.75 and step 1.5, t starts at 2.25: events from 0.75 to 1
            // fire, then a whole loop from 0 to 1, and the call below takes 0 up to 0.25. Events
            // at the length and at 0 both fire around a wrap.
            for (int loops = 0; t >= length; ++loops) {
                if (loops == kMaxLoopsPerAdvance) {
                    // The loops left over are counted in one go and t is cut to the remainder.
                    // Clip time is 0 here, so events in the final partial loop still fire.
                    playhead.loops += static_cast<std::uint32_t>(t / length);
                    t = std::fmod(t, length);
                    break;
                }
                CollectEvents(state, playhead.clipTime, length, true);
                t -= length;
                playhead.clipTime = 0.0f;
                ++playhead.loops;
            }
            CollectEvents(state, playhead.clipTime, t, false);
            playhead.clipTime = t;
            return;
        }
        const float toEnd = length - playhead.clipTime;
        // A step that lands exactly on the end counts as reaching it. The follow-on is then
        // entered with no time left, shows its pose at 0, and fires its events at 0 on its next
        // advance.
        if (step < toEnd) {
            CollectEvents(state, playhead.clipTime, playhead.clipTime + step, false);
            playhead.clipTime += step;
            return;
        }
        CollectEvents(state, playhead.clipTime, length, true);
        playhead.clipTime = length;
        playhead.ended = true;
        // Converts the unused clip seconds back to animator seconds, so the next state applies its
        // own speed. With length 1, clip time 0.8, speed 2 and 0.25 seconds, the step is 0.5, 0.3
        // is left over and 0.15 is passed on. The speed cannot be 0 here, as the step was
        // positive.
        remaining = (step - toEnd) / state.speed;
    }
}

// Queues the events in [from, to), plus those at to when includeEnd is set. The half-open span
// keeps neighbouring advances from firing an event twice: one at 0.5 is skipped by 0.3 to 0.5 and
// fired by 0.5 to 0.7. The early break needs the clip's events sorted by time.
void Animator::CollectEvents(const StateRuntime& state, float from, float to, bool includeEnd) {
    if (!state.clip) return;
    const std::vector<AnimationEvent>& events = state.clip->Events();
    for (std::size_t i = state.clip->FirstEventAtOrAfter(from); i < events.size(); ++i) {
        const float t = events[i].time;
        if (t > to || (!includeEnd && t >= to)) break;
        firedEvents_.push_back(FiredEvent{state.clip, i});
    }
}

// Writes one layer's pose without moving its playheads. Outside a fade the clip's values go
// straight to the channels, and a state without a clip writes nothing, leaving the nodes as they
// are. During a fade each channel is written from one of the two loops below.
void Animator::SampleLayer(LayerRuntime& layer, std::size_t layerIndex) {
    if (layer.current.state < 0) return;
    const StateRuntime& to = states_[static_cast<std::size_t>(layer.current.state)];
    const AnimationClip* toClip = to.clipIndex >= 0 ? to.clip.get() : nullptr;
    const ClipBinding* toBinding =
        toClip != nullptr ? &bindings_[static_cast<std::size_t>(to.clipIndex)] : nullptr;

    if (!layer.fading) {
        if (toClip == nullptr) return;
        const std::vector<AnimationTrack>& tracks = toClip->Tracks();
        for (std::size_t t = 0; t < tracks.size(); ++t) {
            WriteChannel(toBinding->channelOfTrack[t], tracks[t].Evaluate(layer.current.clipTime));
        }
        return;
    }

    const float w =
        layer.fadeDuration > 0.0f ? Clamp01(layer.fadeElapsed / layer.fadeDuration) : 1.0f;
    const StateRuntime* from = layer.fromLive && layer.from.state >= 0
                                   ? &states_[static_cast<std::size_t>(layer.from.state)]
                                   : nullptr;
    const AnimationClip* fromClip =
        from != nullptr && from->clipIndex >= 0 ? from->clip.get() : nullptr;
    const ClipBinding* fromBinding =
        fromClip != nullptr ? &bindings_[static_cast<std::size_t>(from->clipIndex)] : nullptr;
    const std::size_t base = layerIndex * channels_.size();

    if (toClip != nullptr) {
        const std::vector<AnimationTrack>& tracks = toClip->Tracks();
        for (std::size_t t = 0; t < tracks.size(); ++t) {
            const int channel = toBinding->channelOfTrack[t];
            const AnimatedValue target = tracks[t].Evaluate(layer.current.clipTime);
            const int fromTrack =
                fromBinding != nullptr
                    ? fromBinding->trackOfChannel[static_cast<std::size_t>(channel)]
                    : -1;
            // The source is chosen per channel: the old clip at its own moving clip time where it
            // has a track, otherwise the value captured when the fade began.
            const AnimatedValue source =
                fromTrack >= 0 ? fromClip->Tracks()[static_cast<std::size_t>(fromTrack)].Evaluate(
                                     layer.from.clipTime)
                               : fadeBase_[base + static_cast<std::size_t>(channel)];
            WriteChannel(channel, BlendAnimatedValues(tracks[t].Property(), source, target, w));
        }
    }
    if (fromClip != nullptr) {
        const std::vector<AnimationTrack>& tracks = fromClip->Tracks();
        for (std::size_t t = 0; t < tracks.size(); ++t) {
            const int channel = fromBinding->channelOfTrack[t];
            // Channels the new clip animates were blended above; writing them again here would
            // replace the blend with the old state's plain value. If the new state has no clip,
            // everything the old one animates passes through unblended until the fade ends.
            if (toBinding != nullptr &&
                toBinding->trackOfChannel[static_cast<std::size_t>(channel)] >= 0) {
                continue;
            }
            WriteChannel(channel, tracks[t].Evaluate(layer.from.clipTime));
        }
    }
}

// Reads every channel of the controller, not just those of the new state, into this layer's row.
// The values come from the nodes themselves, so they include what other layers or game code have
// written.
void Animator::CaptureFadeBase(std::size_t layerIndex) {
    const std::size_t base = layerIndex * channels_.size();
    for (std::size_t c = 0; c < channels_.size(); ++c) {
        if (Transform* target = Target(channels_[c])) {
            fadeBase_[base + c] = ReadChannel(channels_[c], *target);
        }
    }
}

// Returns the cached transform while its reference is live, otherwise searches the path from this
// node and caches the result. The warning comes once per channel, also when a target is found and
// later lost, until Rebind or a new controller.
Transform* Animator::Target(Channel& channel) {
    if (Transform* target = channel.target.Get()) return target;
    if (Transform* found = GetTransform().Find(channel.path)) {
        channel.target = found;
        return found;
    }
    if (!channel.reported) {
        channel.reported = true;
        GetEngine().Log().Warning(Describe() + ": no node at path '" + channel.path + "' for its " +
                                  ToString(channel.property) +
                                  " track; the track is skipped until one is there");
    }
    return nullptr;
}

AnimatedValue Animator::ReadChannel(const Channel& channel, Transform& target) const {
    switch (channel.property) {
        case AnimatedProperty::LocalPosition:
            return AnimatedValue::FromVec3(target.LocalPosition());
        case AnimatedProperty::LocalRotation:
            return AnimatedValue::FromQuat(target.LocalRotation());
        case AnimatedProperty::LocalScale:
            return AnimatedValue::FromVec3(target.LocalScale());
        case AnimatedProperty::Active:
            return AnimatedValue::FromActive(target.GetNode().ActiveSelf());
    }
    return {};
}

void Animator::WriteChannel(int channelIndex, AnimatedValue value) {
    const std::size_t index = static_cast<std::size_t>(channelIndex);
    Channel& channel = channels_[index];
    Transform* target = Target(channel);
    if (target == nullptr) return;
    switch (channel.property) {
        case AnimatedProperty::LocalPosition: {
            const Vec3 position = value.AsVec3();
            if (target->LocalPosition() != position) target->SetLocalPosition(position);
            break;
        }
        case AnimatedProperty::LocalRotation: {
            const Quat rotation = value.AsQuat();
            if (target->LocalRotation() != rotation) target->SetLocalRotation(rotation);
            break;
        }
        case AnimatedProperty::LocalScale: {
            const Vec3 scale = value.AsVec3();
            if (target->LocalScale() != scale) target->SetLocalScale(scale);
            break;
        }
        case AnimatedProperty::Active: {
            // The channel is listed on its first write of the frame only, while the flag below is
            // overwritten by later layers. So each channel is applied once, with the last layer's
            // value.
            if (pendingActive_[index] < 0) activeChannels_.push_back(channelIndex);
            pendingActive_[index] = value.AsActive() ? 1 : 0;
            break;
        }
    }
}

void Animator::ApplyActiveChanges() {
    // Hooks run by SetActive may play states or hide nodes; they cannot change these
    // lists, since a new controller waits for the end of the sample.
    for (std::size_t i = 0; i < activeChannels_.size(); ++i) {
        const std::size_t index = static_cast<std::size_t>(activeChannels_[i]);
        const bool active = pendingActive_[index] > 0;
        // Cleared even when the target is gone, because a flag left set would keep WriteChannel
        // from listing this channel in later frames.
        pendingActive_[index] = -1;
        // Reads the reference without looking up the path again, as a hook run earlier in this
        // loop may have destroyed the node.
        if (Transform* target = channels_[index].target.Get()) {
            Node& node = target->GetNode();
            if (node.ActiveSelf() != active) node.SetActive(active);
        }
    }
    activeChannels_.clear();
}

void Animator::DispatchEvents() {
    Node& node = GetNode();
    for (std::size_t e = 0; e < firedEvents_.size(); ++e) {
        const FiredEvent& fired = firedEvents_[e];
        const std::string& name = fired.clip->Events()[fired.index].name;
        // Components added by a handler do not hear this event. A live receiver that
        // has not started yet starts first; a disabled one hears the event as it is.
        const std::size_t count = node.Components().size();
        for (std::size_t i = 0; i < count; ++i) {
            // Fetched by index on every pass, since a handler that adds a component can make the
            // list move its storage.
            Component& component = *node.Components()[i];
            auto* receiver = dynamic_cast<AnimationEventReceiver*>(&component);
            if (receiver == nullptr) continue;
            GetScene().StartIfPending(component);
            CallGameCode(GetEngine(), &component, "animation event", name,
                         [&] { receiver->OnAnimationEvent(name); });
        }
    }
    firedEvents_.clear();
}

}  // namespace engine
