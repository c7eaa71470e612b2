/*
 * Checks the Extensions helpers against an engine::Engine that the tests step by hand, one
 * sixtieth of a second at a time. A test typically sets a state through the engine's own setters,
 * calls a helper on a node, component, image or reference, and reads the outcome back through the
 * engine's getters. Where a helper takes a duration, the tests look once right after the call,
 * when nothing may have moved yet, and again after enough steps for the tween to end.
 * Extensions::seed and Extensions::lastValue outlive a single test, so the tests that write them
 * hold a SavedStatics, which puts the old values back.
 */
#include "game/util/Extensions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Transform.h"
#include "engine/services/Haptics.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {
namespace {

using engine::Vec2;
using engine::Vec3;

// Durations in the tests are counted in these steps: 30 make half a second, 60 a second.
constexpr float kFrame = 1.0f / 60.0f;

// Keeps Extensions' two program-wide values as they were before the test.
class SavedStatics {
public:
    // Reads both values at construction, so an instance has to exist before the test assigns
    // either of them.
    SavedStatics() : seed_(Extensions::seed), lastValue_(Extensions::lastValue) {}
    // Runs when the test's scope or fixture ends, also after a failed ASSERT has returned early,
    // so later tests don't inherit a changed seed or throttle time.
    ~SavedStatics() {
        Extensions::seed = seed_;
        Extensions::lastValue = lastValue_;
    }
    // A copy would write the saved values back a second time, at a moment of its own.
    SavedStatics(const SavedStatics&) = delete;
    SavedStatics& operator=(const SavedStatics&) = delete;

private:
    std::int64_t seed_;
    float lastValue_;
};

// A tolerance of 0 demands exact equality, which suits values that must not have been touched. The
// default leaves room for rounding when a world position goes through the parent's rotation and
// back.
void ExpectVec3(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// An empty component that gives the tests something to pass to the overloads taking a component;
// the effects are then read from the node it sits on.
class Marker : public engine::Component {};

// Members are built in the order written: the engine first, then the parent, the node below it,
// and the marker on that node. The references point into the engine's scene, so the engine has to
// stay the first member.
struct ExtensionsTest : ::testing::Test {
    engine::Engine engine;
    engine::Node& parent = engine.GetScene().CreateNode("parent");
    engine::Node& node = engine.GetScene().CreateNode("node", &parent.GetTransform());
    Marker& marker = node.AddComponent<Marker>();

    // Moves and turns the parent so that local and world values of the node differ. With a parent
    // at the origin, a helper that mixed up the two spaces would still pass.
    ExtensionsTest() {
        parent.GetTransform().SetPosition({10, 20, 30});
        parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
    }
    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) engine.Step(kFrame);
    }
};

TEST_F(ExtensionsTest, VisibilityOnNodesAndComponentsReturnsTheTarget) {
    engine::Node& child = engine.GetScene().CreateNode("child", &node.GetTransform());
    // Switched off beforehand, so a Show that also reached down to children would be noticed.
    child.SetActive(false);

    EXPECT_EQ(&Extensions::Hide(marker), &marker);
    EXPECT_FALSE(node.ActiveSelf());
    EXPECT_FALSE(child.ActiveSelf());  // children are not touched separately
    EXPECT_EQ(&Extensions::Show(marker), &marker);
    EXPECT_TRUE(node.ActiveSelf());
    EXPECT_FALSE(child.ActiveSelf());
    EXPECT_EQ(&Extensions::Hide(node), &node);
    EXPECT_FALSE(node.ActiveSelf());
    EXPECT_EQ(&Extensions::Show(node), &node);
    EXPECT_TRUE(node.ActiveSelf());
}

