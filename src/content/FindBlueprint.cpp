#include "content/FindBlueprint.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "content/CrustFlakes.h"
#include "content/FindTextures.h"
#include "content/LookMesh.h"
#include "content/MudShell.h"
#include "content/SurfaceRaster.h"
#include "content/TextureAtlas.h"
#include "engine/graphics/PropertyId.h"
#include "engine/graphics/TextureBuilder.h"

namespace content {
namespace {

using engine::Color;
using engine::Material;
using engine::MaterialPtr;
using engine::ShadingKind;
using engine::Vec3;

constexpr int kAtlasPadding = 3;          // texels kept free around every chart of the atlas
constexpr int kCorrosionMottleSize = 64;  // texels a side, tiled over the atlas
// The sun's highlight on the bare metal (the coat hides it while it lies on).
constexpr Color kBareMetalHighlight{0.3f, 0.3f, 0.3f, 1.0f};
constexpr float kBareMetalShininess = 40.0f;

Color Scaled(Color c, float factor) {
    return {std::min(1.0f, c.r * factor), std::min(1.0f, c.g * factor),
            std::min(1.0f, c.b * factor), 1.0f};
}

// A lit material mottled in shades of `color`.
MaterialPtr Mottled(const std::string& name, Color color, std::uint32_t seed, int size) {
    engine::NoiseTextureSettings look;
    look.width = look.height = size;
    look.cells = 4;
    look.octaves = 3;
    look.low = Scaled(color, 0.7f);
    look.high = Scaled(color, 1.15f);
    look.name = name;
    auto material = std::make_shared<Material>(name, ShadingKind::LitOpaque);
    material->SetTexture(engine::properties::kMainTex, engine::TextureBuilder::Noise(look, seed));
    return material;
}

// The corrosion coat's texture: grey mottling (opaque) that "_Color" tints, so the same
// corrosion colour reads as a crust of patches rather than paint.
engine::TexturePtr CorrosionMottle(const std::string& findName, std::uint32_t seed) {
    engine::NoiseTextureSettings look;
    look.width = look.height = kCorrosionMottleSize;
    look.cells = 6;
    look.octaves = 3;
    look.low = {0.7f, 0.7f, 0.7f, 1.0f};
    look.high = {1.0f, 1.0f, 1.0f, 1.0f};
    look.name = findName + " Corrosion";
    return engine::TextureBuilder::Noise(look, seed ^ 0xc0a7u);
}

void Include(engine::Bounds& bounds, Vec3 p) {
    bounds.min = glm::min(bounds.min, p);
    bounds.max = glm::max(bounds.max, p);
}

}  // namespace

FindBlueprint BuildFindBlueprint(const FindDefinition& find) {
    FindBlueprint blueprint;
    blueprint.name = find.name;
    blueprint.value = find.value;
    blueprint.customerMessages = find.customerMessages;
    blueprint.stages = find.stages;

    const engine::MeshPtr parts = BuildLookMesh(find.look, find.name);
    const AtlasMesh atlas = LayOutAtlas(*parts, kFindTextureSize, kAtlasPadding);
    blueprint.mesh = atlas.mesh;
    blueprint.bounds = atlas.mesh->bounds;
    blueprint.texelsPerMetre = atlas.texelsPerMetre;

    const std::uint32_t seed = find.dirt.seed;
    blueprint.crustPieces = BuildCrustFlakes(*atlas.mesh, find.crust.pieces, seed);
    std::vector<Vec3> enclosed = atlas.mesh->positions;
    for (const PieceMesh& flake : blueprint.crustPieces) {
        for (const Vec3& p : flake.mesh->positions) enclosed.push_back(flake.ToFind(p));
    }
    blueprint.mudPieces = BuildMudShell(enclosed, find.mud.pieces, seed);

    blueprint.outerBounds = blueprint.bounds;
    for (const Vec3& p : enclosed) Include(blueprint.outerBounds, p);
    for (const PieceMesh& piece : blueprint.mudPieces) {
        for (const Vec3& p : piece.mesh->positions) Include(blueprint.outerBounds, piece.ToFind(p));
    }

    const SurfaceRaster raster = RasteriseSurface(atlas, kFindTextureSize);
    blueprint.baseTexture =
        BuildBaseTexture(raster, find.look, seed, blueprint.bounds, find.name + " Base");
    blueprint.dirtTexture =
        BuildDirtTexture(raster, find.dirt, blueprint.bounds, find.name + " Dirt");

    // The corrosion is a coat over the clean metal: mottled in shades of its colour while
    // "_Color"'s alpha is 1, the base colours (and the metal's highlight) showing through
    // as the bath takes the alpha down, the clean find at 0.
    blueprint.corrosionMaterial =
        std::make_shared<Material>(find.name + " Corrosion", ShadingKind::LitCoated);
    blueprint.corrosionMaterial->SetTexture(engine::properties::kMainTex,
                                            CorrosionMottle(find.name, seed));
    Color corrosion = find.look.corrosionColor;
    corrosion.a = 1.0f;
    blueprint.corrosionMaterial->SetColor(engine::properties::kColor, corrosion);
    blueprint.corrosionMaterial->SetTexture(engine::properties::kUnderTex, blueprint.baseTexture);
    blueprint.corrosionMaterial->SetColor(engine::properties::kUnderColor, Color::White());
    blueprint.corrosionMaterial->SetColor(engine::properties::kEmissionColor, Color::Black());
    blueprint.corrosionMaterial->SetColor(engine::properties::kSpecColor, kBareMetalHighlight);
    blueprint.corrosionMaterial->SetFloat(engine::properties::kShininess, kBareMetalShininess);

    blueprint.dirtMaterial =
        std::make_shared<Material>(find.name + " Dirt", ShadingKind::LitTransparent);
    blueprint.dirtMaterial->SetTexture(engine::properties::kMainTex, blueprint.dirtTexture);
    blueprint.dirtMaterial->SetColor(engine::properties::kColor, Color::White());

    blueprint.mudMaterial = Mottled(find.name + " Mud", find.mud.color, seed ^ 0x6d75du, 64);
    blueprint.crustMaterial = Mottled(find.name + " Crust", find.crust.color, seed ^ 0xc7u, 32);
    return blueprint;
}

std::vector<FindBlueprint> BuildFindBlueprints(const FindsCatalogue& catalogue) {
    std::vector<FindBlueprint> blueprints;
    blueprints.reserve(catalogue.finds.size());
    for (const FindDefinition& find : catalogue.finds)
        blueprints.push_back(BuildFindBlueprint(find));
    return blueprints;
}

}  // namespace content
