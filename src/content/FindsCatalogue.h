#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace content {

// The finds of the harbour, as the catalogue file (assets/finds.json) describes them:
// what each find is worth, what customers say about it, how it looks, how dirty, muddy
// and crusted it comes out of the sea, and which workshop stages it goes through.
// Nothing in the catalogue is executed or used as a path. The file format, every field
// with its type and range, is written up in docs/ARCHITECTURE.md ("Content").

// The primitives a find's look is made of (MeshBuilder's shapes, plus a bent bar).
enum class ShapeKind { Box, Sphere, Cylinder, Cone, Capsule, Torus, Lathe, Arc };

// The name a shape has in the catalogue ("box", "lathe", ...).
const char* ToString(ShapeKind kind);

// One primitive of a look, in the find's own space (metres, degrees; y up, the find's
// best side facing -z). Only the fields of its shape are read.
struct LookPart {
    ShapeKind shape = ShapeKind::Box;
    engine::Vec3 size{0.1f};            // box: extents along x, y, z
    float radius = 0.05f;               // sphere, cylinder, cone, capsule; arc: to the bar's middle
    float height = 0.1f;                // cylinder, cone, capsule: along y
    float majorRadius = 0.05f;          // torus: to the middle of the tube
    float minorRadius = 0.01f;          // torus: of the tube
    float width = 0.02f;                // arc: of the bar, across the bend (radially)
    float depth = 0.02f;                // arc: of the bar, along z
    float angle = 180.0f;               // arc: degrees of bend, centred on +y
    std::vector<engine::Vec2> profile;  // lathe: (radius, height) from axis to axis
    int segments = 12;                  // around the axis (arc: along the bend)
    int rings = 6;                      // sphere: pole to pole; capsule: per cap
    int sides = 6;                      // torus: around the tube
    engine::Color color = engine::Color::White();  // base colour, opaque
    engine::Vec3 position{0.0f};
    engine::Vec3 rotation{0.0f};  // Euler angles in degrees
    engine::Vec3 scale{1.0f};
};

// How a find looks once clean: its primitives, and the colour of the corrosion that the
// electrolysis bath removes (drawn over the base colours at full strength at first).
struct Look {
    std::vector<LookPart> parts;
    engine::Color corrosionColor = engine::Color::Black();
};

// The dirt layer that the washing stage sprays off: brown noise over most of the find.
struct DirtRecipe {
    std::uint32_t seed = 1;  // also seeds the mud shell and the crust
    engine::Color color = engine::Color::Black();
    float coverage = 0.8f;  // share of the find's surface under dirt, 0.2 to 1
    int cells = 6;          // noise cells across the find; more gives smaller patches
};

// A shell of mud, broken off piece by piece in the chiselling stage.
struct MudRecipe {
    int pieces = 0;
    engine::Color color = engine::Color::Black();
};

// Flakes of crust on the find's front, scraped off in the scraping stage.
struct CrustRecipe {
    int pieces = 0;
    engine::Color color = engine::Color::Black();
};

// The stages of every find's road, in the order they run. `index` is the stage
// controller's position in the manager's progresses; positions 1, 2 and 3 of a list
// are the mud, the dirt layer and the corrosion layer of the find's look.
enum class Stage { Throwing, Chiseling, Cleaning, Electrolyzing, Scraping, Trading };
inline constexpr std::size_t kStageCount = 6;

struct StageInfo {
    Stage stage;
    const char* name;  // the entry's name in the catalogue and the scene
    int index;         // controller position in the manager's progresses
    bool skippable;
};
inline constexpr std::array<StageInfo, kStageCount> kStages{{
    {Stage::Throwing, "Throwing", 0, false},
    {Stage::Chiseling, "Chiseling", 2, true},
    {Stage::Cleaning, "Cleaning", 3, true},
    {Stage::Electrolyzing, "Electrolyzing", 5, true},
    {Stage::Scraping, "Scraping", 1, true},
    {Stage::Trading, "Trading", 4, false},
}};

struct StageEntry {
    std::string name;
    bool enabled = true;
    int index = 0;
};

// Roles of the five customer lines, as the trading stage uses them.
inline constexpr std::size_t kCustomerMessageCount = 5;

struct FindDefinition {
    std::string name;
    int value = 0;  // money; sold as the wanted find it pays twice this
    // 0: no find is wanted yet and this one arrives (it becomes the wanted one);
    // 1: a new customer names this find as what it wants; 2: a find arrives while this
    // one is wanted; 3: reply after the sale of this wanted find; 4: reply after another
    // find was sold while this one is wanted.
    std::array<std::string, kCustomerMessageCount> customerMessages;
    Look look;
    DirtRecipe dirt;
    MudRecipe mud;
    CrustRecipe crust;
    std::array<StageEntry, kStageCount> stages;  // in the order of kStages

    bool Enabled(Stage stage) const { return stages[static_cast<std::size_t>(stage)].enabled; }
};

struct FindsCatalogue {
    std::vector<FindDefinition> finds;
};

// The outcome of reading a catalogue: the finds, or one line saying what is wrong,
// naming the file, the find (by index and name) and the field.
struct CatalogueResult {
    std::optional<FindsCatalogue> catalogue;
    std::string error;  // empty when the catalogue is set

    explicit operator bool() const { return catalogue.has_value(); }
};

// The catalogue format version this build reads.
inline constexpr int kCatalogueVersion = 1;
// Largest catalogue file read, in bytes.
inline constexpr std::uintmax_t kMaximumCatalogueBytes = 4u << 20;

// Reads and checks the catalogue file. Never throws.
CatalogueResult LoadFindsCatalogue(const std::filesystem::path& file);
// Checks catalogue text; `fileName` is only used in messages. Never throws.
CatalogueResult ParseFindsCatalogue(std::string_view text, const std::string& fileName);

}  // namespace content
