#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/physics/PhysicsFixture.h"
#include "engine/physics/internal/WorldProbe.h"

namespace engine {
namespace {

using namespace physics_test;

// Boxes, balls and hulls dropped in overlapping heaps onto a floor and a tilted board, so
// that contacts, friction and the push out of deep penetrations all work in most steps.
struct Heap {
    explicit Heap(bool librarySolver) {
        Scene& scene = engine.GetScene();
        Node& floor = scene.CreateNode("floor");
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>(Vec3(20, 1, 20));
        Node& board = scene.CreateNode("board");
        board.GetTransform().SetPosition({3, 0.5f, 0});
        board.GetTransform().SetEulerAngles({0, 0, 20});
        board.AddComponent<BoxCollider>(Vec3(3, 0.2f, 3));
        for (int i = 0; i < 60; ++i) {
            Node& node = scene.CreateNode("piece" + std::to_string(i));
            // Columns of pieces a little closer than their size: they start inside each
            // other.
            node.GetTransform().SetPosition({0.7f * static_cast<float>(i % 6) - 1.0f,
                                             0.3f + 0.35f * static_cast<float>(i / 6),
                                             0.2f * static_cast<float>(i % 4)});
            node.GetTransform().SetEulerAngles(
                {13.0f * static_cast<float>(i), 7.0f * static_cast<float>(i), 0});
            switch (i % 3) {
                case 0:
                    node.AddComponent<BoxCollider>(Vec3(0.5f, 0.4f, 0.6f));
                    break;
                case 1:
                    node.AddComponent<SphereCollider>(0.25f);
                    break;
                default:
                    node.AddComponent<MeshCollider>(MakeCube(0.45f));
                    break;
            }
            Rigidbody& body = node.AddComponent<Rigidbody>();
            body.SetMass(1.0f + 0.5f * static_cast<float>(i % 4));
            body.SetVelocity({0.5f * static_cast<float>(i % 5) - 1.0f, 0, 0});
            pieces.push_back(&node);
        }
        if (librarySolver) WorldProbe::UseLibrarySolver(PhysicsWorld::Of(engine));
    }

    Engine engine;
    std::vector<Node*> pieces;
};

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

// The world's own solver rows and passes must give exactly the library's numbers: every
// piece's pose and velocity, bit for bit, step after step.
TEST(ContactSolver, SolvesBitForBitAsTheLibrary) {
    Heap own(false);
    Heap library(true);
    for (int step = 0; step < 200; ++step) {
        own.engine.Step(kStep);
        library.engine.Step(kStep);
        for (std::size_t i = 0; i < own.pieces.size(); ++i) {
            const Transform& a = own.pieces[i]->GetTransform();
            const Transform& b = library.pieces[i]->GetTransform();
            const Rigidbody& bodyA = *own.pieces[i]->GetComponent<Rigidbody>();
            const Rigidbody& bodyB = *library.pieces[i]->GetComponent<Rigidbody>();
            for (int k = 0; k < 3; ++k) {
                ASSERT_TRUE(SameBits(a.Position()[k], b.Position()[k]))
                    << "piece " << i << " step " << step;
                ASSERT_TRUE(SameBits(bodyA.Velocity()[k], bodyB.Velocity()[k]))
                    << "piece " << i << " step " << step;
                ASSERT_TRUE(SameBits(bodyA.AngularVelocity()[k], bodyB.AngularVelocity()[k]))
                    << "piece " << i << " step " << step;
            }
            for (int k = 0; k < 4; ++k) {
                ASSERT_TRUE(SameBits(a.Rotation()[k], b.Rotation()[k]))
                    << "piece " << i << " step " << step;
            }
        }
    }
}

}  // namespace
}  // namespace engine
