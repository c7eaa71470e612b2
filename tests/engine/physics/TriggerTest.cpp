#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/PhysicsFixture.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

using namespace physics_test;
using Lines = std::vector<std::string>;

// A box trigger at the origin (no body) and a ball with a dynamic body, no gravity,
// starting at `ballX`; both nodes log their trigger hooks.
struct PassingBall {
    explicit PassingBall(Lines& lines, float ballX = -3.0f) {
        Node& gate = engine.GetScene().CreateNode("gate");
        trigger = &gate.AddComponent<BoxCollider>(Vec3(1.0f));
        trigger->SetTrigger(true);
        gate.AddComponent<TriggerLog>(lines);
        ball = &engine.GetScene().CreateNode("ball");
        ball->GetTransform().SetPosition({ballX, 0, 0});
        ballCollider = &ball->AddComponent<SphereCollider>(0.25f);
        body = &ball->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        ball->AddComponent<TriggerLog>(lines);
    }
    Engine engine;
    BoxCollider* trigger = nullptr;
    Node* ball = nullptr;
    SphereCollider* ballCollider = nullptr;
    Rigidbody* body = nullptr;
};

TEST(Triggers, ABodyPassingThroughATriggerEntersAndLeavesOnce) {
    Lines lines;
    PassingBall scene(lines);
    scene.body->SetVelocity({5, 0, 0});  // 0.1 m per step through a 1 m box
    int enterStep = -1;
    int exitStep = -1;
    for (int step = 1; step <= 60; ++step) {
        const std::size_t before = lines.size();
        scene.engine.Step(kStep);
        if (lines.size() > before && enterStep < 0) enterStep = step;
        if (lines.size() > 2 && exitStep < 0) exitStep = step;
    }
    ASSERT_EQ(lines,
              (Lines{"gate enter ball", "ball enter gate", "gate exit ball", "ball exit gate"}));
    // The ball's front (x + 0.25) reaches the box face (-0.5) once x >= -0.75: step 23
    // (x = -3 + 0.1 * 23 = -0.7). Its back leaves the far face once x - 0.25 > 0.5:
    // x = 0.8 at step 38.
    EXPECT_EQ(enterStep, 23);
    EXPECT_EQ(exitStep, 38);
    EXPECT_EQ(PhysicsWorld::Of(scene.engine).OverlapCount(), 0u);
}

// A trigger at the origin (a 0.2 m slab across the z axis, 4 m wide, or a ball 0.2 m
// across), and a piece 0.1 m across (a ball, a cube, or a cube mesh acting as its hull)
// with a dynamic body, no gravity, at (x, 0, z) moving along +z at `speed` and turning at
// `spin` degrees per second.
enum class Piece { Ball, Cube, Hull };
struct Slab {
    Slab(Lines& lines, Piece piece, float x, float z, float speed, float spin,
         bool ballTrigger = false) {
        Node& slab = engine.GetScene().CreateNode("slab");
        if (ballTrigger) {
            slab.AddComponent<SphereCollider>(0.1f).SetTrigger(true);
        } else {
            slab.AddComponent<BoxCollider>(Vec3(4, 4, 0.2f)).SetTrigger(true);
        }
        slab.AddComponent<TriggerLog>(lines);
        Node& ball = engine.GetScene().CreateNode("ball");
        ball.GetTransform().SetPosition({x, 0, z});
        switch (piece) {
            case Piece::Ball:
                ball.AddComponent<SphereCollider>(0.05f);
                break;
            case Piece::Cube:
                ball.AddComponent<BoxCollider>(Vec3(0.1f));
                break;
            case Piece::Hull:
                ball.AddComponent<MeshCollider>(MakeCube(0.1f));
                break;
        }
        Rigidbody& body = ball.AddComponent<Rigidbody>();
        body.SetUseGravity(false);
        body.SetVelocity({0, 0, speed});
        body.SetAngularVelocity({0, spin, 0});
        ball.AddComponent<TriggerLog>(lines);
    }
    Engine engine;
};

