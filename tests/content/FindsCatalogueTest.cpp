/*
 * Feeds JSON to the catalogue parser and loader and checks either the structures they return or
 * the exact text of the error. Most tests start from a minimal valid catalogue with one find and
 * change it in memory, so the change alone explains the outcome. A table of such changes covers
 * the rules on fields, the loader tests go through real files in a temporary folder, and the last
 * two tests judge the catalogue that ships with the game. A result converts to true on success;
 * otherwise its error names the source, the find and the field.
 */
#include "content/FindsCatalogue.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "ContentFixture.h"

namespace content {
namespace {

using nlohmann::json;
using test::MinimalCatalogue;

TEST(FindsCatalogue, ReadsEveryFieldOfAFind) {
    // The minimal catalogue already holds one find whose look has a single box, so the lathe
    // appended here becomes part 1 and the box stays as the example of a part without pose fields.
    json file = MinimalCatalogue();
    // The position, rotation and scale components all differ from one another, so a parser that
    // swapped two axes would fail the comparisons below.
    file["finds"][0]["look"]["parts"].push_back({{"shape", "lathe"},
                                                 {"profile", {{0, 0}, {0.05, 0.01}, {0, 0.1}}},
                                                 {"segments", 7},
                                                 {"color", "#336699"},
                                                 {"position", {0.1, 0.2, 0.3}},
                                                 {"rotation", {10, 20, 30}},
                                                 {"scale", {1, 2, 3}}});
    const CatalogueResult result = ParseFindsCatalogue(file.dump(), "finds.json");
    ASSERT_TRUE(result) << result.error;
    // The size checks are ASSERTs because the lines after them index into the vectors; carrying on
    // with a short vector would be undefined behaviour.
    ASSERT_EQ(result.catalogue->finds.size(), 1u);
    const FindDefinition& find = result.catalogue->finds[0];
    EXPECT_EQ(find.name, "Test find");
    EXPECT_EQ(find.value, 9);
    EXPECT_EQ(find.customerMessages[0], "line 0");
    EXPECT_EQ(find.customerMessages[4], "line 4");
    ASSERT_EQ(find.look.parts.size(), 2u);
    const LookPart& box = find.look.parts[0];
    EXPECT_EQ(box.shape, ShapeKind::Box);
    EXPECT_EQ(box.size, engine::Vec3(0.1f, 0.2f, 0.05f));
    EXPECT_EQ(box.position, engine::Vec3(0.0f));  // absent pose fields read as none
    EXPECT_EQ(box.scale, engine::Vec3(1.0f));
    const LookPart& lathe = find.look.parts[1];
    EXPECT_EQ(lathe.shape, ShapeKind::Lathe);
    ASSERT_EQ(lathe.profile.size(), 3u);
    EXPECT_EQ(lathe.profile[1], engine::Vec2(0.05f, 0.01f));
    EXPECT_EQ(lathe.segments, 7);
    // Two hex digits map straight onto 0 to 1 by dividing by 255, with no gamma step: 0x33 is 51,
    // giving 0.2, and 0x99 is 153, giving 0.6.
    EXPECT_FLOAT_EQ(lathe.color.r, 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(lathe.color.b, 0x99 / 255.0f);
    EXPECT_EQ(lathe.rotation, engine::Vec3(10, 20, 30));
    EXPECT_EQ(lathe.scale, engine::Vec3(1, 2, 3));
    EXPECT_EQ(find.dirt.seed, 77u);
    EXPECT_FLOAT_EQ(find.dirt.coverage, 0.8f);
    EXPECT_EQ(find.mud.pieces, 6);
    EXPECT_EQ(find.crust.pieces, 5);
    // The stages of a find run parallel to kStages, so slot k must carry the name and the
    // controller index of entry k. The minimal find skips none of them.
    for (std::size_t k = 0; k < kStageCount; ++k) {
        EXPECT_EQ(find.stages[k].name, kStages[k].name);
        EXPECT_EQ(find.stages[k].index, kStages[k].index);
        EXPECT_TRUE(find.stages[k].enabled);
    }
}

// One row of the fault table: a label for the test trace, an edit that spoils a valid catalogue,
// and the error expected from it.
struct BrokenCatalogue {
    const char* what;
    std::function<void(json&)> breakIt;
    const char* message;  // the whole message after "finds.json: "
};

// Returns a reference into the document, so that assigning through it or erasing from it changes
// the file itself. The reference must not be kept across a push_back on "finds", which may move
// the elements.
json& Find(json& file) {
    return file["finds"][0];
}
// Reaches the first part of the first find, which is the box until a row replaces it.
json& Part(json& file) {
    return Find(file)["look"]["parts"][0];
}
// Replaces the whole part instead of editing it, so the box's own "size" field goes away. The
// result is a valid sphere, which leaves the caller's next edit as the only fault.
void MakeSphere(json& file) {
    Part(file) = {
        {"shape", "sphere"}, {"radius", 0.1}, {"segments", 8}, {"rings", 4}, {"color", "#808080"}};
}

// Each row should hold one fault, since the whole message is compared. A message counts finds from
// 0 and quotes the name once it is known to be a text, so a missing or numeric name gives plain
// "find 0". In the row with the long shape name, 36 one-byte letters precede two-byte ones; the
// cut falls after the first byte of a pair, and that half letter must come out as U+FFFD. The seed
// 4294967296 is one past the 32-bit maximum, and 18446744073709551615 would turn into -1 if it
// were read as a signed 64-bit number.
const BrokenCatalogue kBrokenCatalogues[] = {
    {"top level not an object", [](json& f) { f = json::array(); },
     "top level: must be an object, found an array of 0"},
    {"no version", [](json& f) { f.erase("version"); }, "version: missing"},
    {"another version", [](json& f) { f["version"] = 2; },
     "version: must be 1 (the format this game reads), found 2"},
    {"unknown top-level field", [](json& f) { f["extra"] = true; }, "extra: unknown field"},
    {"no finds", [](json& f) { f["finds"] = json::array(); },
     "finds: must hold 1 to 64 finds, found 0"},
    {"find not an object", [](json& f) { Find(f) = 3; },
     "find 0: entry: must be an object, found 3"},
    {"no name", [](json& f) { Find(f).erase("name"); }, "find 0: name: missing"},
    {"name of a wrong type", [](json& f) { Find(f)["name"] = 5; },
     "find 0: name: must be a text, found 5"},
    {"empty name", [](json& f) { Find(f)["name"] = "  "; },
     "find 0 (\"  \"): name: must not be empty"},
    {"a name of two lines", [](json& f) { Find(f)["name"] = "Old\nkey"; },
     "find 0 (\"Old\\nkey\"): name: must be one line"},
    {"a line with a control character", [](json& f) { Find(f)["customerMessages"][1] = "a\tb"; },
     "find 0 (\"Test find\"): customerMessages[1]: must not hold control characters other than "
     "line breaks"},
    {"a long shape name cut inside a letter",
     [](json& f) { Part(f)["shape"] = std::string(36, 'x') + "\u00e9\u00e9\u00e9"; },
     "find 0 (\"Test find\"): look.parts[0].shape: must be one of box, sphere, cylinder, cone, "
     "capsule, torus, lathe, arc; found \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\ufffd...\""},
    {"two finds of one name", [](json& f) { f["finds"].push_back(Find(f)); },
     "find 1 (\"Test find\"): name: is already the name of find 0"},
    {"value with a fraction", [](json& f) { Find(f)["value"] = 3.5; },
     "find 0 (\"Test find\"): value: must be a whole number from 1 to 100000, found 3.5"},
    {"value of nothing", [](json& f) { Find(f)["value"] = 0; },
     "find 0 (\"Test find\"): value: must be a whole number from 1 to 100000, found 0"},
    {"value as text", [](json& f) { Find(f)["value"] = "9"; },
     "find 0 (\"Test find\"): value: must be a whole number from 1 to 100000, found \"9\""},
    {"four customer lines", [](json& f) { Find(f)["customerMessages"].erase(4); },
     "find 0 (\"Test find\"): customerMessages: must hold 5 customer lines, found 4"},
    {"customer lines not a list", [](json& f) { Find(f)["customerMessages"] = "hello"; },
     "find 0 (\"Test find\"): customerMessages: must be an array of customer lines, found "
     "\"hello\""},
    {"an empty customer line", [](json& f) { Find(f)["customerMessages"][2] = ""; },
     "find 0 (\"Test find\"): customerMessages[2]: must not be empty"},
    {"a customer line of a wrong type", [](json& f) { Find(f)["customerMessages"][3] = 1; },
     "find 0 (\"Test find\"): customerMessages[3]: must be a text, found 1"},
    {"no look", [](json& f) { Find(f).erase("look"); }, "find 0 (\"Test find\"): look: missing"},
    {"no parts", [](json& f) { Find(f)["look"]["parts"] = json::array(); },
     "find 0 (\"Test find\"): look.parts: must hold 1 to 24 shapes, found 0"},
    {"unknown shape", [](json& f) { Part(f)["shape"] = "pyramid"; },
     "find 0 (\"Test find\"): look.parts[0].shape: must be one of box, sphere, cylinder, cone, "
     "capsule, torus, lathe, arc; found \"pyramid\""},
    {"colour of five digits", [](json& f) { Part(f)["color"] = "#12345"; },
     "find 0 (\"Test find\"): look.parts[0].color: must be a colour written \"#RRGGBB\", found "
     "\"#12345\""},
    {"colour by name", [](json& f) { Part(f)["color"] = "red"; },
     "find 0 (\"Test find\"): look.parts[0].color: must be a colour written \"#RRGGBB\", found "
     "\"red\""},
    {"colour with alpha", [](json& f) { Part(f)["color"] = "#11223344"; },
     "find 0 (\"Test find\"): look.parts[0].color: must be a colour written \"#RRGGBB\", found "
     "\"#11223344\""},
    {"no corrosion", [](json& f) { Find(f)["look"].erase("corrosion"); },
     "find 0 (\"Test find\"): look.corrosion: missing"},
    {"a size too large", [](json& f) { Part(f)["size"][1] = 5; },
     "find 0 (\"Test find\"): look.parts[0].size[1]: must be 0.002 to 2, found 5"},
    {"a size of two numbers",
     [](json& f) {
         // A braced list of plain numbers becomes a JSON array, here with two entries, so the
         // length is reported before any single entry.
         Part(f)["size"] = {0.1, 0.1};
     },
     "find 0 (\"Test find\"): look.parts[0].size: must be an array of 3 numbers, found an array "
     "of 2"},
    {"a negative radius", [](json& f) { MakeSphere(f), Part(f)["radius"] = -0.1; },
     "find 0 (\"Test find\"): look.parts[0].radius: must be 0.002 to 2, found -0.1"},
    {"a field of another shape",
     [](json& f) {
         // The comma operator runs MakeSphere first, then adds the field. The three values would
         // be acceptable for a box; only their presence on a sphere is wrong.
         MakeSphere(f), Part(f)["size"] = {1, 1, 1};
     },
     "find 0 (\"Test find\"): look.parts[0].size: unknown field"},
    {"too many segments", [](json& f) { MakeSphere(f), Part(f)["segments"] = 100; },
     "find 0 (\"Test find\"): look.parts[0].segments: must be a whole number from 3 to 64, found "
     "100"},
    {"a position far away",
     [](json& f) {
         // Only z is outside the range from -2 to 2, so the message must point at index 2 and not
         // at the array as a whole.
         Part(f)["position"] = {0, 0, 3};
     },
     "find 0 (\"Test find\"): look.parts[0].position[2]: must be -2 to 2, found 3"},
    {"a mirroring scale",
     [](json& f) {
         // The lower limit of 0.05 rules out zero and negative factors alike, so no part can be
         // flattened or mirrored through its scale.
         Part(f)["scale"] = {-1, 1, 1};
     },
     "find 0 (\"Test find\"): look.parts[0].scale[0]: must be 0.05 to 20, found -1"},
    {"an open lathe",
     [](json& f) {
         // The outer list turns into an object because each of its entries is a pair that starts
         // with a string; the profile's pairs start with numbers and stay arrays. The profile
         // begins at radius 0 but ends at radius 0.1, which leaves the shape open.
         Part(f) = {{"shape", "lathe"},
                    {"profile", {{0, 0}, {0.1, 0}, {0.1, 0.1}}},
                    {"segments", 8},
                    {"color", "#808080"}};
     },
     "find 0 (\"Test find\"): look.parts[0].profile: must start and end on the axis (radius 0), "
     "so that the shape is closed"},
    {"a lathe point of three numbers",
     [](json& f) {
         // Both end points sit on the axis here, so the closing rule is met and only the middle
         // point, with its three numbers, is at fault.
         Part(f) = {{"shape", "lathe"},
                    {"profile", {{0, 0}, {0.1, 0, 1}, {0, 0.1}}},
                    {"segments", 8},
                    {"color", "#808080"}};
     },
     "find 0 (\"Test find\"): look.parts[0].profile[1]: must be a (radius, height) pair, found an "
     "array of 3"},
    {"a thick torus",
     [](json& f) {
         // The limit depends on another field: 0.06 is compared with the majorRadius of 0.05, and
         // the message quotes both numbers.
         Part(f) = {{"shape", "torus"}, {"majorRadius", 0.05}, {"minorRadius", 0.06},
                    {"segments", 8},    {"sides", 6},          {"color", "#808080"}};
     },
     "find 0 (\"Test find\"): look.parts[0].minorRadius: must be below majorRadius (0.05), found "
     "0.06"},
    {"a short capsule",
     [](json& f) {
         // Two caps of radius 0.05 need a height of 0.1 between them, so 0.06 is too short.
         Part(f) = {{"shape", "capsule"}, {"radius", 0.05}, {"height", 0.06},
                    {"segments", 8},      {"rings", 2},     {"color", "#808080"}};
     },
     "find 0 (\"Test find\"): look.parts[0].height: must be at least twice the radius (0.1), "
     "found 0.06"},
    {"an arc wider than its bend",
     [](json& f) {
         // Half the width has to stay below the bend radius, or the inner side would cross the
         // centre: 0.05 is over the limit of 2 * 0.02 = 0.04.
         Part(f) = {{"shape", "arc"}, {"radius", 0.02}, {"width", 0.05},     {"depth", 0.01},
                    {"angle", 180},   {"segments", 8},  {"color", "#808080"}};
     },
     "find 0 (\"Test find\"): look.parts[0].width: must be below twice the radius (0.04), found "
     "0.05"},
    {"a dirt seed below 0", [](json& f) { Find(f)["dirt"]["seed"] = -1; },
     "find 0 (\"Test find\"): dirt.seed: must be a whole number from 0 to 4294967295, found -1"},
    {"a dirt seed past 32 bits", [](json& f) { Find(f)["dirt"]["seed"] = 4294967296ull; },
     "find 0 (\"Test find\"): dirt.seed: must be a whole number from 0 to 4294967295, found "
     "4294967296"},
    {"a dirt seed past 64 bits", [](json& f) { Find(f)["dirt"]["seed"] = 18446744073709551615ull; },
     "find 0 (\"Test find\"): dirt.seed: must be a whole number from 0 to 4294967295, found "
     "18446744073709551615"},
    {"dirt over more than all", [](json& f) { Find(f)["dirt"]["coverage"] = 1.5; },
     "find 0 (\"Test find\"): dirt.coverage: must be 0.2 to 1, found 1.5"},
    {"no mud", [](json& f) { Find(f).erase("mud"); }, "find 0 (\"Test find\"): mud: missing"},
    {"mud pieces as text", [](json& f) { Find(f)["mud"]["pieces"] = "six"; },
     "find 0 (\"Test find\"): mud.pieces: must be a whole number from 0 to 32, found \"six\""},
    {"no stages", [](json& f) { Find(f).erase("stages"); },
     "find 0 (\"Test find\"): stages: missing"},
    {"five stages", [](json& f) { Find(f)["stages"].erase(5); },
     "find 0 (\"Test find\"): stages: must hold 6 stages (Throwing, Chiseling, Cleaning, "
     "Electrolyzing, Scraping, Trading), found 5"},
    {"stages out of order", [](json& f) { std::swap(Find(f)["stages"][1], Find(f)["stages"][2]); },
     "find 0 (\"Test find\"): stages[1].name: must be \"Chiseling\" (the stages run in the order "
     "Throwing, Chiseling, Cleaning, Electrolyzing, Scraping, Trading), found \"Cleaning\""},
    {"a stage on the wrong controller", [](json& f) { Find(f)["stages"][4]["index"] = 4; },
     "find 0 (\"Test find\"): stages[4].index: must be 1, the Scraping controller's position, "
     "found 4"},
    {"a stage index below 0", [](json& f) { Find(f)["stages"][3]["index"] = -5; },
     "find 0 (\"Test find\"): stages[3].index: must be a whole number from 0 to 2147483647, found "
     "-5"},
    {"throwing skipped", [](json& f) { Find(f)["stages"][0]["enabled"] = false; },
     "find 0 (\"Test find\"): stages[0].enabled: must be true: no find skips Throwing"},
    {"trading skipped", [](json& f) { Find(f)["stages"][5]["enabled"] = false; },
     "find 0 (\"Test find\"): stages[5].enabled: must be true: no find skips Trading"},
    {"enabled as text", [](json& f) { Find(f)["stages"][2]["enabled"] = "yes"; },
     "find 0 (\"Test find\"): stages[2].enabled: must be true or false, found \"yes\""},
    {"chiselling a find without mud", [](json& f) { Find(f)["mud"]["pieces"] = 0; },
     "find 0 (\"Test find\"): mud.pieces: must be at least 1, since the find goes through "
     "Chiseling"},
    {"scraping a find without crust", [](json& f) { Find(f)["crust"]["pieces"] = 0; },
     "find 0 (\"Test find\"): crust.pieces: must be at least 1, since the find goes through "
     "Scraping"},
    {"crust left on a find that skips scraping",
     [](json& f) { Find(f)["stages"][4]["enabled"] = false; },
     "find 0 (\"Test find\"): crust.pieces: must be 0, since the find skips Scraping, found 5"},
    {"a fault in the second find",
     [](json& f) {
         // This is a copy, so the first find stays valid and the fault can only be found by
         // reading on to the second.
         json second = Find(f);
         // Without a new name the copy would break the rule against two finds of one name, and
         // that fault could be reported in place of the one meant here.
         second["name"] = "Second";
         second["look"]["parts"][0]["shape"] = 7;
         // Appended only after the edits, as push_back stores its own copy and later changes to
         // the local would not reach the file.
         f["finds"].push_back(second);
     },
     "find 1 (\"Second\"): look.parts[0].shape: must be one of box, sphere, cylinder, cone, "
     "capsule, torus, lathe, arc; found 7"},
};

// Runs each row on its own fresh catalogue, so edits never add up from one row to the next.
TEST(FindsCatalogue, NamesTheFileTheFindAndTheFieldOfEveryFault) {
    for (const BrokenCatalogue& broken : kBrokenCatalogues) {
        // Without the label in the trace, a failure would not tell which row of the table it came
        // from.
        SCOPED_TRACE(broken.what);
        json file = MinimalCatalogue();
        broken.breakIt(file);
        // The file is written indented, yet the expected messages hold no line numbers: once the
        // text is valid JSON, faults are located by field path.
        const CatalogueResult result = ParseFindsCatalogue(file.dump(2), "finds.json");
        // EXPECT lets the loop go on after a failure, so one run shows every row that broke.
        EXPECT_FALSE(result);
        EXPECT_EQ(result.error, std::string("finds.json: ") + broken.message);
    }
}

// Faults of syntax have no field to name, so they are located by line and column, both counted
// from 1.
TEST(FindsCatalogue, ReportsWhereTheTextIsNotJson) {
    const struct {
        const char* text;
        // Only the start is fixed, because what follows is the JSON library's own wording and may
        // change with the library.
        const char* start;  // how the message starts
    } cases[] = {
        {"", "finds.json: not valid JSON at line 1, column 1: "},
        {"{\n  \"version\": 1,\n  \"finds\": [,]\n}",
         "finds.json: not valid JSON at line 3, column 13: "},
        // The parser places a fault at the end of the token it did not expect.
        {"{\"version\": 1 \"finds\": []}", "finds.json: not valid JSON at line 1, column 21: "},
        {"{\"version\": 1}\n]", "finds.json: not valid JSON at line 2, column 1: "},
    };
    // In the third case the unexpected token "finds" fills columns 15 to 21, which is why 21 is
    // expected. The fourth shows that text after a complete document is a fault too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CatalogueResult result = ParseFindsCatalogue(c.text, "finds.json");
        EXPECT_FALSE(result);
        // Calling rfind with position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(result.error.rfind(c.start, 0), 0u) << result.error;
        // A message that stops after the prefix would pass the check above, so it must also be
        // longer.
        EXPECT_GT(result.error.size(), std::string(c.start).size()) << "no reason given";
    }
}

// 1e400 is well-formed JSON but exceeds the largest double, about 1.8e308. The fault is one of
// range and not of syntax, so its message carries no line or column.
TEST(FindsCatalogue, ReportsANumberTooLargeForJson) {
    const CatalogueResult result = ParseFindsCatalogue("{\"version\": 1e400}", "finds.json");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, "finds.json: not valid JSON: number overflow parsing '1e400'");
}

// Covers three ways in which a path fails before any parsing: nothing there, something that is not
// a file, and a file that is too big.
TEST(FindsCatalogue, ReportsAFileThatCannotBeRead) {
    const test::TemporaryDirectory folder;
    const std::filesystem::path missing = folder.Path() / "finds.json";
    CatalogueResult result = LoadFindsCatalogue(missing);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, missing.string() + ": cannot be read: no such file");

