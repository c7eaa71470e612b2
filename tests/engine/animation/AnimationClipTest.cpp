/*
 * Checks how an animation clip stores, corrects and samples its tracks and events. Keys go in as
 * whole tracks, come back through Tracks(), and are sampled with Evaluate(), whose result is read
 * as the kind of value that track holds. Bad content does not stop a clip from being built: it is
 * adjusted or dropped, and Problems() tells what was wrong. The last tests fix the order and
 * lookup of events and the hash that identifies a clip.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/animation/AnimationClip.h"

namespace engine {
namespace {

// Looks for a fragment, so a test pins only the part of a message it cares about. A clip without
// problems gives false.
bool AnyProblemMentions(const AnimationClip& clip, std::string_view fragment) {
    for (const std::string& p : clip.Problems()) {
        if (p.find(fragment) != std::string::npos) return true;
    }
    return false;
}

TEST(AnimationTrack, VectorKeysInterpolateLinearlyAndHoldOutsideTheirSpan) {
    AnimationClip clip("Move", 2.0f);
    // Given out of order: the clip sorts them.
    clip.AddPositionTrack("", {{2.0f, {4, 0, -2}}, {0.0f, {0, 0, 0}}, {1.0f, {2, 8, -1}}});
    const AnimationTrack& track = clip.Tracks().at(0);
    struct Case {
        float time;
        Vec3 expected;
    };
    // Time 0.25 is a quarter of the way from (0, 0, 0) to (2, 8, -1), which gives (0.5, 2, -0.25).
    // Times -1 and 9 lie outside the keys and get the first and last value.
    const Case cases[] = {
        {-1.0f, {0, 0, 0}},    {0.0f, {0, 0, 0}},  {0.25f, {0.5f, 2, -0.25f}},
        {0.5f, {1, 4, -0.5f}}, {1.0f, {2, 8, -1}}, {1.5f, {3, 4, -1.5f}},
        {2.0f, {4, 0, -2}},    {9.0f, {4, 0, -2}},
    };
    for (const Case& c : cases) {
        const Vec3 v = track.Evaluate(c.time).AsVec3();
        EXPECT_FLOAT_EQ(v.x, c.expected.x) << c.time;
        EXPECT_FLOAT_EQ(v.y, c.expected.y) << c.time;
        EXPECT_FLOAT_EQ(v.z, c.expected.z) << c.time;
    }
}

TEST(AnimationTrack, RotationKeysSlerpAndActiveKeysStep) {
    AnimationClip clip("Turn", 1.0f);
    clip.AddRotationTrack("", {{0.0f, EulerToQuat({0, 0, 0})}, {1.0f, EulerToQuat({0, 90, 0})}});
    clip.AddActiveTrack("Flag", {{0.0f, true}, {0.5f, false}, {1.0f, true}});
    const Quat half = clip.Tracks()[0].Evaluate(0.5f).AsQuat();
    EXPECT_NEAR(Angle(half, EulerToQuat({0, 45, 0})), 0.0f, 1e-3f);
    // The quarter point is what tells a slerp from a normalised linear blend: the blend also gives
    // 45 degrees at the middle, but only about 21.6 here instead of 22.5.
    EXPECT_NEAR(Angle(clip.Tracks()[0].Evaluate(0.25f).AsQuat(), EulerToQuat({0, 22.5f, 0})), 0.0f,
                1e-3f);

    // A flag is never blended: each key's value holds from its own time, inclusive, until the next
    // key.
    const AnimationTrack& flag = clip.Tracks()[1];
    EXPECT_TRUE(flag.Evaluate(0.49f).AsActive());
    EXPECT_FALSE(flag.Evaluate(0.5f).AsActive());
    EXPECT_FALSE(flag.Evaluate(0.99f).AsActive());
    EXPECT_TRUE(flag.Evaluate(1.0f).AsActive());
}

TEST(AnimationTrack, OfKeysSharingATimeTheLastAddedHoldsFromThen) {
    AnimationClip clip("Snap", 1.0f);
    clip.AddPositionTrack(
        "", {{0.0f, {0, 0, 0}}, {0.5f, {1, 0, 0}}, {0.5f, {5, 0, 0}}, {1.0f, {6, 0, 0}}});
    const AnimationTrack& track = clip.Tracks()[0];
    // Just before 0.5 the track still heads for the first of the two keys, at 1. From 0.5 on it
    // starts at 5, so 0.75 is halfway from 5 to 6.
    EXPECT_NEAR(track.Evaluate(0.4999f).AsVec3().x, 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(track.Evaluate(0.5f).AsVec3().x, 5.0f);
    EXPECT_FLOAT_EQ(track.Evaluate(0.75f).AsVec3().x, 5.5f);
}

TEST(AnimationClip, BadContentIsCorrectedAndReported) {
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // The negative length becomes 0, which in turn switches the requested looping off, so two
    // problems are reported.
    AnimationClip negative("Broken", -2.0f, true);
    EXPECT_EQ(negative.Length(), 0.0f);
    EXPECT_FALSE(negative.Looping());  // a single pose never loops
    EXPECT_TRUE(AnyProblemMentions(negative, "clip 'Broken' has a length of -2"));
    EXPECT_TRUE(AnyProblemMentions(negative, "loops but has no length"));

    AnimationClip clip("Swing", 1.0f);
    // One key has a time that is not a number and one a value that is not; both are dropped and
    // only the key at 0 stays.
    clip.AddPositionTrack("Arm", {{nan, {1, 1, 1}}, {0.0f, {0, 0, 0}}, {0.5f, {nan, 0, 0}}});
    ASSERT_EQ(clip.Tracks().size(), 1u);
    EXPECT_EQ(clip.Tracks()[0].KeyCount(), 1u);
    EXPECT_TRUE(AnyProblemMentions(clip, "local position track of 'Arm': 2 key(s)"));

    // A quaternion of all zeros has no direction to normalise. It was the only key, so no track is
    // added and the count stays at 1.
    clip.AddRotationTrack("Arm", {{0.0f, Quat(0, 0, 0, 0)}});
    EXPECT_EQ(clip.Tracks().size(), 1u);
    EXPECT_TRUE(AnyProblemMentions(clip, "local rotation track of 'Arm' has no usable keys"));

    // Rotation keys are normalised.
    clip.AddRotationTrack("Hand", {{0.0f, Quat(2, 0, 0, 0)}});
    EXPECT_FLOAT_EQ(clip.Tracks().back().Evaluate(0.0f).AsQuat().w, 1.0f);

    clip.AddScaleTrack("Hand", {{0.0f, {1, 1, 1}}});
    clip.AddScaleTrack("Hand", {{0.0f, {2, 2, 2}}});
    // Arm's position, Hand's rotation and one scale track for Hand: the second scale track
    // replaced the first, hence the value 2 below.
    EXPECT_EQ(clip.Tracks().size(), 3u);
    EXPECT_FLOAT_EQ(clip.Tracks().back().Evaluate(0.0f).AsVec3().x, 2.0f);
    EXPECT_TRUE(AnyProblemMentions(clip, "local scale track of 'Hand' is given twice"));

    // Times outside the clip are moved to its nearest end, 3 to 1 and -1 to 0. The events with no
    // valid time or no name are dropped, which leaves two of four.
    clip.AddEvent(3.0f, "Late").AddEvent(-1.0f, "Early").AddEvent(nan, "Never").AddEvent(0.5f, "");
    ASSERT_EQ(clip.Events().size(), 2u);
    EXPECT_EQ(clip.Events()[0].name, "Early");
    EXPECT_EQ(clip.Events()[0].time, 0.0f);
    EXPECT_EQ(clip.Events()[1].name, "Late");
    EXPECT_EQ(clip.Events()[1].time, 1.0f);
    EXPECT_TRUE(AnyProblemMentions(clip, "event 'Late' at 3 s, outside the clip's 0 to 1 s"));
    EXPECT_TRUE(AnyProblemMentions(clip, "event 'Never' at a time that is not a number"));
    EXPECT_TRUE(AnyProblemMentions(clip, "an event without a name"));
}

TEST(AnimationClip, EventsAreKeptInTimeOrderAndFoundByTime) {
    AnimationClip clip("Strike", 1.0f);
    clip.AddEvent(0.6f, "b").AddEvent(0.2f, "a").AddEvent(0.6f, "c");
    ASSERT_EQ(clip.Events().size(), 3u);
    EXPECT_EQ(clip.Events()[0].name, "a");
    EXPECT_EQ(clip.Events()[1].name, "b");
    EXPECT_EQ(clip.Events()[2].name, "c");  // equal times keep the order added
    // The result is an index into Events(). An event exactly at the time asked for counts, 0.21
    // finds the first of the two at 0.6, and 3, the number of events, means that none is left.
    EXPECT_EQ(clip.FirstEventAtOrAfter(0.0f), 0u);
    EXPECT_EQ(clip.FirstEventAtOrAfter(0.2f), 0u);
    EXPECT_EQ(clip.FirstEventAtOrAfter(0.21f), 1u);
    EXPECT_EQ(clip.FirstEventAtOrAfter(0.7f), 3u);
}

TEST(AnimationClip, IdentityHashIsFixedByNameLengthAndSerial) {
    // The same on every run and platform: these values are part of saved content.
    EXPECT_EQ(AnimationClip("ThrowMagnet", 1.5f).Hash(), -433390540);
    // Name and length are those of the line above, so the serial accounts for the different value.
    EXPECT_EQ(AnimationClip("ThrowMagnet", 1.5f, false, 1).Hash(), 911686469);
    EXPECT_EQ(AnimationClip("Idle1", 2.0f, true).Hash(), -1166556890);

    // Two clip objects made alike share it; any of the three inputs tells clips apart.
    const AnimationClip a("Idle1", 2.0f);
    EXPECT_EQ(a.Hash(), AnimationClip("Idle1", 2.0f).Hash());
    EXPECT_NE(a.Hash(), AnimationClip("Idle2", 2.0f).Hash());
    EXPECT_NE(a.Hash(), AnimationClip("Idle1", 2.5f).Hash());
    EXPECT_NE(a.Hash(), AnimationClip("Idle1", 2.0f, false, 7).Hash());
}

}  // namespace
}  // namespace engine
