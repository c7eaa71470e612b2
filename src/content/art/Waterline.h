#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace content::art {

// How things that spend part of the game under the sea are drawn while they lie there.
// A find in the sea is its body, a dozen lumps of mud and a dozen flakes of crust, each a
// renderer: each a draw of its own every frame, and each another in the sun's shadow map.
//
// Casters cast the sun's shadow only while some of them is above the surface: below it
// nothing takes their shadow (the water's surface lies nearer the sun, and no seabed is
// drawn). Enclosed renderers (a find's body and crust inside its mud shell) are drawn
// only while some of them is above the surface: under the water the mud around them
// hides them whole. Each frame, after the stages have moved things, every renderer's
// world bounds are checked against the sea level; once its top rises above it (pulled
// up on the magnet, set on the workshop's bench) it casts, or is drawn, again.
// Renderers gone from the scene (a lump chiselled off) are dropped from the lists.
//
// A shell lying still in the sea is drawn as one stand-in mesh: its lumps merged once,
// in place (a node of the find's own, so whatever looks at the find's renderers sees it),
// with the lumps' own material, while the lumps themselves are not drawn. The
// moment the find it covers moves (caught by the magnet) or goes, the stand-in goes for
// good and the lumps are drawn again, each on its own, as the chisel needs them.
// Touches nothing but the renderers' casting flag and their enabled flag, which the
// game's code never reads, and the stand-ins, gone before the find is seated anywhere.
class Waterline final : public engine::Component {
public:
    float seaLevel = 0.0f;  // world y of the water's surface
    std::vector<engine::Ref<engine::MeshRenderer>> casters;
    std::vector<engine::Ref<engine::MeshRenderer>> enclosed;
    struct StandIn {
        engine::Ref<engine::Node> find;  // what the shell covers
        engine::Mat4 pose{1.0f};         // the find's world matrix when it was made
        engine::Ref<engine::Node> node;  // draws the merged shell
        std::vector<engine::Ref<engine::MeshRenderer>> lumps;
    };
    std::vector<StandIn> standIns;

    // Adds every mesh renderer on `node` and below it that casts now, inactive ones too
    // (one that never casts is left alone).
    void WatchCasters(const engine::Node& node);
    // Adds every mesh renderer on `node` and below it, inactive ones too, but those on
    // `shell` and below it: what the shell hides while under the water.
    void WatchEnclosed(const engine::Node& node, const engine::Node& shell);
    // Merges the renderers on `shell` and below it into one stand-in drawn in their place
    // while `find` keeps the pose it has now and every lump is still there (a child of
    // `find` named `name`, watched as a caster). For a find lying in the sea. Makes none when the
    // shell has no renderer or its renderers do not all draw one mesh part with one and
    // the same material.
    void StandInFor(engine::Node& find, const engine::Node& shell, std::string name);
    // Sets each watched renderer's casting and drawing from where its mesh lies now.
    void Refresh();

    void OnLateUpdate() override { Refresh(); }
};

// The world y of the top of `renderer`'s mesh bounds, as placed now (its corners through
// the node's matrix); `fallback` without a mesh.
float WorldTop(const engine::MeshRenderer& renderer, float fallback);

}  // namespace content::art