TEST_F(ExtensionsTest, AbsentAxesKeepTheirCurrentValue) {
    engine::Transform& t = node.GetTransform();
    t.SetLocalPosition({1, 5, 3});
    EXPECT_EQ(&Extensions::SetLocalPosition(marker, std::nullopt, 2.0f, std::nullopt), &marker);
    ExpectVec3(t.LocalPosition(), {1, 2, 3});
    Extensions::SetLocalPosition(marker, Vec3(7, 8, 9));
    ExpectVec3(t.LocalPosition(), {7, 8, 9});

    // World forms keep absent axes at their world values, not their local ones.
    t.SetPosition({1, 2, 3});
    // Two plain numbers set x and y and leave z alone, here at 3. A Vec2 behaves differently and
    // sets z to 0.
    EXPECT_EQ(&Extensions::SetPosition(node, 4.0f, 5.0f), &node);
    ExpectVec3(t.Position(), {4, 5, 3});
    // By now the node stands at world (4, 5, 3), so replacing z alone gives (4, 5, -6).
    Extensions::SetPosition(marker, std::nullopt, std::nullopt, -6.0f);
    ExpectVec3(t.Position(), {4, 5, -6});
    Extensions::SetPosition(node, std::nullopt, 1.0f, std::nullopt);
    ExpectVec3(t.Position(), {4, 1, -6});
    Extensions::SetPosition(marker, Vec3(-1, -2, -3));
    ExpectVec3(t.Position(), {-1, -2, -3});
}

TEST_F(ExtensionsTest, TwoDimensionalVectorsMeanZZero) {
    engine::Transform& t = node.GetTransform();
    t.SetPosition({1, 2, 3});
    // The Vec2 is widened to (4, 5, 0), so the old z of 3 is lost, where SetPosition(node, 4.0f,
    // 5.0f) would have kept it.
    EXPECT_EQ(&Extensions::SetPosition(node, Vec2(4, 5)), &node);
    ExpectVec3(t.Position(), {4, 5, 0});
    t.SetPosition({1, 2, 3});
    Extensions::SetPosition(marker, Vec2(4, 5));
    ExpectVec3(t.Position(), {4, 5, 0});

    t.SetLocalScale({3, 3, 3});
    Extensions::Rescale(node, 1.0f, Vec2(2, 2));
    // One frame more than the 60 that make up the tween's second, so the scale has reached its end
    // value.
    Steps(61);
    ExpectVec3(t.LocalScale(), {2, 2, 0});
}

TEST_F(ExtensionsTest, ResetPositionGoesToTheWorldOrigin) {
    engine::Transform& t = node.GetTransform();
    // Puts the node away from the world origin first, so that the reset has something to do.
    t.SetLocalPosition({1, 1, 1});
    EXPECT_EQ(&Extensions::ResetPosition(node), &node);
    ExpectVec3(t.Position(), {0, 0, 0});
    // The local position is not zero afterwards: it is the world origin as seen from the parent,
    // which stands at (10, 20, 30).
    ExpectVec3(t.LocalPosition(), parent.GetTransform().InverseTransformPoint({0, 0, 0}));
    t.SetLocalPosition({1, 1, 1});
    Extensions::ResetPosition(marker);
    ExpectVec3(t.Position(), {0, 0, 0});
}

TEST_F(ExtensionsTest, RescaleTakesAbsentAxesFromTheHalfwayScaleOfAnEarlierTween) {
    engine::Transform& t = node.GetTransform();
    t.SetLocalScale({1, 1, 1});
    engine::tweens::Scale(t, Vec3(3, 3, 3), 1.0f).SetEase(engine::Ease::Linear);
    Steps(30);  // halfway: 2 on every axis
    // One frame changes the scale by 2/60, about 0.033, so the tolerance of 0.05 lets the tween be
    // one frame off the exact middle.
    ExpectVec3(t.LocalScale(), {2, 2, 2}, 0.05f);
    const Vec3 halfway = t.LocalScale();

    // The target is fixed at the call as (halfway.x, 5, halfway.z), about (2, 5, 2). The first
    // tween is still running towards 3, yet x and z must end near 2: absent axes take the scale of
    // the moment, not the goal of the other tween.
    EXPECT_EQ(&Extensions::Rescale(marker, 0.5f, std::nullopt, 5.0f, std::nullopt), &marker);
    // Returned at once: nothing written by the call itself.
    ExpectVec3(t.LocalScale(), halfway, 0.0f);
    Steps(120);  // both tweens are over; the later one wrote last
    ExpectVec3(t.LocalScale(), {halfway.x, 5, halfway.z});
}