// A body that passes a trigger within one step is never inside it at the end of a step;
// it still hears one enter and then one leave, after the step that carried it through.
// One that ends the step inside hears the enter then, and the leave when it is out.
TEST(Triggers, FastBodiesDoNotTunnelThroughTriggers) {
    const Lines enter = {"slab enter ball", "ball enter slab"};
    const Lines leave = {"slab exit ball", "ball exit slab"};
    const Lines through = {"slab enter ball", "ball enter slab", "slab exit ball",
                           "ball exit slab"};
    struct Case {
        const char* name;
        float x;
        float z;
        float speed;               // metres per second along +z
        float spin;                // degrees per second about y
        std::vector<Lines> steps;  // what the hooks hear after each step
    };
    const Case cases[] = {
        // 60 m/s is 1.2 m per step: from 0.6 m before the slab to 0.6 m past it.
        {"through in one step", 0, -0.6f, 60, 0, {through, {}, {}}},
        {"through, starting against it", 0, -0.16f, 60, 0, {through, {}, {}}},
        {"through, spinning", 0, -0.6f, 60, 720, {through, {}, {}}},
        {"ending inside", 0, -1.18f, 60, 0, {enter, leave, {}}},
        // Put inside before any step saw it there, and carried out by the first.
        {"starting inside", 0, 0, 60, 0, {through, {}, {}}},
        // The slab's edge is at x = 2; the piece reaches 0.05 m (the hull 0.054 m) either
        // side of its centre.
        {"beside the slab", 2.1f, -0.6f, 60, 0, {{}, {}, {}}},
        {"grazing its edge", 2.06f, -0.6f, 60, 0, {{}, {}, {}}},
        {"just touching its edge", 2.04f, -0.6f, 60, 0, {through, {}, {}}},
        // 1 m/s is 0.02 m per step: the front (z + 0.05) reaches the slab (-0.1) at
        // z = -0.14, step 8; the back leaves it (z - 0.05 > 0.1) at z = 0.16, step 23.
        {"slow", 0, -0.3f, 1, 0, {{}, {}, {}, {}, {}, {}, {}, enter, {}, {}, {},    {},
                                  {}, {}, {}, {}, {}, {}, {}, {},    {}, {}, leave, {}}},
    };
    for (Piece piece : {Piece::Ball, Piece::Cube, Piece::Hull}) {
        for (const Case& c : cases) {
            Lines lines;
            Slab scene(lines, piece, c.x, c.z, c.speed, c.spin);
            for (std::size_t step = 0; step < c.steps.size(); ++step) {
                lines.clear();
                scene.engine.Step(kStep);
                EXPECT_EQ(lines, c.steps[step])
                    << c.name << ", piece " << static_cast<int>(piece) << ", step " << step + 1;
            }
            EXPECT_EQ(PhysicsWorld::Of(scene.engine).OverlapCount(), 0u) << c.name;
        }
    }
    // Through a ball trigger 0.2 m across: the piece's near side passes the centre at
    // x - 0.05 (the hull's at x - 0.054).
    const Case ballCases[] = {
        {"through the ball", 0, -0.6f, 60, 0, {through, {}}},
        {"ending in the ball", 0, -1.18f, 60, 0, {enter, leave}},
        {"beside the ball", 0.2f, -0.6f, 60, 0, {{}, {}}},
        {"grazing the ball", 0.16f, -0.6f, 60, 0, {{}, {}}},
        {"just touching the ball", 0.14f, -0.6f, 60, 0, {through, {}}},
    };
    for (Piece piece : {Piece::Ball, Piece::Cube, Piece::Hull}) {
        for (const Case& c : ballCases) {
            Lines lines;
            Slab scene(lines, piece, c.x, c.z, c.speed, c.spin, true);
            for (std::size_t step = 0; step < c.steps.size(); ++step) {
                lines.clear();
                scene.engine.Step(kStep);
                EXPECT_EQ(lines, c.steps[step])
                    << c.name << ", piece " << static_cast<int>(piece) << ", step " << step + 1;
            }
        }
    }
}