    // The folder itself exists, so this must be told apart from the missing file above.
    result = LoadFindsCatalogue(folder.Path());
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, folder.Path().string() + ": cannot be read: not a regular file");

    const std::filesystem::path huge = folder.Path() / "huge.json";
    {
        // Binary mode keeps the size on disk exact, and the enclosing block closes the stream so
        // that all bytes are written before the loader looks at the file.
        std::ofstream out(huge, std::ios::binary);
        // One byte past the limit is the smallest size that must be refused: the limit is 4194304
        // bytes, hence the 4194305 in the message.
        out << std::string(kMaximumCatalogueBytes + 1, ' ');
    }
    result = LoadFindsCatalogue(huge);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error.rfind(huge.string() + ": cannot be read: 4194305 bytes is more", 0), 0u)
        << result.error;
}

// Loads the same path twice, first with good content and then with bad, to show that the loader
// reads the file anew and puts the full path where the parser tests have a plain label.
TEST(FindsCatalogue, LoadsAFileAndNamesItInItsFaults) {
    const test::TemporaryDirectory folder;
    const std::filesystem::path file = folder.Path() / "finds.json";
    test::WriteFile(file, MinimalCatalogue().dump());
    const CatalogueResult good = LoadFindsCatalogue(file);
    ASSERT_TRUE(good) << good.error;
    EXPECT_EQ(good.catalogue->finds[0].name, "Test find");

    json broken = MinimalCatalogue();
    // The JSON stays valid and only the value breaks its range, so the message comes from the
    // field checks behind the loader.
    Find(broken)["value"] = -3;
    test::WriteFile(file, broken.dump());
    const CatalogueResult bad = LoadFindsCatalogue(file);
    EXPECT_FALSE(bad);
    EXPECT_EQ(bad.error, file.string() +
                             ": find 0 (\"Test find\"): value: must be a whole number from 1 to "
                             "100000, found -3");
}