TEST_F(ExtensionsTest, RescaleWithTimeZeroStillGoesThroughTheTweenEngine) {
    engine::Transform& t = node.GetTransform();
    t.SetLocalScale({1, 1, 1});
    // A time of 0 is no shortcut: the scale stays at 1 until the next step, and the transform
    // counts as tweening meanwhile. Callers that read the scale straight after the call still see
    // the old one.
    Extensions::Rescale(node, 0.0f, Vec3(4, 5, 6));
    ExpectVec3(t.LocalScale(), {1, 1, 1}, 0.0f);
    EXPECT_TRUE(engine.Tweens().IsTweening(t));
    Steps(1);
    ExpectVec3(t.LocalScale(), {4, 5, 6});

    Extensions::Rescale(marker, 0.0f, 2.0f, std::nullopt);  // two axes: z stays
    Steps(1);
    ExpectVec3(t.LocalScale(), {2, 5, 6});
    // Starts from the (2, 5, 6) the previous call left, so only z may change.
    Extensions::Rescale(node, 0.0f, std::nullopt, std::nullopt, 9.0f);
    Steps(1);
    ExpectVec3(t.LocalScale(), {2, 5, 9});
}

TEST_F(ExtensionsTest, RescaleRunsWithTheDefaultEase) {
    engine::Transform& t = node.GetTransform();
    t.SetLocalScale({0, 0, 0});
    Extensions::Rescale(node, 1.0f, Vec3(1, 1, 1));
    Steps(1 + 30);  // made before the first frame: 0.5 s of 1 s after its first update
    // By the usual formula OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, well apart from the 0.5 a
    // linear tween would show, so the check tells the two eases apart.
    const float expected = engine::Evaluate(engine::Ease::OutQuad, 0.5f);
    EXPECT_NEAR(t.LocalScale().x, expected, 1e-3f);
}

TEST_F(ExtensionsTest, EulerAnglesKeepAbsentAxes) {
    engine::Transform& t = node.GetTransform();
    t.SetLocalEulerAngles({10, 20, 30});
    // The two absent angles are read back from the transform, so (10, 20, 30) becomes (10, 45,
    // 30).
    EXPECT_EQ(&Extensions::SetLocalEulerAngles(marker, std::nullopt, 45.0f, std::nullopt), &marker);
    ExpectVec3(t.LocalEulerAngles(), {10, 45, 30}, 1e-3f);
    Extensions::SetLocalEulerAngles(node, 5.0f, std::nullopt, std::nullopt);
    ExpectVec3(t.LocalEulerAngles(), {5, 45, 30}, 1e-3f);

    // World: the parent turns 90 degrees about y.
    Extensions::SetEulerAngles(node, Vec3(0, 180, 0));
    ExpectVec3(t.EulerAngles(), {0, 180, 0}, 1e-3f);
    // World 180 less the parent's 90 leaves 90 about y locally.
    ExpectVec3(t.LocalEulerAngles(), {0, 90, 0}, 1e-3f);
    // The kept y has to be the world angle of 180. Taking the local 90 instead would give (30, 90,
    // 0).
    Extensions::SetEulerAngles(marker, 30.0f, std::nullopt, std::nullopt);
    ExpectVec3(t.EulerAngles(), {30, 180, 0}, 1e-3f);
}

TEST_F(ExtensionsTest, RotationsFromEulerAnglesAndQuaternions) {
    engine::Transform& t = node.GetTransform();
    // A Vec3 is read as Euler angles in degrees, while the quaternion overloads below take the
    // rotation as it is.
    Extensions::SetLocalRotation(node, Vec3(0, 30, 0));
    ExpectVec3(t.LocalEulerAngles(), {0, 30, 0}, 1e-3f);
    const engine::Quat q = engine::EulerToQuat({20, 0, 0});
    Extensions::SetRotation(marker, q);
    EXPECT_NEAR(engine::Angle(t.Rotation(), q), 0.0f, 1e-2f);
    // The same q now counts relative to the turned parent. The world form just above left a
    // different local rotation, so this check can't pass on what was there before.
    Extensions::SetLocalRotation(marker, q);
    EXPECT_NEAR(engine::Angle(t.LocalRotation(), q), 0.0f, 1e-2f);
    Extensions::SetRotation(node, Vec3(0, 0, 40));
    ExpectVec3(t.EulerAngles(), {0, 0, 40}, 1e-3f);
}

