#pragma once

#include <random>
#include <string>
#include <vector>

#include "engine/physics/PhysicsFixture.h"

namespace engine::physics_test {

// A seeded jumble of every kind of collider the physics world knows, in a 12 m cube:
// static boxes, spheres and triangle meshes; kinematic bodies; dynamic bodies of one
// box, sphere or hull, of several parts on child nodes, and without a shape; triggers
// of each convex kind, without a body, on kinematic bodies and on dynamic bodies. Some
// dynamic bodies are fast enough to pass a thin trigger within one step. Churn() moves,
// teleports, switches and relaunches a few of them, as game code would between steps.
class RandomScene {
public:
    explicit RandomScene(unsigned seed) : rng_(seed) {
        Scene& scene = engine.GetScene();
        for (int i = 0; i < 14; ++i) {
            Node& node = Place(scene.CreateNode("static" + std::to_string(i)));
            switch (i % 4) {
                case 0:
                case 1:
                    colliders_.push_back(&node.AddComponent<BoxCollider>(Size()));
                    break;
                case 2:
                    colliders_.push_back(&node.AddComponent<SphereCollider>(Uniform(0.2f, 1.2f)));
                    break;
                default:
                    colliders_.push_back(&node.AddComponent<MeshCollider>(
                        i % 8 == 3 ? MakeSphere(Uniform(0.5f, 1.5f), 12, 6) : MakeCube(1.5f)));
                    break;
            }
        }
        for (int i = 0; i < 8; ++i) {
            Node& node = Place(scene.CreateNode("kinematic" + std::to_string(i)));
            colliders_.push_back(
                i % 2 == 0 ? static_cast<Collider*>(&node.AddComponent<BoxCollider>(Size()))
                           : &node.AddComponent<SphereCollider>(Uniform(0.2f, 0.8f)));
            node.AddComponent<Rigidbody>().SetKinematic(true);
            kinematic_.push_back(&node);
        }
        for (int i = 0; i < 40; ++i) {
            Node& node = Place(scene.CreateNode("dynamic" + std::to_string(i)));
            switch (i % 5) {
                case 0:
                    colliders_.push_back(&node.AddComponent<BoxCollider>(Size() * 0.4f));
                    break;
                case 1:
                    colliders_.push_back(&node.AddComponent<SphereCollider>(Uniform(0.05f, 0.4f)));
                    break;
                case 2:
                    colliders_.push_back(&node.AddComponent<MeshCollider>(MakeCube(0.5f)));
                    break;
                case 3:
                    for (int c = 0; c < 2; ++c) {
                        Node& child =
                            scene.CreateNode("part" + std::to_string(i) + (c == 0 ? "a" : "b"),
                                             &node.GetTransform());
                        child.GetTransform().SetLocalPosition({c == 0 ? -0.4f : 0.4f, 0, 0});
                        colliders_.push_back(&child.AddComponent<BoxCollider>(Vec3(0.3f)));
                    }
                    break;
                default:
                    break;  // no shape: touches nothing
            }
            Rigidbody& body = node.AddComponent<Rigidbody>();
            body.SetUseGravity(i % 3 != 0);
            dynamic_.push_back(&body);
            Launch(body);
        }
        for (int i = 0; i < 16; ++i) {
            Node& node = Place(scene.CreateNode("trigger" + std::to_string(i)));
            Collider* trigger = nullptr;
            switch (i % 3) {
                case 0:  // thin slabs and boxes
                    trigger = &node.AddComponent<BoxCollider>(
                        i % 2 == 0 ? Vec3(Uniform(2, 5), Uniform(2, 5), 0.2f) : Size());
                    break;
                case 1:
                    trigger = &node.AddComponent<SphereCollider>(Uniform(0.3f, 1.5f));
                    break;
                default:
                    trigger = &node.AddComponent<MeshCollider>(MakeSphere(1.0f, 8, 4));
                    break;
            }
            trigger->SetTrigger(true);
            if (i % 4 == 1) node.AddComponent<Rigidbody>().SetKinematic(true);
            if (i % 4 == 2) dynamic_.push_back(&node.AddComponent<Rigidbody>());
            colliders_.push_back(trigger);
        }
    }

