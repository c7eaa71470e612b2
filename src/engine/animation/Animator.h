#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class Node;
class Transform;

// Plays an animator controller on its node: each layer is in one state (or fading from
// one state to another), advanced by the frame's game time (Time::deltaTime, times the
// animator's speed, times the state's speed) and sampled once per frame in the
// animation phase of Engine::Step (phase 7, by the AnimationSystem), where the clips'
// tracks write the local pose and active flag of nodes found by path below this node
// and the clips' events call AnimationEventReceiver components on this node. Only
// animators that are enabled on a node active in the hierarchy advance.
//
// Time and poses:
// - Playing a state at normalised time t puts it at clip time t × length (looping
//   clips wrap t > 1; non-looping clips clamp to [0, 1]). Whatever enters a state
//   (Play, CrossFade, the default state, but not a follow-on) is shown at exactly the
//   time it entered at by the next sample and advances only from the frame after. So a
//   state played at a normalised time each frame before the animation phase shows
//   exactly that pose after the phase (give it speed 0 if it must also stand still in
//   frames where the game does not play it).
// - Events fire once as playback passes them: on each advance from clip time a to b,
//   the events with a <= time < b; when playback reaches the end, those up to and
//   including the length. A looping clip fires its events again every loop (at most
//   1000 loops are played out per frame; more are skipped without events). Play at a
//   normalised time does not fire the events before that time; one at exactly that
//   time fires as playback leaves it. A frame without time (deltaTime 0, speed 0)
//   fires nothing.
// - A non-looping clip that reaches its end fires its events up to the end. Without a
//   follow-on state it then holds its last pose (its normalised time stays 1, and no
//   event fires again). With one, the follow-on state is entered at once in the same
//   frame, the rest of the frame's time is played in it (its events in that span fire)
//   and the frame shows its pose. A cycle of empty states stops, per frame, after as many
//   hops as the controller has states.
// - CrossFade blends from the current state (which keeps playing) to the new one (which
//   starts at 0) over normalisedDuration × the current state's clip length, in seconds
//   of animator time; the weight of the new state is the time faded so far over the
//   length, linear. Both states advance and fire events while fading; neither moves on
//   to a follow-on state until the fade is over. For each property the new state
//   animates: the blend of the two states' values (vectors linearly, rotations by slerp,
//   the active flag switching at weight 0.5), or, when the old state does not animate
//   it, of the value the node had when the fade began. Properties only the old state
//   animates follow it until the fade ends. A cross-fade started during another blends
//   from the pose the nodes held when it was called.
// - Layers are sampled in order; a later layer's values stand where two layers animate
//   the same property.
// - A property is written only when its value changed, so untouched nodes keep their
//   LocalVersion. A path that finds no node is skipped (looked up again each frame,
//   reported once in the log); a target that is destroyed is skipped likewise.
//
// Active flags are set once this animator's whole pose of the frame is written, and
// before its events fire, so the hooks that showing or hiding runs see the new pose.
class Animator final : public Component {
public:
    // Builds the animator's tables from the controller and enters each layer's default
    // state at time 0. None stops the animator (it keeps the pose it has). Problems the
    // controller and its clips recorded, and follow-on states their layer does not have,
    // are written to the engine's log. Called from inside the animator's own animation
    // events or hooks, it takes effect at the end of that sample.
    void SetController(AnimatorControllerPtr controller);
    const AnimatorControllerPtr& Controller() const { return controller_; }

