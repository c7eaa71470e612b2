#pragma once

#include <vector>

#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace content::art {

// Lets things that spend part of the game under the sea cast the sun's shadow only while
// some of them is above the surface. Below it nothing takes their shadow (the water's
// surface lies nearer the sun, and no seabed is drawn), yet each caster in the sun's
// shadow map costs a draw of its own every frame: a find lying in the sea is its body,
// a dozen lumps of mud and a dozen flakes of crust. Each frame, after the stages have
// moved things, every renderer's world bounds are checked against the sea level: one
// whose top is below it stops casting; once its top rises above it (pulled up on the
// magnet, set on the workshop's bench) it casts again. Renderers gone from the scene (a
// lump chiselled off) are dropped from the list. Touches nothing but their casting flag.
class WaterlineShadows final : public engine::Component {
public:
    float seaLevel = 0.0f;  // world y of the water's surface
    std::vector<engine::Ref<engine::MeshRenderer>> renderers;

    // Adds every mesh renderer on `node` and below it that casts now, inactive ones too
    // (one that never casts is left alone).
    void Watch(const engine::Node& node);
    // Sets each watched renderer's casting from where its mesh lies now.
    void Refresh();

    void OnLateUpdate() override { Refresh(); }
};

// The world y of the top of `renderer`'s mesh bounds, as placed now (its corners through
// the node's matrix); `fallback` without a mesh.
float WorldTop(const engine::MeshRenderer& renderer, float fallback);

}  // namespace content::art