// Ties the shipped data to the parser's rules: a bad edit to the game's catalogue fails here with
// the message that names the field.
TEST(FindsCatalogue, ShippedCatalogueLoadsClean) {
    const CatalogueResult result = test::LoadShippedCatalogue();
    ASSERT_TRUE(result) << result.error;
    EXPECT_GE(result.catalogue->finds.size(), 8u);
}

// The road of the shipped finds: every stage that can be skipped is skipped by some
// find, and some catches disappoint (below the character's happy value of 10) while
// others please.
TEST(FindsCatalogue, ShippedFindsSkipEveryStageThatCanBeSkippedAndSpreadTheirValues) {
    const CatalogueResult result = test::LoadShippedCatalogue();
    ASSERT_TRUE(result) << result.error;
    constexpr int kMinimumHappyValue = 10;
    int below = 0;
    int atOrAbove = 0;
    // A value of exactly 10 counts as pleasing, since only values below the limit go to the first
    // counter.
    for (const FindDefinition& find : result.catalogue->finds) {
        (find.value < kMinimumHappyValue ? below : atOrAbove) += 1;
    }
    EXPECT_GE(below, 2);
    EXPECT_GE(atOrAbove, 2);
    for (const StageInfo& info : kStages) {
        // The parser refuses a find that disables Throwing or Trading, so demanding a skip of
        // those could never be met.
        if (!info.skippable) continue;
        bool skipped = false;
        for (const FindDefinition& find : result.catalogue->finds) {
            // One find that has the stage disabled is enough; once true, the flag stays true for
            // the remaining finds.
            skipped = skipped || !find.Enabled(info.stage);
        }
        EXPECT_TRUE(skipped) << info.name << " is skipped by no find";
    }
}

}  // namespace
}  // namespace content