TEST_F(ExtensionsTest, QuaternionPartsAreReplacedAndTheResultIsAUnitRotation) {
    engine::Transform& t = node.GetTransform();
    t.SetLocalRotation(engine::kIdentityQuat);
    // (x 0.5, y 0, z 0, w 1) read as a rotation: about x by 2 * atan(0.5).
    Extensions::SetLocalRotation(marker, 0.5f, std::nullopt, std::nullopt);
    const engine::Quat result = t.LocalRotation();
    // With x replaced, the four parts have length sqrt(0.25 + 1), about 1.118, so a unit result
    // shows that they were normalised.
    EXPECT_NEAR(glm::length(result), 1.0f, 1e-5f);
    // The tangent of half the angle is x / w = 0.5, which makes the whole angle about 53.13
    // degrees.
    const engine::Quat expected =
        engine::AngleAxis(2.0f * glm::degrees(std::atan(0.5f)), {1, 0, 0});
    EXPECT_NEAR(engine::Angle(result, expected), 0.0f, 1e-2f);

    // World form: w and the absent parts come from the world rotation (90 about y).
    Extensions::SetRotation(node, std::nullopt, std::nullopt, 0.0f);
    EXPECT_NEAR(glm::length(t.Rotation()), 1.0f, 1e-5f);
}

TEST(ExtensionsImage, FillClampsItsTargetAndSwitchesTheTypeFirst) {
    struct Case {
        float amount;
        float expected;
    };
    // Amounts above 1 and below 0 are to end at the nearest bound, and 0.25 passes unchanged. A
    // new engine per case keeps tweens and image state apart.
    for (const Case c : {Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.25f, 0.25f}}) {
        engine::Engine engine;
        engine::Node& canvas = engine.GetScene().CreateNode("canvas");
        canvas.AddComponent<engine::Canvas>();
        engine::Node& node = engine.GetScene().CreateNode("image", &canvas.GetTransform());
        node.AddComponent<engine::RectTransform>();
        auto& image = node.AddComponent<engine::Image>();
        // Method and origin are set to known values so the test can see that Fill changes the type
        // and leaves these two alone.
        image.SetFillMethod(engine::FillMethod::Vertical);
        image.SetFillOrigin(1);
        image.SetFillAmount(0.5f);
        ASSERT_EQ(image.Type(), engine::ImageType::Simple);

        // The type switches during the call, while the amount waits for the first step. From the
        // start, the image is therefore drawn as a filled one at its old amount of 0.5.
        EXPECT_EQ(&Extensions::Fill(image, c.amount, 1.0f), &image);
        EXPECT_EQ(image.Type(), engine::ImageType::Filled);
        EXPECT_EQ(image.GetFillMethod(), engine::FillMethod::Vertical);
        EXPECT_EQ(image.FillOrigin(), 1);
        EXPECT_FLOAT_EQ(image.FillAmount(), 0.5f);  // a tween: nothing yet
        for (int i = 0; i < 30; ++i) engine.Step(kFrame);
        // Midway the amount must already lie within 0 and 1, not just at the end. The bounds are
        // widened by 1e-6 because the comparisons are strict and exactly 0 or 1 is allowed.
        EXPECT_GT(image.FillAmount(), 0.0f - 1e-6f);
        EXPECT_LT(image.FillAmount(), 1.0f + 1e-6f);
        // Together with the 30 frames above this makes 70, past the 60 of the tween.
        for (int i = 0; i < 40; ++i) engine.Step(kFrame);
        EXPECT_FLOAT_EQ(image.FillAmount(), c.expected) << "amount " << c.amount;

        // Another type is set so that the switch to Filled shows again; without a duration, type
        // and amount are checked with no step in between.
        image.SetType(engine::ImageType::Sliced);
        EXPECT_EQ(&Extensions::Fill(image, c.amount), &image);
        EXPECT_EQ(image.Type(), engine::ImageType::Filled);
        EXPECT_FLOAT_EQ(image.FillAmount(), c.expected);
    }
}