    // Plays a state on whichever layer holds it. Without a time: if the state is
    // already playing (and not at the end of a non-looping clip), it goes on from where
    // it is, and a fade into it is completed at once; otherwise it starts at 0. With a
    // normalised time (not finite counts as 0): the state is put at that time, also when
    // it is already playing. layer -1 finds the first layer that holds the state; a
    // layer index looks there only. Returns false, and logs the name once, when there is
    // no such state; nothing changes then.
    bool Play(std::string_view stateName);
    bool Play(std::string_view stateName, float normalizedTime, int layer = -1);
    // Fades to a state over normalizedTransitionDuration × the current state's clip
    // length (see above). Fading to the state that is already playing (or already being
    // faded to) changes nothing; a length of 0 (or not finite, or a current state of
    // length 0) plays the state at once from 0. Returns false as Play does.
    bool CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer = -1);

    bool HasState(std::string_view stateName, int layer = -1) const;
    int LayerCount() const { return static_cast<int>(layers_.size()); }
    // The state the layer plays, or fades to; "" without a controller, for an unknown
    // layer or a layer without states.
    std::string_view CurrentStateName(int layer = 0) const;
    // Normalised time of that state: clip time / length, plus the loops completed for a
    // looping clip; 0 to 1 for a non-looping one (1 once it has reached its end; a clip of
    // length 0 reads 0 until its first advance, then 1).
    float NormalizedTime(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;

    // Every clip of the controller, in the order of its states, each clip once.
    const std::vector<AnimationClipPtr>& Clips() const { return clips_; }

    // Multiplies the time every state and fade advances by; starts at 1. A negative or
    // non-finite speed is refused (logged) and the speed stays as it was.
    float Speed() const { return speed_; }
    void SetSpeed(float speed);

    // Forgets every resolved target so that paths are looked up again at the next
    // sample (after nodes were renamed or moved in the hierarchy).
    void Rebind();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;

    struct StateRuntime {
        std::string name;
        AnimationClipPtr clip;  // may be none
        int clipIndex = -1;     // into clips_ and bindings_, -1 without a clip
        float speed = 1.0f;
        int next = -1;  // follow-on state, -1 none
        int layer = 0;
        float Length() const { return clip ? clip->Length() : 0.0f; }
        bool Looping() const { return clip && clip->Looping(); }
    };
    struct Playhead {
        int state = -1;
        float clipTime = 0.0f;    // seconds into the clip, 0 to its length
        std::uint32_t loops = 0;  // completed loops of a looping clip
        bool ended = false;       // a non-looping clip has reached its end
        bool hold = false;        // show clipTime at the next sample without advancing
    };
    struct LayerRuntime {
        Playhead current;  // the state shown, or faded to
        Playhead from;     // the state faded from, while fading with fromLive
        bool fading = false;
        bool fromLive = false;  // false: fading from the pose captured in fadeBase_
        bool fadeHold = false;  // the fade began this frame: no fade time yet
        float fadeElapsed = 0.0f;
        float fadeDuration = 0.0f;
    };
    struct Channel {
        std::string path;
        AnimatedProperty property = AnimatedProperty::LocalPosition;
        Ref<Transform> target;
        bool reported = false;  // a failed look-up was logged
    };
    struct ClipBinding {
        std::vector<int> channelOfTrack;  // per track of the clip
        std::vector<int> trackOfChannel;  // per channel, -1 when the clip does not animate it
    };
    struct FiredEvent {
        AnimationClipPtr clip;  // keeps the name alive while handlers run
        std::size_t index = 0;
    };

    // One frame of the animation phase: advance by dtSeconds of game time, write the
    // pose, set active flags, fire events.
    void Tick(float dtSeconds);
    void ApplyController(AnimatorControllerPtr controller);
    int FindStateIndex(std::string_view stateName, int layer) const;
    int ResolveState(std::string_view stateName, int layer);
    void Enter(Playhead& playhead, int state, bool hold) const;
    void Advance(Playhead& playhead, float dtSeconds, bool followOn);
    void CollectEvents(const StateRuntime& state, float from, float to, bool includeEnd);
    void SampleLayer(LayerRuntime& layer, std::size_t layerIndex);
    void CaptureFadeBase(std::size_t layerIndex);
    Transform* Target(Channel& channel);
    AnimatedValue ReadChannel(const Channel& channel, Transform& target) const;
    void WriteChannel(int channel, AnimatedValue value);
    void ApplyActiveChanges();
    void DispatchEvents();
    std::string Describe() const;

    AnimatorControllerPtr controller_;
    std::vector<StateRuntime> states_;
    std::vector<LayerRuntime> layers_;
    std::vector<AnimationClipPtr> clips_;
    std::vector<ClipBinding> bindings_;  // per clip
    std::vector<Channel> channels_;
    std::vector<AnimatedValue> fadeBase_;  // layers × channels
    std::vector<FiredEvent> firedEvents_;
    std::vector<std::int8_t> pendingActive_;   // per channel: -1 none, else the flag to set
    std::vector<int> activeChannels_;          // channels with a pending flag, in write order
    std::vector<std::string> reportedStates_;  // unknown state names already logged
    float speed_ = 1.0f;
    bool ticking_ = false;
    std::optional<AnimatorControllerPtr> deferredController_;
};

}  // namespace engine