// A step may send a body further than the simulation's own estimate of where it was
// heading (a paddle shoving a box at rest): a trigger it was shoved into hears of it
// after that very step.
TEST(Triggers, ABodyShovedIntoATriggerEntersAfterThatStep) {
    Lines lines;
    Engine engine;
    Node& box = engine.GetScene().CreateNode("box");
    box.AddComponent<BoxCollider>();
    box.AddComponent<Rigidbody>().SetUseGravity(false);
    box.AddComponent<TriggerLog>(lines);
    Node& gate = engine.GetScene().CreateNode("gate");
    gate.GetTransform().SetPosition({0.6f, 0, 0});
    gate.AddComponent<BoxCollider>(Vec3(0.05f, 2, 2)).SetTrigger(true);
    gate.AddComponent<TriggerLog>(lines);
    Node& paddle = engine.GetScene().CreateNode("paddle");
    paddle.GetTransform().SetPosition({-1.5f, 0, 0});
    paddle.AddComponent<BoxCollider>();
    paddle.AddComponent<Rigidbody>().SetKinematic(true);
    engine.Step(kStep);
    EXPECT_TRUE(lines.empty());
    paddle.GetTransform().SetPosition({-0.8f, 0, 0});  // into the box
    engine.Step(kStep);
    ASSERT_GT(box.GetTransform().Position().x + 0.5f, 0.6f);  // shoved past the gate's middle
    EXPECT_EQ(lines, (Lines{"box enter gate", "gate enter box"}));
}

TEST(Triggers, DisablingOrHidingAColliderInsideSendsTheLeaveOnce) {
    enum class How { DisableCollider, HideNode, DisableTrigger };
    for (How how : {How::DisableCollider, How::HideNode, How::DisableTrigger}) {
        Lines lines;
        PassingBall scene(lines, 0.0f);
        scene.engine.Step(kStep);
        ASSERT_EQ(lines, (Lines{"gate enter ball", "ball enter gate"}));
        lines.clear();
        switch (how) {
            case How::DisableCollider:
                scene.ballCollider->SetEnabled(false);
                break;
            case How::HideNode:
                scene.ball->SetActive(false);
                break;
            case How::DisableTrigger:
                scene.trigger->SetEnabled(false);
                break;
        }
        for (int i = 0; i < 3; ++i) scene.engine.Step(kStep);
        if (how == How::HideNode) {
            EXPECT_EQ(lines, (Lines{"gate exit ball"}));  // hidden components hear nothing
        } else {
            EXPECT_EQ(lines, (Lines{"gate exit ball", "ball exit gate"}));
        }
        // Taking part again, still inside: a fresh enter.
        lines.clear();
        scene.ballCollider->SetEnabled(true);
        scene.ball->SetActive(true);
        scene.trigger->SetEnabled(true);
        scene.engine.Step(kStep);
        EXPECT_EQ(lines, (Lines{"gate enter ball", "ball enter gate"}));
    }
}

TEST(Triggers, DestroyingANodeInsideSendsTheLeaveToTheOtherSideWhileItIsDestroyed) {
    Lines lines;
    PassingBall scene(lines, 0.0f);
    scene.engine.Step(kStep);
    lines.clear();
    scene.ball->Destroy();
    EXPECT_TRUE(lines.empty());  // nothing until the destruction is carried out
    scene.engine.Step(0.001f);   // a frame without a physics step: destruction at its end
    EXPECT_EQ(lines, (Lines{"gate exit ball"}));
    for (int i = 0; i < 3; ++i) scene.engine.Step(kStep);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(PhysicsWorld::Of(scene.engine).OverlapCount(), 0u);

    // The trigger's own node going: the ball's side hears it.
    Lines second;
    PassingBall other(second, 0.0f);
    other.engine.Step(kStep);
    second.clear();
    other.trigger->GetNode().Destroy();
    other.engine.Step(0.001f);
    EXPECT_EQ(second, (Lines{"ball exit gate"}));
}