TEST(ExtensionsImage, ColoursFromValuesAndFromHtmlText) {
    engine::Engine engine;
    engine::Node& canvas = engine.GetScene().CreateNode("canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::Node& node = engine.GetScene().CreateNode("image", &canvas.GetTransform());
    node.AddComponent<engine::RectTransform>();
    auto& image = node.AddComponent<engine::Image>();

    EXPECT_EQ(&Extensions::SetColor(image, engine::Color{0.1f, 0.2f, 0.3f, 0.4f}), &image);
    EXPECT_EQ(image.GetColor(), (engine::Color{0.1f, 0.2f, 0.3f, 0.4f}));
    // The last two digits are alpha: hexadecimal 80 is 128, so 128 / 255, about 0.502.
    Extensions::SetColor(image, "#FF000080");
    EXPECT_NEAR(image.GetColor().r, 1.0f, 1e-6f);
    EXPECT_NEAR(image.GetColor().a, 128.0f / 255.0f, 1e-6f);

    // Text that can't be read as a colour yields Clear rather than leaving the old colour;
    // "FF0000" fails for want of the leading hash sign.
    for (const char* text : {"not a colour", "", "#12", "FF0000"}) {
        // Back to white each round, or the Clear from the previous text would satisfy the check.
        image.SetColor(engine::Color::White());
        Extensions::SetColor(image, text);
        EXPECT_EQ(image.GetColor(), engine::Color::Clear()) << "'" << text << "'";
    }

    // Over time: nothing at the call, the colour at the end.
    image.SetColor(engine::Color::White());
    // Six digits carry no alpha, and the expected end colour has alpha 1. The 40 frames below
    // outlast the 30 of the half second.
    EXPECT_EQ(&Extensions::SetColor(image, "#00FF00", 0.5f), &image);
    EXPECT_EQ(image.GetColor(), engine::Color::White());
    for (int i = 0; i < 40; ++i) engine.Step(kFrame);
    EXPECT_EQ(image.GetColor(), (engine::Color{0, 1, 0, 1}));
    // Unreadable text behaves the same over time: the image fades to Clear instead of the call
    // being ignored.
    Extensions::SetColor(image, "nonsense", 0.5f);
    for (int i = 0; i < 40; ++i) engine.Step(kFrame);
    EXPECT_EQ(image.GetColor(), engine::Color::Clear());
    Extensions::SetColor(image, engine::Color::White(), 0.5f);
    for (int i = 0; i < 40; ++i) engine.Step(kFrame);
    EXPECT_EQ(image.GetColor(), engine::Color::White());
}

// The saved values come first among the members, so they are read before the constructor body
// resets lastValue and are put back last, after the engine is gone.
struct ExtensionsFeedback : ::testing::Test {
    SavedStatics saved;
    engine::Engine engine;
    Marker& marker = engine.GetScene().CreateNode("stage").AddComponent<Marker>();

    ExtensionsFeedback() {
        // The engine takes ownership of the recorder, which is given a pointer to the time of that
        // same engine.
        engine.SetHaptics(std::make_unique<engine::RecordingHaptics>(&engine.GetTime()));
        // A new engine's game time starts at 0, so a lastValue left over from an earlier test
        // would hold back the first pulses.
        Extensions::lastValue = 0.0f;
    }
    engine::RecordingHaptics& Haptics() {
        // The cast to a reference throws std::bad_cast if the engine holds another kind of
        // haptics, so a wrong setup can't go unnoticed.
        return dynamic_cast<engine::RecordingHaptics&>(engine.Haptics());
    }
    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) engine.Step(kFrame);
    }
};

