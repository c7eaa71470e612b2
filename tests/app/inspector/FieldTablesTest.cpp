/*
 * Checks the inspector's field tables against live components, each made on a node of a fresh
 * engine. Makers supplies one component per table type, Different picks a new value for a field,
 * and Readings takes a snapshot of all entries so that a write can be compared before and after.
 * With these the tests go through the tables for naming and for writes that touch one entry only.
 * The remaining tests use chosen components to check edits kept as overrides, refused edits and
 * the text shown for references.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>

#include "app/inspector/ComponentFields.h"
#include "app/inspector/TuningOverrides.h"
#include "engine/animation/Animator.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Faults.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/AnalyticsManager.h"
#include "game/flow/CollectableObject.h"
#include "game/flow/Manager.h"
#include "game/input/InputPanel.h"
#include "game/scenery/FpsCounter.h"
#include "game/scenery/RopeBridge.h"
#include "game/scenery/TurnClouds.h"
#include "game/scenery/WaveCreator.h"
#include "game/sea/Character.h"
#include "game/sea/Magnet.h"
#include "game/sea/Throwing.h"
#include "game/sea/rope/RopeChain.h"
#include "game/sea/rope/RopeController.h"
#include "game/stages/Chiseling.h"
#include "game/stages/Cleaning.h"
#include "game/stages/ElectrolyseCollision.h"
#include "game/stages/Electrolyzing.h"
#include "game/stages/Mud.h"
#include "game/stages/MudPieces.h"
#include "game/stages/OuterScrapes.h"
#include "game/stages/Scrape.h"
#include "game/stages/Scraping.h"
#include "game/stages/Spatula.h"
#include "game/trading/Customer.h"
#include "game/trading/SpeechBubble.h"
#include "game/trading/Trading.h"

namespace app::inspector {
namespace {

using engine::Component;
using engine::Node;

// How a test makes a component of each table's type on a node, with its lists filled so
// that every list field has entries to write.
using Maker = std::function<Component&(Node&)>;

// Makes a Maker for types that need no preparation: the component keeps the values it has right
// after AddComponent.
template <class T>
Maker Add() {
    return [](Node& node) -> Component& { return node.AddComponent<T>(); };
}

// The keys have to equal each table's typeName. A table without an entry here stops the naming
// test at its assertion, and makes the write test throw from at(), so a new table needs a new line
// in this map.
std::map<std::string, Maker> Makers() {
    using namespace engine;
    // A node already has its Transform, so that entry returns the existing one where the others
    // add a component.
    return {
        {"engine::Transform", [](Node& node) -> Component& { return node.GetTransform(); }},
        {"engine::Camera", Add<Camera>()},
        {"engine::Light", Add<Light>()},
        {"engine::RenderSettings", Add<RenderSettings>()},
        {"engine::MeshRenderer",
         [](Node& node) -> Component& {
             // Two materials give the per-material fields two entries; with an empty list there
             // would be nothing to write or compare.
             auto& renderer = node.AddComponent<MeshRenderer>();
             renderer.SetSharedMaterials(
                 {std::make_shared<Material>("base"), std::make_shared<Material>("dirt")});
             return renderer;
         }},
        {"engine::LineRenderer", Add<LineRenderer>()},
        {"engine::SpriteRenderer", Add<SpriteRenderer>()},
        {"engine::ParticleSystem", Add<ParticleSystem>()},
        {"engine::Rigidbody", Add<Rigidbody>()},
        {"engine::BoxCollider", Add<BoxCollider>()},
        {"engine::SphereCollider", Add<SphereCollider>()},
        {"engine::MeshCollider", Add<MeshCollider>()},
        {"engine::Animator", Add<Animator>()},
        {"engine::Image",
         [](Node& node) -> Component& {
             // The RectTransform only accompanies the Image on the node; the Image is what gets
             // returned, since the table under test describes that type.
             node.AddComponent<RectTransform>();
             return node.AddComponent<Image>();
         }},
        {"engine::Text",
         [](Node& node) -> Component& {
             node.AddComponent<RectTransform>();
             return node.AddComponent<Text>();
         }},
        {"engine::RectTransform", Add<RectTransform>()},
        {"engine::Button", Add<Button>()},
        {"game::Manager", Add<game::Manager>()},
        {"game::AnalyticsManager", Add<game::AnalyticsManager>()},
        {"game::InputPanel", Add<game::InputPanel>()},
        {"game::CollectableObject",
         [](Node& node) -> Component& {
             // Two stages and two messages, with differing contents, so that a write to entry 0
             // that lands in entry 1 shows up in the readings.
             auto& find = node.AddComponent<game::CollectableObject>();
             find.stages = {{"Throwing", true, nullptr, 0}, {"Chiseling", false, nullptr, 2}};
             find.customerMessages = {"a", "b"};
             return find;
         }},
        {"game::Throwing", Add<game::Throwing>()},
        {"game::Magnet",
         [](Node& node) -> Component& {
             auto& magnet = node.AddComponent<game::Magnet>();
             // Nine different numbers, so that a mixed-up index or axis cannot go unnoticed by
             // reading the same value elsewhere.
             magnet.movePositions = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
             return magnet;
         }},
        {"game::Character", Add<game::Character>()},
        {"game::Rope::RopeChain", Add<game::Rope::RopeChain>()},
        {"game::Rope::RopeController", Add<game::Rope::RopeController>()},
        {"game::Chiseling", Add<game::Chiseling>()},
        {"game::Mud", Add<game::Mud>()},
        {"game::MudPieces", Add<game::MudPieces>()},
        {"game::Scraping", Add<game::Scraping>()},
        {"game::OuterScrapes", Add<game::OuterScrapes>()},
        {"game::Scrape", Add<game::Scrape>()},
        {"game::Spatula", Add<game::Spatula>()},
        {"game::Cleaning", Add<game::Cleaning>()},
        {"game::Electrolyzing", Add<game::Electrolyzing>()},
        {"game::ElectrolyseCollision", Add<game::ElectrolyseCollision>()},
        {"game::Trading", Add<game::Trading>()},
        {"game::Customer", Add<game::Customer>()},
        {"game::SpeechBubble", Add<game::SpeechBubble>()},
        {"game::TurnClouds", Add<game::TurnClouds>()},
        {"game::WaveCreator", Add<game::WaveCreator>()},
        {"game::RopeBridge", Add<game::RopeBridge>()},
        {"game::FpsCounter", Add<game::FpsCounter>()},
    };
}

// A number other than `current` inside the field's range.
float Other(const Field& field, float current) {
    // An open end of the range is infinite, which is why both ends are tested with isfinite before
    // a point between them is computed.
    const double lo = field.minimum;
    const double hi = field.maximum;
    double next = current + 0.5;
    if (std::isfinite(lo) && std::isfinite(hi)) {
        // Takes the point a quarter of the way up, or three quarters if the field already holds
        // the first. For 0 to 1 that is 0.25, and 0.75 when current is 0.25.
        next = lo + (hi - lo) * 0.25;
        // The comparison is made in float because the result is returned as one: a double 0.1
        // differs from 0.1f, yet would come back as the same value.
        if (static_cast<float>(next) == current) next = lo + (hi - lo) * 0.75;
    } else if (next > hi) {
        // Only an upper limit is in the way here: with a maximum of 2 and a current value of 2,
        // 2.5 is too high and 1.5 is used.
        next = current - 0.5;
    }
    // Covers a current value below the minimum: from 0 with a minimum of 1 and no maximum, 0.5 is
    // still too low and becomes 1.5.
    if (next < lo) next = lo + 0.5;
    return static_cast<float>(next);
}

// A value of the field's kind that differs from `current` in every part.
FieldValue Different(const Field& field, const FieldValue& current) {
    // The value must be of the variant alternative that belongs to the kind, since a write with
    // another type is refused even if the number would fit.
    switch (field.kind) {
        case FieldKind::Bool:
            return !std::get<bool>(current);
        case FieldKind::Int: {
            const int v = std::get<int>(current);
            // Steps down only at the top of the range: with a maximum of 5, 4 becomes 5 and 5
            // becomes 4.
            return v + 1 <= field.maximum ? v + 1 : v - 1;
        }
        case FieldKind::Mask:
            // Flipping a fixed set of bits always gives another mask, whatever the current one is:
            // 0x30 becomes 0x00A5F03F.
            return std::get<std::uint32_t>(current) ^ 0x00A5F00Fu;
        case FieldKind::Float:
            return Other(field, std::get<float>(current));
        case FieldKind::Vec2: {
            const engine::Vec2 v = std::get<engine::Vec2>(current);
            return engine::Vec2(Other(field, v.x), Other(field, v.y));
        }
        case FieldKind::Vec3: {
            // The offsets 10, 20 and 30 keep the axes apart, so swapped components are caught.
            // From (0, 0, 0) without limits the result is (10.5, 20.5, 30.5).
            const engine::Vec3 v = std::get<engine::Vec3>(current);
            // Angles read back in [0, 360): stay inside it.
            return engine::Vec3(std::fmod(Other(field, v.x) + 10.0f, 90.0f),
                                std::fmod(Other(field, v.y) + 20.0f, 90.0f),
                                std::fmod(Other(field, v.z) + 30.0f, 90.0f));
        }
        case FieldKind::Color: {
            const engine::Color c = std::get<engine::Color>(current);
            // Each channel has its own target, so swapped channels are caught, and halving it
            // avoids writing back what is there: red 0.25 becomes 0.125. The targets and their
            // halves are exact in binary and survive an exact comparison.
            auto part = [&](float v, float pick) { return v == pick ? pick * 0.5f : pick; };
            return engine::Color{part(c.r, 0.25f), part(c.g, 0.5f), part(c.b, 0.75f),
                                 part(c.a, 0.625f)};
        }
        case FieldKind::Enum:
            // Wraps round at the end: with 16 values, 15 is followed by 0.
            return (std::get<int>(current) + 1) % field.enumCount;
        case FieldKind::Text:
        case FieldKind::Reference:
            break;
    }
    // No new value is made for Text and Reference, so the caller gets back what it passed in.
    return current;
}

// Compares exactly except for Vec3, where a difference shorter than 0.001 is allowed because
// angles may not read back bit for bit.
bool Near(const FieldValue& a, const FieldValue& b) {
    // Has to come first: std::get below throws if b holds another type than a.
    if (a.index() != b.index()) return false;
    if (const auto* v = std::get_if<engine::Vec3>(&a)) {
        return glm::length(*v - std::get<engine::Vec3>(b)) < 1e-3f;
    }
    return a == b;
}

// Every entry of every field of the component, by "field[index]".
std::map<std::string, FieldValue> Readings(const Component& c, const ComponentTable& table) {
    // Rebuilt from the component on each call, so it holds copies that a later write cannot
    // change. Names must be unique within a table, or two fields would share a key and one would
    // hide the other.
    std::map<std::string, FieldValue> all;
    for (const Field& field : table.fields) {
        for (std::size_t i = 0; i < field.Count(c); ++i) {
            all[std::string(field.name) + "[" + std::to_string(i) + "]"] = ReadField(c, field, i);
        }
    }
    return all;
}

// Ties three things together for each table: the type name the engine reports, the lookup by
// component or by name, and the table's own entry. The lookups are compared by address, so an
// equal copy of the table would not do.
TEST(FieldTables, EveryTableNamesItsTypeAsTheCodeDoesAndEachFieldOnce) {
    const std::map<std::string, Maker> makers = Makers();
    for (const ComponentTable& table : AllTables()) {
        SCOPED_TRACE(table.typeName);
        const auto maker = makers.find(table.typeName);
        ASSERT_NE(maker, makers.end()) << "the test has no way to make one";
        engine::Engine engine;
        Node& node = engine.GetScene().CreateNode("Subject");
        Component& component = maker->second(node);
        EXPECT_EQ(engine::TypeName(component), table.typeName);
        EXPECT_EQ(FindTable(component), &table);
        EXPECT_EQ(FindTable(table.typeName), &table);
        std::set<std::string> names;
        for (const Field& field : table.fields) {
            // insert reports false in second when the name is already in the set, which is how a
            // repeated field is found.
            EXPECT_TRUE(names.insert(field.name).second) << field.name << " twice";
            EXPECT_NE(field.get, nullptr) << field.name;
            if (field.kind == FieldKind::Enum) {
                // Values run from 0 to enumCount - 1, and each needs a name to show.
                for (int v = 0; v < field.enumCount; ++v) EXPECT_NE(field.enumName(v), nullptr);
            }
        }
    }
}

// Each writable entry, written through the inspector's code path, reads back as written,
// and no other field of the component changes with it: a field that writes another
// member than it reads, or that aliases another field, fails here.
TEST(FieldTables, EveryFieldWritesItsOwnValueAndNothingElse) {
    // One component serves all fields of its table, and values written earlier stay in it. That is
    // why the snapshot is taken anew before each write and not once per component.
    const std::map<std::string, Maker> makers = Makers();
    int written = 0;
    for (const ComponentTable& table : AllTables()) {
        engine::Engine engine;
        Node& node = engine.GetScene().CreateNode("Subject");
        Component& component = makers.at(table.typeName)(node);
        for (const Field& field : table.fields) {
            if (!field.Writable()) continue;
            const std::size_t count = field.Count(component);
            // A writable list that is empty would pass the loop below without a single check, so
            // it counts as a failure; the remedy is to fill it in Makers.
            EXPECT_GT(count, 0u) << table.typeName << "." << field.name << " has nothing to write";
            for (std::size_t i = 0; i < count; ++i) {
                SCOPED_TRACE(std::string(table.typeName) + "." + field.name + "[" +
                             std::to_string(i) + "]");
                const auto before = Readings(component, table);
                const FieldValue value = Different(field, ReadField(component, field, i));
                // An empty string means the write was accepted. Stopping here keeps a refused
                // write from causing misleading mismatches in the comparisons that follow.
                ASSERT_EQ(WriteField(component, field, i, value), "");
                EXPECT_TRUE(Near(ReadField(component, field, i), value));
                const auto after = Readings(component, table);
                const std::string key = std::string(field.name) + "[" + std::to_string(i) + "]";
                // Goes through the earlier entries, so a write that makes one disappear is noticed
                // as well: after.at throws for the missing key.
                for (const auto& [name, reading] : before) {
                    if (name == key) continue;
                    EXPECT_TRUE(Near(after.at(name), reading)) << name << " changed too";
                }
                ++written;
            }
        }
    }
    // Keeps the test from passing on nothing, should there be no tables or no writable fields.
    EXPECT_GT(written, 0);
}

TEST(FieldTables, AnEditThroughTheInspectorChangesTheComponentAndIsKeptAsAnOverride) {
    engine::Engine engine;
    Node& stages = engine.GetScene().CreateNode("Stages");
    // The parent matters: an override names its node by the path from the root, which is expected
    // as "Stages/Chiseling" below.
    Node& node = engine.GetScene().CreateNode("Chiseling", &stages.GetTransform());
    auto& chiseling = node.AddComponent<game::Chiseling>();
    const ComponentTable& table = *FindTable(chiseling);
    TuningOverrides tuning;

    // The arguments are component, field, entry index and new value. The literal types count: a
    // float for this field, an unsigned 32-bit number for the mask.
    EXPECT_EQ(tuning.Edit(chiseling, *table.FindField("rotationSpeed"), 0, 0.25f), "");
    EXPECT_EQ(chiseling.rotationSpeed, 0.25f);
    EXPECT_EQ(tuning.Edit(chiseling, *table.FindField("mudMask"), 0, std::uint32_t{0x30}), "");
    EXPECT_EQ(chiseling.mudMask, 0x30u);
    EXPECT_EQ(tuning.Edit(chiseling, *table.FindField("equipmentVerticalMovement"), 0,
                          engine::Vec2(-1.0f, 2.0f)),
              "");
    EXPECT_EQ(chiseling.equipmentVerticalMovement, engine::Vec2(-1.0f, 2.0f));
    // A second edit of the same field replaces its override.
    EXPECT_EQ(tuning.Edit(chiseling, *table.FindField("rotationSpeed"), 0, 0.5f), "");
    // Four edits, three fields. The first override keeps its place in the list and now holds 0.5
    // instead of 0.25.
    ASSERT_EQ(tuning.Overrides().size(), 3u);
    EXPECT_EQ(tuning.Overrides()[0].node, "Stages/Chiseling");
    EXPECT_EQ(tuning.Overrides()[0].component, "game::Chiseling");
    EXPECT_EQ(tuning.Overrides()[0].field, "rotationSpeed");
    EXPECT_EQ(std::get<float>(tuning.Overrides()[0].value), 0.5f);

    // Done after the count above, which this further edit would otherwise raise. The parent was
    // never moved, so the world position is expected to equal the local one.
    const ComponentTable& transform = *FindTable(node.GetTransform());
    EXPECT_EQ(tuning.Edit(node.GetTransform(), *transform.FindField("localPosition"), 0,
                          engine::Vec3(1, 2, 3)),
              "");
    EXPECT_EQ(node.GetTransform().Position(), engine::Vec3(1, 2, 3));
}

TEST(FieldTables, EditsTheFieldsRefuseLeaveEverythingAsItWas) {
    engine::Engine engine;
    Node& node = engine.GetScene().CreateNode("Wash");
    auto& cleaning = node.AddComponent<game::Cleaning>();
    auto& electrolyzing = node.AddComponent<game::Electrolyzing>();
    TuningOverrides tuning;
    const ComponentTable& washing = *FindTable(cleaning);
    const ComponentTable& bath = *FindTable(electrolyzing);
    // Holds references, not copies: the components belong to their node and the fields to their
    // tables, and both outlive the array.
    struct Case {
        Component& component;
        const Field& field;
        std::size_t index;
        FieldValue value;
        std::string problem;
    };
    // The 1 for completeThreshold lies within 0 to 1 but is an int, which a Float field refuses.
    // The colour has one bad channel, and the message must name that one.
    const Case cases[] = {
        {cleaning, *washing.FindField("completeThreshold"), 0, 1.5f, "must be 0 to 1, found 1.5"},
        {cleaning, *washing.FindField("completeThreshold"), 0, NAN, "must be a finite number"},
        {cleaning, *washing.FindField("completeThreshold"), 0, 1, "must be a number"},
        {cleaning, *washing.FindField("paintRadius"), 0, -3, "must be 0 or more, found -3"},
        {cleaning, *washing.FindField("equipment"), 0, std::string("x"), "is read-only"},
        {electrolyzing, *bath.FindField("feedbackEase"), 0, 99, "names no value (99 of 16)"},
        {electrolyzing, *bath.FindField("startColor"), 0, engine::Color{1, -1, 0, 1},
         "green must be 0 or more, found -1"},
        {electrolyzing, *bath.FindField("electricParticles"), 0, std::string("x"), "is read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.name);
        // Equality is exact here, without Near, because a refused edit must not write at all, not
        // even a value that is close.
        const auto before = Readings(c.component, *FindTable(c.component));
        EXPECT_EQ(tuning.Edit(c.component, c.field, c.index, c.value), c.problem);
        EXPECT_EQ(Readings(c.component, *FindTable(c.component)), before);
    }
    // A refused edit must not be remembered either, or it would be kept as an override the
    // component never accepted.
    EXPECT_TRUE(tuning.Empty());
}

TEST(FieldTables, ReferencesShowWhatTheyPointAtOrNone) {
    engine::Engine engine;
    Node& manager = engine.GetScene().CreateNode("Manager");
    auto& m = manager.AddComponent<game::Manager>();
    Node& holder = engine.GetScene().CreateNode("Money Holder");
    Node& flash = engine.GetScene().CreateNode("Flash");
    flash.AddComponent<engine::RectTransform>();
    m.flashImage = &flash.AddComponent<engine::Image>();
    m.moneyParentTransform = &holder.GetTransform();
    // The empty second slot checks that a list keeps its null entries in place and shows them,
    // instead of skipping them.
    m.tutorials = {&holder, nullptr};
    const ComponentTable& table = *FindTable(m);
    // A reference field reads as text, hence the string alternative; index picks the entry for
    // list fields and stays 0 for single ones.
    auto read = [&](const char* name, std::size_t index = 0) {
        return std::get<std::string>(ReadField(m, *table.FindField(name), index));
    };
    // A component is shown as node name plus type, while a Transform or a node is shown by name
    // alone.
    EXPECT_EQ(read("flashImage"), "Flash (engine::Image)");
    EXPECT_EQ(read("moneyParentTransform"), "Money Holder");
    EXPECT_EQ(read("moneyText"), "none");
    EXPECT_EQ(read("tutorials", 0), "Money Holder");
    EXPECT_EQ(read("tutorials", 1), "none");

    // The manager's fields are not reset by the test, so "none" has to come from the target being
    // gone. The fields are read after a whole step, not straight after Destroy.
    holder.Destroy();
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(read("moneyParentTransform"), "none");
    EXPECT_EQ(read("tutorials", 0), "none");
}

}  // namespace
}  // namespace app::inspector
