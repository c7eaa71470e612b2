#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Mesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/runtime/Engine.h"

namespace engine::physics_test {

inline constexpr float kStep = 0.02f;  // one engine physics step per Step(kStep)
inline constexpr float kPi = 3.14159265358979f;

// Writes every trigger hook its node's components get, as "enter other" / "exit other",
// into a log owned by the test (declared before the engine, so it outlives it).
class TriggerLog : public Component {
public:
    explicit TriggerLog(std::vector<std::string>& lines) : lines_(lines) {}
    void OnTriggerEnter(Collider& other) override {
        lines_.push_back(GetNode().Name() + " enter " + other.GetNode().Name());
    }
    void OnTriggerExit(Collider& other) override {
        lines_.push_back(GetNode().Name() + " exit " + other.GetNode().Name());
    }

private:
    std::vector<std::string>& lines_;
};

// A square of side 2 in the local xy plane facing -z, texture coordinates (0, 0) at
// (-1, -1) to (1, 1) at (1, 1).
inline MeshPtr MakeQuad() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "quad";
    mesh->positions = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    mesh->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh->indices = {0, 2, 1, 0, 3, 2};
    return mesh;
}

// A latitude-longitude sphere of `radius`: u = longitude / 360 degrees (longitude
// measured from +x towards +z), v = (latitude + 90) / 180.
inline MeshPtr MakeSphere(float radius, int segments, int rings) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "sphere";
    for (int j = 0; j <= rings; ++j) {
        const float latitude = -kPi / 2 + kPi * static_cast<float>(j) / static_cast<float>(rings);
        for (int i = 0; i <= segments; ++i) {
            const float longitude = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
            mesh->positions.push_back(radius * Vec3(std::cos(latitude) * std::cos(longitude),
                                                    std::sin(latitude),
                                                    std::cos(latitude) * std::sin(longitude)));
            mesh->uvs.push_back({static_cast<float>(i) / static_cast<float>(segments),
                                 static_cast<float>(j) / static_cast<float>(rings)});
        }
    }
    const auto at = [segments](int i, int j) {
        return static_cast<std::uint32_t>(j * (segments + 1) + i);
    };
    for (int j = 0; j < rings; ++j) {
        for (int i = 0; i < segments; ++i) {
            mesh->indices.insert(mesh->indices.end(), {at(i, j), at(i, j + 1), at(i + 1, j + 1)});
            mesh->indices.insert(mesh->indices.end(), {at(i, j), at(i + 1, j + 1), at(i + 1, j)});
        }
    }
    return mesh;
}

// A closed cube of side `size` centred on `center`.
inline MeshPtr MakeCube(float size, Vec3 center = Vec3(0.0f)) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "cube";
    const float h = size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        mesh->positions.push_back(center +
                                  Vec3((i & 1) ? h : -h, (i & 2) ? h : -h, (i & 4) ? h : -h));
    }
    mesh->indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                     2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    return mesh;
}

inline std::uint32_t LayerBit(int layer) {
    return 1u << static_cast<unsigned>(layer);
}

}  // namespace engine::physics_test