TEST_F(ExtensionsFeedback, ProcessBuzzPulsesAtMostOncePerInterval) {
    Extensions::ProcessBuzz(marker);  // game time 0 is not below lastValue 0: fires
    Extensions::ProcessBuzz(marker);  // same frame: dropped
    EXPECT_EQ(Haptics().Count(engine::HapticPulse::Light), 1);
    EXPECT_FLOAT_EQ(Extensions::lastValue, 0.15f);

    Steps(6);  // 0.1 s later
    // The engine overload goes through the same gate as the component one: 0.1 is below 0.15, so
    // the request is dropped.
    Extensions::ProcessBuzz(engine);
    EXPECT_EQ(Haptics().Count(engine::HapticPulse::Light), 1);
    EXPECT_FLOAT_EQ(Extensions::lastValue, 0.15f);  // a dropped request changes nothing

    Steps(3);  // 0.15 s: at lastValue, not below it
    // Guards the test's own premise: nine added steps of 1/60 must not round to just below 0.15,
    // or the next request would be dropped for the wrong reason.
    ASSERT_GE(static_cast<float>(engine.GetTime().time), Extensions::lastValue);
    Extensions::ProcessBuzz(marker);
    EXPECT_EQ(Haptics().Count(engine::HapticPulse::Light), 2);
    EXPECT_NEAR(Extensions::lastValue, static_cast<float>(engine.GetTime().time) + 0.15f, 1e-6f);
}

TEST_F(ExtensionsFeedback, ProcessBuzzIsShapedByTheOneSharedLastValue) {
    Marker& other = engine.GetScene().CreateNode("other").AddComponent<Marker>();
    // Moves game time to 1/60, so the loop's first pass is the frame 1 counted below.
    Steps(1);
    int fired = 0;
    for (int frame = 0; frame < 60; ++frame) {  // two callers every frame for one second
        Extensions::ProcessBuzz(marker);
        // The marker asks first and, when it fires, pushes lastValue 0.15 s ahead, so this second
        // request in the same frame is dropped. The limit belongs to the program, not to the
        // caller.
        Extensions::ProcessBuzz(other);
        Steps(1);
    }
    fired = Haptics().Count(engine::HapticPulse::Light);
    // The next pulse would fall on frame 64, after the loop's 60 frames.
    EXPECT_EQ(fired, 7);  // 0.15 s is 9 frames: frames 1, 10, 19, 28, 37, 46 and 55

    // Game time is only about one second here, so a pulse would have to wait until it reached
    // 1000.
    Extensions::lastValue = 1000.0f;  // a value carried over from a longer earlier session
    Extensions::ProcessBuzz(marker);
    EXPECT_EQ(Haptics().Count(engine::HapticPulse::Light), fired);
}

TEST_F(ExtensionsFeedback, DirectPulsesAreNeverThrottled) {
    // This value would make ProcessBuzz drop its requests. The direct calls neither look at it nor
    // move it, so two pulses of each strength get through.
    Extensions::lastValue = 1000.0f;
    Extensions::BuzzMedium(marker);
    Extensions::BuzzMedium(engine);
    Extensions::BuzzHeavy(marker);
    Extensions::BuzzHeavy(engine);
    Extensions::BuzzLight(marker);
    Extensions::BuzzLight(engine);
    EXPECT_EQ(Haptics().Count(engine::HapticPulse::Medium), 2);
    EXPECT_EQ(Haptics().Count(engine::HapticPulse::Heavy), 2);
    EXPECT_EQ(Haptics().Count(engine::HapticPulse::Light), 2);
    EXPECT_FLOAT_EQ(Extensions::lastValue, 1000.0f);
}