TEST(Triggers, APairNeedsABodyOnOneSideAndABodyNeverMeetsItself) {
    Lines lines;
    Engine engine;
    Node& zone = engine.GetScene().CreateNode("zone");
    zone.AddComponent<BoxCollider>(Vec3(2.0f)).SetTrigger(true);
    zone.AddComponent<TriggerLog>(lines);
    Node& rock = engine.GetScene().CreateNode("rock");
    rock.AddComponent<SphereCollider>(0.5f);
    rock.AddComponent<TriggerLog>(lines);
    // The magnet: its own trigger around its own solid shape.
    Node& magnet = engine.GetScene().CreateNode("magnet");
    magnet.GetTransform().SetPosition({10, 0, 0});
    magnet.AddComponent<SphereCollider>(0.2f);
    magnet.AddComponent<SphereCollider>(0.5f).SetTrigger(true);
    magnet.AddComponent<Rigidbody>().SetKinematic(true);
    magnet.AddComponent<TriggerLog>(lines);
    for (int i = 0; i < 3; ++i) engine.Step(kStep);
    EXPECT_TRUE(lines.empty());

    Rigidbody& body = rock.AddComponent<Rigidbody>();
    body.SetKinematic(true);
    engine.Step(kStep);
    EXPECT_EQ(lines, (Lines{"zone enter rock", "rock enter zone"}));
    lines.clear();
    body.SetEnabled(false);  // no body left on either side: the pair ends
    engine.Step(kStep);
    EXPECT_EQ(lines, (Lines{"zone exit rock", "rock exit zone"}));
}

TEST(Triggers, OverlapsAreExact) {
    struct Case {
        float gap;  // metres between the sphere and the box face; negative overlaps
        bool overlaps;
    };
    const Case cases[] = {{0.01f, false}, {0.002f, false}, {-0.002f, true}, {-0.01f, true}};
    for (const Case& c : cases) {
        Lines lines;
        Engine engine;
        Node& zone = engine.GetScene().CreateNode("zone");
        zone.AddComponent<BoxCollider>(Vec3(1.0f)).SetTrigger(true);
        zone.AddComponent<TriggerLog>(lines);
        Node& probe = engine.GetScene().CreateNode("probe");
        probe.GetTransform().SetPosition({0.5f + 0.3f + c.gap, 0, 0});
        probe.AddComponent<SphereCollider>(0.3f);
        probe.AddComponent<Rigidbody>().SetKinematic(true);
        engine.Step(kStep);
        EXPECT_EQ(!lines.empty(), c.overlaps) << "gap " << c.gap;
    }
}

TEST(Triggers, AKinematicBodyFollowsATweenOfItsNodeAndTheTriggerSeesIt) {
    Lines lines;
    Engine engine;
    Node& bath = engine.GetScene().CreateNode("bath");
    bath.GetTransform().SetPosition({0, -2, 0});
    bath.AddComponent<BoxCollider>(Vec3(2, 1, 2)).SetTrigger(true);
    bath.AddComponent<TriggerLog>(lines);
    Node& find = engine.GetScene().CreateNode("find");
    find.AddComponent<BoxCollider>(Vec3(0.5f));
    find.AddComponent<Rigidbody>().SetKinematic(true);
    find.AddComponent<TriggerLog>(lines);

    tweens::LocalMove(find.GetTransform(), {0, -2, 0}, 1.0f).SetEase(Ease::Linear);
    float enteredAt = -1.0f;
    for (int frame = 0; frame < 90 && enteredAt < 0; ++frame) {
        engine.Step(1.0f / 60.0f);
        if (!lines.empty()) enteredAt = static_cast<float>(engine.GetTime().time);
    }
    ASSERT_EQ(lines, (Lines{"bath enter find", "find enter bath"}));
    // The find's bottom (y - 0.25) meets the bath's top (-1.5) at y = -1.25: 0.625 s
    // into the move, which starts at its first update in frame 1; the step that sees it
    // runs within a frame or two of that.
    EXPECT_GT(enteredAt, 0.6f);
    EXPECT_LT(enteredAt, 1.0f / 60.0f + 0.625f + 2.0f / 60.0f + 0.001f);
    // The tween moved the node; the kinematic body never wrote over it.
    for (int frame = 0; frame < 40; ++frame) engine.Step(1.0f / 60.0f);
    EXPECT_EQ(find.GetTransform().Position(), Vec3(0, -2, 0));

    lines.clear();
    tweens::LocalMove(find.GetTransform(), {0, 2, 0}, 0.5f);
    for (int frame = 0; frame < 60; ++frame) engine.Step(1.0f / 60.0f);
    EXPECT_EQ(lines, (Lines{"bath exit find", "find exit bath"}));
}