    // What game code might do between two steps; bodies that left the scene are put back.
    void Churn() {
        for (Rigidbody* body : dynamic_) {
            if (glm::length(body->GetTransform().Position()) > 9.0f) {
                Place(body->GetNode());
                Launch(*body);
            }
        }
        for (Node* node : kinematic_) {
            node->GetTransform().SetPosition(
                node->GetTransform().Position() +
                Vec3(Uniform(-0.3f, 0.3f), Uniform(-0.3f, 0.3f), Uniform(-0.3f, 0.3f)));
        }
        for (int i = 0; i < 3; ++i) {
            Rigidbody& body = *dynamic_[Index(dynamic_.size())];
            if (Uniform(0, 1) < 0.5f) {
                Place(body.GetNode());
            }
            Launch(body);
        }
        Collider& toggled = *colliders_[Index(colliders_.size())];
        toggled.SetEnabled(!toggled.Enabled());
    }

    // Every node that has a collider (a body's parts sit on child nodes).
    std::vector<Node*> ColliderNodes() const {
        std::vector<Node*> nodes;
        for (Collider* c : colliders_) nodes.push_back(&c->GetNode());
        return nodes;
    }

    Engine engine;

private:
    float Uniform(float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng_);
    }
    std::size_t Index(std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(rng_);
    }
    Vec3 Size() { return {Uniform(0.2f, 3.0f), Uniform(0.2f, 3.0f), Uniform(0.2f, 3.0f)}; }
    Node& Place(Node& node) {
        node.GetTransform().SetPosition({Uniform(-6, 6), Uniform(-6, 6), Uniform(-6, 6)});
        node.GetTransform().SetEulerAngles({Uniform(0, 360), Uniform(0, 360), Uniform(0, 360)});
        node.SetLayer(static_cast<int>(Index(4)));
        return node;
    }
    void Launch(Rigidbody& body) {
        // Mostly a few metres a second; one in four as fast as a thrown magnet.
        const float speed = Uniform(0, 1) < 0.25f ? Uniform(30, 70) : Uniform(0, 6);
        const Vec3 direction = glm::normalize(Vec3(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)) +
                                              Vec3(0.0f, 0.0f, 1e-3f));
        body.SetVelocity(direction * speed);
        body.SetAngularVelocity({Uniform(-200, 200), Uniform(-200, 200), Uniform(-200, 200)});
    }

    std::mt19937 rng_;
    std::vector<Collider*> colliders_;
    std::vector<Node*> kinematic_;
    std::vector<Rigidbody*> dynamic_;
};

// A random number in [lo, hi) from `rng`.
inline float Draw(std::mt19937& rng, float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
}

// Gives a node a random turn about all three axes.
inline void TurnAtRandom(Node& node, std::mt19937& rng) {
    node.GetTransform().SetEulerAngles(
        {Draw(rng, -180, 180), Draw(rng, -180, 180), Draw(rng, -180, 180)});
}

// A tight cluster of `count` mesh colliders (the meshes taken in turn) placed within
// `spread` of the origin, each turned and scaled unevenly at random, as a find's mud
// pieces are; every `kinematicEvery`-th, from the first, on a kinematic body. Returns
// those, for a test to turn between steps.
inline std::vector<Node*> MakeMeshCluster(Scene& scene, std::mt19937& rng,
                                          const std::vector<MeshPtr>& meshes, int count,
                                          float spread, int kinematicEvery) {
    std::vector<Node*> kinematic;
    for (int i = 0; i < count; ++i) {
        Node& node = scene.CreateNode("mesh" + std::to_string(i));
        node.GetTransform().SetPosition(
            {Draw(rng, -spread, spread), Draw(rng, -spread, spread), Draw(rng, -spread, spread)});
        TurnAtRandom(node, rng);
        node.GetTransform().SetLocalScale(
            {Draw(rng, 0.5f, 1.6f), Draw(rng, 0.5f, 1.6f), Draw(rng, 0.5f, 1.6f)});
        node.AddComponent<MeshCollider>(meshes[static_cast<std::size_t>(i) % meshes.size()]);
        if (i % kinematicEvery == 0) {
            node.AddComponent<Rigidbody>().SetKinematic(true);
            kinematic.push_back(&node);
        }
    }
    return kinematic;
}

}  // namespace engine::physics_test