TEST_F(ExtensionsFeedback, ParticleOperationsSkipMissingEffects) {
    engine::Node& node = engine.GetScene().CreateNode("sparks");
    engine::ParticleSettings settings;
    // Looping keeps the effect from ending on its own, and with playOnAwake off, it is SafePlay
    // that starts it.
    settings.main.looping = true;
    settings.main.playOnAwake = false;
    auto& effect = node.AddComponent<engine::ParticleSystem>(settings);
    engine::Node& childNode = engine.GetScene().CreateNode("child", &node.GetTransform());
    auto& child = childNode.AddComponent<engine::ParticleSystem>(settings);
    // The reference notices when its target is destroyed and then tests false, which the end of
    // this test relies on.
    const engine::Ref<engine::ParticleSystem> ref(effect);
    ASSERT_FALSE(effect.IsPlaying());

    Extensions::SafePlay(ref);
    EXPECT_TRUE(effect.IsPlaying());
    EXPECT_TRUE(child.IsPlaying());
    Steps(30);
    const std::size_t live = effect.ParticleCount();
    ASSERT_GT(live, 0u);
    Extensions::SafeStop(ref);
    EXPECT_FALSE(effect.IsPlaying());
    EXPECT_FALSE(child.IsPlaying());
    // Compared with no step in between, so no particle can have died of age.
    EXPECT_EQ(effect.ParticleCount(), live);  // particles already out live on

    Extensions::SafePlay(ref);
    Steps(5);
    // Unlike SafeStop, this also removes the particles already out, in the child effect as well.
    Extensions::SafeStopClean(ref);
    EXPECT_FALSE(effect.IsPlaying());
    EXPECT_EQ(effect.ParticleCount(), 0u);
    EXPECT_EQ(child.ParticleCount(), 0u);

    // The test steps once after Destroy before it expects the reference to be empty.
    node.Destroy();
    Steps(1);
    ASSERT_FALSE(ref);
    // Nothing is asserted about these six calls: they pass by returning, for a reference whose
    // target is gone as well as for a null one.
    Extensions::SafePlay(ref);
    Extensions::SafeStop(ref);
    Extensions::SafeStopClean(ref);
    Extensions::SafePlay(nullptr);
    Extensions::SafeStop(nullptr);
    Extensions::SafeStopClean(nullptr);
}

TEST_F(ExtensionsFeedback, DurationLooksClipsUpByNameAndById) {
    auto walk = std::make_shared<engine::AnimationClip>("Walk", 1.5f, true);
    auto first = std::make_shared<engine::AnimationClip>("Nod", 0.8f);
    // Shares its name with the clip before it, so a lookup by name stops at 0.8, and the 2.0 is
    // reached through the hash.
    auto second = std::make_shared<engine::AnimationClip>("Nod", 2.0f, false, 1);
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddState("Walk", walk);
    controller->AddState("NodA", first);
    controller->AddState("NodB", second);
    auto& animator = engine.GetScene().CreateNode("character").AddComponent<engine::Animator>();
    animator.SetController(controller);
    const engine::Ref<engine::Animator> ref(animator);

    EXPECT_FLOAT_EQ(Extensions::Duration(ref, "Walk"), 1.5f);
    EXPECT_FLOAT_EQ(Extensions::Duration(ref, "Nod"), 0.8f);  // the first of two
    EXPECT_FLOAT_EQ(Extensions::Duration(ref, std::string("Nod")), 0.8f);
    EXPECT_FLOAT_EQ(Extensions::Duration(ref, "nod"), 0.25f);  // case counts
    EXPECT_FLOAT_EQ(Extensions::Duration(ref, ""), 0.25f);
    // The cast makes this a null text pointer, which gives the same 0.25 as a name that isn't
    // found.
    EXPECT_FLOAT_EQ(Extensions::Duration(ref, static_cast<const char*>(nullptr)), 0.25f);
    EXPECT_FLOAT_EQ(Extensions::Duration(ref, "Missing"), 0.25f);

    EXPECT_FLOAT_EQ(Extensions::Duration(ref, second->Hash()), 2.0f);
    EXPECT_FLOAT_EQ(Extensions::Duration(ref, walk->Hash()), 1.5f);
    // Combining three different hashes by exclusive or gives an id that matches none of them: it
    // could equal one only if the other two were the same.
    EXPECT_FLOAT_EQ(Extensions::Duration(ref, walk->Hash() ^ first->Hash() ^ second->Hash()),
                    0.25f);

    const engine::Ref<engine::Animator> none;
    EXPECT_FLOAT_EQ(Extensions::Duration(none, "Walk"), 0.25f);
    EXPECT_FLOAT_EQ(Extensions::Duration(none, walk->Hash()), 0.25f);
    // The clips are shared pointers held by the test, so walk->Hash() stays valid after the
    // animator is destroyed.
    animator.GetNode().Destroy();
    Steps(1);
    EXPECT_FLOAT_EQ(Extensions::Duration(ref, "Walk"), 0.25f);
    EXPECT_FLOAT_EQ(Extensions::Duration(ref, walk->Hash()), 0.25f);
}