// The scraping stage's contact: the spatula's hook switches the piece's collider off and
// gives it a body; the completing contact switches the spatula off too. Events already
// queued still arrive in order, each pair's leave after its enter.
class Spatula : public Component {
public:
    Lines* lines = nullptr;
    int flung = 0;
    void OnTriggerEnter(Collider& other) override {
        lines->push_back("enter " + other.GetNode().Name());
        other.SetEnabled(false);
        Rigidbody& body = other.GetNode().AddComponent<Rigidbody>();
        body.AddForce({0, 300, -40});
        if (++flung == 2) GetNode().GetComponent<BoxCollider>()->SetEnabled(false);
        if (other.GetNode().Name() == "piece1") other.GetNode().Destroy();
    }
    void OnTriggerExit(Collider& other) override {
        lines->push_back("exit " + other.GetNode().Name());
    }
};

TEST(Triggers, HooksMayDisableCollidersAddBodiesAndDestroyNodesWhileEventsAreDelivered) {
    Lines lines;
    Engine engine;
    Node& spatulaNode = engine.GetScene().CreateNode("spatula");
    spatulaNode.AddComponent<BoxCollider>(Vec3(2, 0.2f, 2)).SetTrigger(true);
    spatulaNode.AddComponent<Rigidbody>().SetKinematic(true);
    Spatula& spatula = spatulaNode.AddComponent<Spatula>();
    spatula.lines = &lines;
    std::vector<Node*> pieces;
    for (int i = 0; i < 3; ++i) {
        Node& piece = engine.GetScene().CreateNode("piece" + std::to_string(i));
        piece.GetTransform().SetPosition({-0.5f + 0.5f * static_cast<float>(i), 0, 0});
        piece.AddComponent<BoxCollider>(Vec3(0.2f));
        pieces.push_back(&piece);
    }
    engine.Step(kStep);
    EXPECT_EQ(lines, (Lines{"enter piece0", "enter piece1", "enter piece2", "exit piece0",
                            "exit piece1", "exit piece2"}));
    for (int i = 0; i < 20; ++i) engine.Step(kStep);
    EXPECT_EQ(lines.size(), 6u);
    EXPECT_EQ(engine.GetScene().FindNode("piece1"), nullptr);
    // The flung pieces took their push: 300 N on 1 kg for one step.
    EXPECT_GT(pieces[0]->GetTransform().Position().y, 0.5f);
    EXPECT_GT(pieces[2]->GetTransform().Position().y, 0.5f);
}

TEST(Triggers, ASceneUnloadLeavesNothingBehindAndSendsNothing) {
    Lines lines;
    Engine engine;
    engine.RegisterScene(0, [&lines](Scene& scene) {
        Node& zone = scene.CreateNode("zone");
        zone.AddComponent<BoxCollider>(Vec3(2.0f)).SetTrigger(true);
        zone.AddComponent<TriggerLog>(lines);
        Node& rock = scene.CreateNode("rock");
        rock.AddComponent<SphereCollider>(0.5f);
        rock.AddComponent<Rigidbody>().SetUseGravity(false);
        rock.AddComponent<TriggerLog>(lines);
    });
    engine.LoadScene(0);
    engine.Step(kStep);
    EXPECT_EQ(lines.size(), 2u);
    PhysicsWorld& world = PhysicsWorld::Of(engine);
    EXPECT_EQ(world.ColliderCount(), 2u);
    EXPECT_EQ(world.OverlapCount(), 1u);
    lines.clear();
    engine.LoadScene(0);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(world.ColliderCount(), 2u);
    EXPECT_EQ(world.BodyCount(), 1u);
    EXPECT_EQ(world.OverlapCount(), 0u);
    engine.Step(kStep);  // the new scene's pair is new
    EXPECT_EQ(lines.size(), 2u);
}

}  // namespace
}  // namespace engine
