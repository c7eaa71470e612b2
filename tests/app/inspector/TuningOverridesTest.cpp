/*
 * Follows tuning values from edits on live components to JSON text and back into another scene.
 * Edit sets a field and records the override, Save and ToJson write the records, Load and Parse
 * turn text into a tuning or a single error, and ApplyTo sets the values in a scene and returns a
 * message for each override without a target. Faults of the text are therefore found without a
 * scene, and missing nodes or components only in ApplyTo. Each Tunable builds the same nodes in
 * the same order, so overrides recorded in one fit another.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/inspector/ComponentFields.h"
#include "app/inspector/TuningOverrides.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/runtime/Engine.h"
#include "game/stages/Chiseling.h"
#include "game/stages/Electrolyzing.h"

namespace app::inspector {
namespace {

namespace fs = std::filesystem;

// A scene with something of every kind of value to tune.
struct Tunable {
    // Besides the kinds of value, the scene covers the ways an override finds its target: by a
    // nested path (Stages/Bath), by an index into a list (the cube's two materials) and by a count
    // among components of one type (the gate's two boxes).
    Tunable() {
        engine::Scene& scene = engine.GetScene();
        engine::Node& stages = scene.CreateNode("Stages");
        chiseling =
            &scene.CreateNode("Chiseling", &stages.GetTransform()).AddComponent<game::Chiseling>();
        bath =
            &scene.CreateNode("Bath", &stages.GetTransform()).AddComponent<game::Electrolyzing>();
        engine::Node& cube = scene.CreateNode("Red Cube");
        renderer = &cube.AddComponent<engine::MeshRenderer>();
        // Two separate materials, so that a change to one can be shown to leave the other alone.
        renderer->SetSharedMaterials(
            {std::make_shared<engine::Material>("a"), std::make_shared<engine::Material>("b")});
        engine::Node& gate = scene.CreateNode("Gate");
        // No pointer to this box is kept. It is there to make the next one the second of its type,
        // which the file writes as "which": 1.
        gate.AddComponent<engine::BoxCollider>();
        secondBox = &gate.AddComponent<engine::BoxCollider>();
        transform = &cube.GetTransform();
    }
    // Finds the field by name in the table for the component's type and passes the edit on. Both
    // lookups are used unchecked, so the type must have a table and the field must be in it. The
    // result is empty on success. The node path and "which" are not passed in; the tuning works
    // them out from the component.
    std::string Edit(engine::Component& c, const char* field, std::size_t index, FieldValue v) {
        return tuning.Edit(c, *FindTable(c)->FindField(field), index, std::move(v));
    }

    engine::Engine engine;
    TuningOverrides tuning;
    game::Chiseling* chiseling = nullptr;
    game::Electrolyzing* bath = nullptr;
    engine::MeshRenderer* renderer = nullptr;
    engine::BoxCollider* secondBox = nullptr;
    engine::Transform* transform = nullptr;
};

// A new folder for each instance, deleted with everything in it when the test ends, also when an
// ASSERT leaves the test early.
struct TempDir {
    TempDir() {
        // A writable array and not a pointer to a literal, because mkdtemp replaces the X
        // characters in place.
        char pattern[] = "/tmp/seafinds-tuning-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

TEST(TuningOverrides, AWrittenFileLoadsBackTheSameValues) {
    Tunable made;
    // Floats that have no short decimal form in double precision.
    EXPECT_EQ(made.Edit(*made.chiseling, "rotationSpeed", 0, 0.1f), "");
    EXPECT_EQ(made.Edit(*made.chiseling, "hitFrequency", 0, 1e-7f), "");
    // All 32 bits set: the value does not fit a signed 32-bit integer, so it survives only if
    // masks are kept unsigned.
    EXPECT_EQ(made.Edit(*made.chiseling, "mudMask", 0, std::uint32_t{0xFFFFFFFFu}), "");
    // A number with many digits and one close to the largest float, about 3.4e38, are the hard
    // cases for writing and reading.
    EXPECT_EQ(made.Edit(*made.chiseling, "equipmentHorizontalMovement", 0,
                        engine::Vec2(-123456.789f, 3.0e38f)),
              "");
    EXPECT_EQ(made.Edit(*made.bath, "feedbackEase", 0, static_cast<int>(engine::Ease::OutBack)),
              "");
    // Enum fields are edited as whole numbers; 1 is expected back as State::Out below.
    EXPECT_EQ(made.Edit(*made.bath, "currentState", 0, 1), "");
    EXPECT_EQ(made.Edit(*made.bath, "targetColor", 0, engine::Color{0.2f, 0.4f, 0.6f, 0.8f}), "");
    // The index picks the material: 1 is the second one, and the first must stay white.
    EXPECT_EQ(made.Edit(*made.renderer, "color", 1, engine::Color{1.0f, 0.5f, 0.0f, 1.0f}), "");
    EXPECT_EQ(made.Edit(*made.secondBox, "size", 0, engine::Vec3(2, 3, 4)), "");
    EXPECT_EQ(made.Edit(*made.secondBox, "isTrigger", 0, true), "");
    EXPECT_EQ(made.Edit(*made.transform, "localPosition", 0, engine::Vec3(0.3f, -7, 1e-3f)), "");

    TempDir dir;
    const fs::path file = dir.path / "tuning.json";
    std::string error;
    ASSERT_TRUE(made.tuning.Save(file, error)) << error;
    // Save writes to a file with .tmp added to the name, and none of that may be left after a
    // success.
    EXPECT_FALSE(fs::exists(dir.path / "tuning.json.tmp"));

    const TuningLoadResult loaded = TuningOverrides::Load(file);
    ASSERT_TRUE(loaded.tuning) << loaded.error;
    // Comparing the text covers each override at once, before a scene is involved.
    EXPECT_EQ(loaded.tuning->ToJson(), made.tuning.ToJson());

    // A second scene with untouched values, so what the checks below find can only have come from
    // the file.
    Tunable fresh;
    // An empty list means that each override found its target.
    EXPECT_TRUE(loaded.tuning->ApplyTo(fresh.engine.GetScene()).empty());
    EXPECT_EQ(fresh.chiseling->rotationSpeed, 0.1f);
    EXPECT_EQ(fresh.chiseling->hitFrequency, 1e-7f);
    EXPECT_EQ(fresh.chiseling->mudMask, 0xFFFFFFFFu);
    EXPECT_EQ(fresh.chiseling->equipmentHorizontalMovement, engine::Vec2(-123456.789f, 3.0e38f));
    EXPECT_EQ(fresh.bath->feedbackEase, engine::Ease::OutBack);
    EXPECT_EQ(fresh.bath->currentState, game::Electrolyzing::State::Out);
    EXPECT_EQ(fresh.bath->targetColor, (engine::Color{0.2f, 0.4f, 0.6f, 0.8f}));
    EXPECT_EQ(fresh.renderer->SharedMaterials()[1]->GetColor(engine::properties::kColor),
              (engine::Color{1.0f, 0.5f, 0.0f, 1.0f}));
    // Still white, so the override with index 1 did not reach the first material.
    EXPECT_EQ(fresh.renderer->SharedMaterials()[0]->GetColor(engine::properties::kColor),
              engine::Color::White());
    EXPECT_EQ(fresh.secondBox->Size(), engine::Vec3(2, 3, 4));
    EXPECT_TRUE(fresh.secondBox->IsTrigger());
    // GetComponent gives the gate's first box, which must not have taken the override meant for
    // the second.
    EXPECT_FALSE(
        fresh.engine.GetScene().FindNode("Gate")->GetComponent<engine::BoxCollider>()->IsTrigger());
    EXPECT_EQ(fresh.transform->LocalPosition(), engine::Vec3(0.3f, -7, 1e-3f));
}

TEST(TuningOverrides, TheFileSaysWhatItSetsInWords) {
    Tunable made;
    // Goes in as a number but is written as "InBack", so the file does not depend on how the enum
    // is numbered.
    made.Edit(*made.bath, "feedbackEase", 0, static_cast<int>(engine::Ease::InBack));
    made.Edit(*made.secondBox, "center", 0, engine::Vec3(0.5f, 0, 0));
    made.Edit(*made.renderer, "emissionColor", 0, engine::Color{0, 0, 0.25f, 1});
    // The whole text is compared, so indentation and the final newline count too. Keys are in
    // alphabetical order inside each object, while the overrides stay in the order of the edits.
    // "which" is written only for the second box and left out where it would be 0. "index" is
    // written for the material colour even though it is 0, because that field is a list, and is
    // left out for fields that are not.
    EXPECT_EQ(made.tuning.ToJson(), R"({
  "overrides": [
    {
      "component": "game::Electrolyzing",
      "field": "feedbackEase",
      "node": "Stages/Bath",
      "value": "InBack"
    },
    {
      "component": "engine::BoxCollider",
      "field": "center",
      "node": "Gate",
      "value": [
        0.5,
        0.0,
        0.0
      ],
      "which": 1
    },
    {
      "component": "engine::MeshRenderer",
      "field": "emissionColor",
      "index": 0,
      "node": "Red Cube",
      "value": [
        0.0,
        0.0,
        0.25,
        1.0
      ]
    }
  ],
  "version": 1
}
)");
}

// Wraps the body in an otherwise valid file, so a case has only its own fault. The body may hold
// several entries separated by commas.
std::string Entry(const std::string& body) {
    return R"({"version": 1, "overrides": [)" + body + "]}";
}

TEST(TuningOverrides, ABrokenFileIsRefusedWithTheFieldNamed) {
    // Leaves out the opening brace and ends with a comma, so a case puts "{" in front and goes
    // straight on with its remaining keys.
    const std::string chisel = R"("node": "Stages/Chiseling", "component": "game::Chiseling", )";
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"{\"version\": 1,\n \"overrides\": [}",
         "t.json: not valid JSON at line 2, column 16: syntax error while parsing value - "
         "unexpected '}'; expected '[', '{', or a literal"},
        {"[]", "t.json: must hold one object, found an array of 0"},
        {R"({"version": 2, "overrides": []})", "t.json: version: must be 1, found 2"},
        {R"({"version": 1})", "t.json: overrides: is missing"},
        {R"({"version": 1, "overrides": [], "extra": 0})",
         "t.json: \"extra\" is not a key of a tuning file (version, overrides)"},
        {Entry("3"), "t.json: overrides[0]: must be an object, found 3"},
        {Entry(R"({"component": "game::Chiseling"})"), "t.json: overrides[0]: node: is missing"},
        {Entry(R"({"node": "A", "component": "game::Nothing", "field": "x", "value": 1})"),
         "t.json: overrides[0] (A game::Nothing): component: no tuning fields are known for this "
         "type"},
        {Entry("{" + chisel + R"("field": "rotationSpeeed", "value": 1})"),
         "t.json: overrides[0] (Stages/Chiseling game::Chiseling.rotationSpeeed): field: "
         "game::Chiseling has no tuning field of this name"},
        {Entry("{" + chisel + R"("field": "equipment", "value": 1})"),
         "t.json: overrides[0] (Stages/Chiseling game::Chiseling.equipment): field: is read-only"},
        {Entry("{" + chisel + R"("field": "rotationSpeed", "value": "fast"})"),
         "t.json: overrides[0] (Stages/Chiseling game::Chiseling.rotationSpeed): value: must be a "
         "number, found \"fast\""},
        {Entry("{" + chisel + R"("field": "rotationSpeed"})"),
         "t.json: overrides[0] (Stages/Chiseling game::Chiseling.rotationSpeed): value: is "
         "missing"},
        {Entry("{" + chisel + R"("field": "rotationSpeed", "value": 1e39})"),
         "t.json: overrides[0] (Stages/Chiseling game::Chiseling.rotationSpeed): value: is beyond "
         "the numbers a field can hold, found 1e+39"},
        {Entry("{" + chisel + R"("field": "completeThreshold", "value": 2})"),
         "t.json: overrides[0] (Stages/Chiseling game::Chiseling.completeThreshold): value: must "
         "be 0 to 1, found 2"},
        {Entry("{" + chisel + R"("field": "equipmentVerticalMovement", "value": [1, "up"]})"),
         "t.json: overrides[0] (Stages/Chiseling game::Chiseling.equipmentVerticalMovement): "
         "value: [1] must be a number, found \"up\""},
        {Entry("{" + chisel + R"("field": "equipmentVerticalMovement", "value": [1, 2, 3]})"),
         "t.json: overrides[0] (Stages/Chiseling game::Chiseling.equipmentVerticalMovement): "
         "value: must be an array of 2 numbers, found an array of 3"},
        {Entry("{" + chisel + R"("field": "mudMask", "value": -1})"),
         "t.json: overrides[0] (Stages/Chiseling game::Chiseling.mudMask): value: must be a layer "
         "mask, a whole number from 0 to 4294967295, found -1"},
        {Entry("{" + chisel + R"("field": "mudMask", "value": 4294967296})"),
         "t.json: overrides[0] (Stages/Chiseling game::Chiseling.mudMask): value: must be a layer "
         "mask, a whole number from 0 to 4294967295, found 4294967296"},
        {Entry("{" + chisel + R"("field": "rotationSpeed", "index": 1, "value": 1})"),
         "t.json: overrides[0] (Stages/Chiseling game::Chiseling.rotationSpeed): index: must be 0: "
         "the field is not a list"},
        {Entry("{" + chisel + R"("field": "rotationSpeed", "which": -1, "value": 1})"),
         "t.json: overrides[0] (Stages/Chiseling game::Chiseling.rotationSpeed): which: must be a "
         "whole number of 0 or more, found -1"},
        {Entry("{" + chisel + R"("field": "rotationSpeed", "value": 1, "unit": "deg"})"),
         "t.json: overrides[0]: \"unit\" is not a key of an override (node, component, which, "
         "field, index, value)"},
        {Entry(R"({"node": "B", "component": "game::Electrolyzing", "field": "feedbackEase",
                   "value": "Bouncy"})"),
         "t.json: overrides[0] (B game::Electrolyzing.feedbackEase): value: must be one of "
         "Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, "
         "InOutCubic, InQuart, OutQuart, InOutQuart, InBack, OutBack, InOutBack, found "
         "\"Bouncy\""},
        {Entry(R"({"node": "M", "component": "game::Manager", "field": "startStageIndex",
                   "value": 1.5})"),
         "t.json: overrides[0] (M game::Manager.startStageIndex): value: must be a whole number, "
         "found 1.5"},
        {Entry(R"({"node": "C", "component": "engine::MeshRenderer", "field": "color",
                   "index": 2, "value": [1, 1, 1]})"),
         "t.json: overrides[0] (C engine::MeshRenderer.color[2]): value: must be an array of 4 "
         "numbers (red, green, blue, alpha), found an array of 3"},
        {Entry("{" + chisel + R"("field": "rotationSpeed", "value": 1}, 7)"),
         "t.json: overrides[1]: must be an object, found 7"},
    };
    for (const Case& c : cases) {
        // The name is only a label put in front of the message; no file is opened here.
        const TuningLoadResult result = TuningOverrides::Parse(c.text, "t.json");
        EXPECT_FALSE(result.tuning.has_value()) << c.text;
        // The message is compared in full, so a change to its wording has to be made here as well.
        EXPECT_EQ(result.error, c.error) << c.text;
    }
}

TEST(TuningOverrides, FilesThatCannotBeReadOrWrittenSaySo) {
    TempDir dir;
    const TuningLoadResult missing = TuningOverrides::Load(dir.path / "none.json");
    EXPECT_EQ(missing.error, (dir.path / "none.json").string() + ": cannot be read: no such file");
    // The folder exists, so it gets a different message from the missing file above.
    const TuningLoadResult folder = TuningOverrides::Load(dir.path);
    EXPECT_EQ(folder.error, dir.path.string() + ": cannot be read: not a regular file");
    // A FIFO is refused without being opened (opening one would wait for a writer), and a
    // link to nothing says so.
    const fs::path fifo = dir.path / "fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(TuningOverrides::Load(fifo).error,
              fifo.string() + ": cannot be read: not a regular file");
    const fs::path dangling = dir.path / "dangling.json";
    // The target is never created. The link itself exists, and the message says so instead of
    // calling the file missing.
    fs::create_symlink(dir.path / "gone.json", dangling);
    EXPECT_EQ(
        TuningOverrides::Load(dangling).error,
        dangling.string() + ": cannot be read: '" + dangling.string() + "' is a link to nothing");
    {
        // The block closes the stream, so the whole size is on disk before Load looks at it. The
        // limit is 1024 * 1024 = 1048576 bytes and the file is one byte longer. It holds only
        // spaces, yet the complaint is about its size and not about its JSON.
        std::ofstream big(dir.path / "big.json");
        big << std::string(kMaximumTuningBytes + 1, ' ');
    }
    EXPECT_EQ(TuningOverrides::Load(dir.path / "big.json").error,
              (dir.path / "big.json").string() +
                  ": cannot be read: 1048577 bytes is more than a "
                  "tuning file may hold (1048576)");

    // A tuning without overrides will do, because saving already fails at creating the file.
    TuningOverrides tuning;
    std::string error;
    // Save does not create missing folders. It fails at its first step, the temporary file, which
    // is why the message names the .tmp path.
    const fs::path nowhere = dir.path / "no such folder" / "tuning.json";
    EXPECT_FALSE(tuning.Save(nowhere, error));
    EXPECT_EQ(error, nowhere.string() + ": cannot be written: creating '" + nowhere.string() +
                         ".tmp': No such file or directory");
}

TEST(TuningOverrides, OverridesTheSceneDoesNotHoldAreNamedAndTheRestAreSet) {
    // All five entries are well formed, so Parse accepts them. Only the scene shows that the first
    // four have no target: a misspelt node, a component the node lacks, a third box where there
    // are two, and a sixth material where there are two.
    const TuningLoadResult loaded = TuningOverrides::Parse(Entry(R"(
        {"node": "Stages/Chiselling", "component": "game::Chiseling", "field": "rotationSpeed",
         "value": 0.5},
        {"node": "Red Cube", "component": "game::Chiseling", "field": "rotationSpeed",
         "value": 0.5},
        {"node": "Gate", "component": "engine::BoxCollider", "which": 2, "field": "size",
         "value": [1, 1, 1]},
        {"node": "Red Cube", "component": "engine::MeshRenderer", "field": "color", "index": 5,
         "value": [1, 1, 1, 1]},
        {"node": "Stages/Chiseling", "component": "game::Chiseling", "field": "rotationSpeed",
         "value": 0.75})"),
                                                           "t.json");
    ASSERT_TRUE(loaded.tuning) << loaded.error;
    Tunable scene;
    // One message for each failed override, in the order of the file. "which" counts from 0 while
    // the message counts from 1, so "which": 2 is written as #2 in the name and as component 3 in
    // the text.
    EXPECT_EQ(loaded.tuning->ApplyTo(scene.engine.GetScene()),
              (std::vector<std::string>{
                  "Stages/Chiselling game::Chiseling.rotationSpeed: the scene has no node at "
                  "Stages/Chiselling",
                  "Red Cube game::Chiseling.rotationSpeed: the node has no game::Chiseling",
                  "Gate engine::BoxCollider#2.size: the node has no component 3 of type "
                  "engine::BoxCollider",
                  "Red Cube engine::MeshRenderer.color[5]: has 2 entries, so index 5 names none",
              }));
    // The last override is still set after four failures, so ApplyTo does not stop at the first
    // one.
    EXPECT_EQ(scene.chiseling->rotationSpeed, 0.75f);
}

}  // namespace
}  // namespace app::inspector