TEST(ExtensionsNumbers, GaussianRandomFollowsItsKnownSequence) {
    SavedStatics saved;
    // The draws follow from the seed alone, so a fixed start gives fixed numbers. A change to the
    // generator's steps or their order shows up here.
    Extensions::seed = 61829450;
    EXPECT_NEAR(Extensions::GaussianRandom(1), -0.98282456f, 1e-7f);
    EXPECT_NEAR(Extensions::GaussianRandom(1), -0.11059279f, 1e-7f);
    EXPECT_NEAR(Extensions::GaussianRandom(1), -0.81382143f, 1e-7f);
    EXPECT_EQ(Extensions::seed, -43482295793602550);

    Extensions::seed = 61829450;
    // The argument is the number of draws added up: -0.98282456 - 0.11059279 - 0.81382143 is about
    // -1.9072388, the sum of the three single draws above.
    EXPECT_NEAR(Extensions::GaussianRandom(3), -1.9072388f, 1e-6f);

    const std::int64_t before = Extensions::seed;
    // A count of zero or less draws nothing, so the result is 0 and the seed does not advance.
    EXPECT_EQ(Extensions::GaussianRandom(0), 0.0f);
    EXPECT_EQ(Extensions::GaussianRandom(-3), 0.0f);
    EXPECT_EQ(Extensions::seed, before);
}

TEST(ExtensionsNumbers, GaussianRandomStaysInRangeAndKeepsTheLowBitsOfItsSeed) {
    SavedStatics saved;
    Extensions::seed = 61829450;
    for (int i = 0; i < 200; ++i) {
        const float value = Extensions::GaussianRandom(4);
        // Four draws between -1 and 1 can't add up to more than 4 in size.
        ASSERT_GE(value, -4.0f);
        ASSERT_LE(value, 4.0f);
        // 61829450 leaves 10 when divided by 32, which is 01010 in binary, and these five bits
        // must read the same after each call.
        ASSERT_EQ(Extensions::seed & 0x1F, 0b01010) << "after call " << i;
    }
}

// Left shifts only: the step is the identity plus a nilpotent map over the bits, so
// every seed comes back after 16 steps and the draws repeat with that period.
TEST(ExtensionsNumbers, GaussianRandomRepeatsEverySixteenDraws) {
    SavedStatics saved;
    Extensions::seed = 61829450;
    std::vector<float> draws;
    for (int i = 0; i < 16; ++i) draws.push_back(Extensions::GaussianRandom(1));
    EXPECT_EQ(Extensions::seed, 61829450);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Extensions::GaussianRandom(1), draws[i]) << i;
}

TEST(ExtensionsNumbers, ClampsTestTheLowerBoundFirst) {
    struct Case {
        Vec3 value;
        // Applies to x in ClampXY but to z in ClampYZ, as (lower, upper).
        Vec2 horizontal;
        // Applies to y in both functions.
        Vec2 vertical;
        Vec3 xy;
        Vec3 yz;
    };
    const Case cases[] = {
        {{5, 5, 5}, {0, 1}, {2, 3}, {1, 3, 5}, {5, 3, 1}},
        {{-5, -5, -5}, {0, 1}, {2, 3}, {0, 2, -5}, {-5, 2, 0}},
        {{0.5f, 2.5f, 0.5f}, {0, 1}, {2, 3}, {0.5f, 2.5f, 0.5f}, {0.5f, 2.5f, 0.5f}},
        // Lower above upper: below lower gives lower, anything else the upper bound.
        {{0, 0, 0}, {3, 1}, {3, 1}, {3, 3, 0}, {0, 3, 3}},
        {{5, 5, 5}, {3, 1}, {3, 1}, {1, 1, 5}, {5, 1, 1}},
    };
    for (const Case& c : cases) {
        // Compared exactly, since a clamp hands back either the value itself or one of its bounds.
        // The axis a function doesn't name, z here and x in the next call, must come through
        // unchanged.
        ExpectVec3(Extensions::ClampXY(c.value, c.horizontal, c.vertical), c.xy, 0.0f);
        ExpectVec3(Extensions::ClampYZ(c.value, c.horizontal, c.vertical), c.yz, 0.0f);
    }
}

}  // namespace
}  // namespace game
