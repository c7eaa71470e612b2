/*
 * Checks the options' text form both ways: FormatOptions writes JSON and ParseOptions reads it
 * back. A parse reports at three levels: `whole` says why the text is unusable, `faults` names
 * single refused values, and `unknown` carries keys it does not know so that they can be written
 * again. The returned options hold defaults wherever nothing good was read.
 */
#include "app/options/GameOptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

using ::testing::HasSubstr;

TEST(GameOptions, WrittenAndReadBackTheyComeOutTheSameWithANewerVersionsKeys) {
    GameOptions options;
    // 0 and 100 are both accepted, and so is the window's negative x, which a display left of the
    // primary gives.
    options.effectsVolume = 0;
    options.ambienceVolume = 100;
    options.muted = true;
    options.fullscreen = true;
    options.window = WindowGeometry{-1200, 40, 800, 1000};
    nlohmann::json unknown = {{"language", "fr"}, {"colourblind", {{"mode", 2}}}};

    const std::string text = FormatOptions(options, unknown);
    EXPECT_EQ(text.back(), '\n');
    const OptionsParse parse = ParseOptions(text);
    EXPECT_TRUE(parse.whole.empty()) << parse.whole;
    EXPECT_TRUE(parse.faults.empty());
    EXPECT_EQ(parse.options, options);
    EXPECT_EQ(parse.unknown, unknown);

    // Defaults, no window yet: the file a player can read and edit by hand.
    EXPECT_EQ(FormatOptions(GameOptions{}),
              "{\n"
              "  \"effectsVolume\": 80,\n"
              "  \"ambienceVolume\": 60,\n"
              "  \"muted\": false,\n"
              "  \"fullscreen\": false\n"
              "}\n");
    EXPECT_EQ(ParseOptions("{}").options, GameOptions{});
}

TEST(GameOptions, ABadValueIsNamedAndOnlyThatOptionFallsBackToItsDefault) {
    struct Case {
        const char* text;
        const char* fault;
    };
    // Each text has one bad key beside a good `muted`. 18446744073709551615 is the largest
    // unsigned 64-bit number, which a plain cast to int would turn into -1. A window is refused as
    // one value: a missing height drops its good x, y and width too.
    const Case cases[] = {
        {R"({"effectsVolume": 140, "muted": true})", "effectsVolume holds 140, not a whole number"},
        {R"({"effectsVolume": -1, "muted": true})", "effectsVolume holds -1"},
        {R"({"effectsVolume": 50.5, "muted": true})", "effectsVolume holds 50.5"},
        {R"({"effectsVolume": "80", "muted": true})", "effectsVolume holds \"80\""},
        {R"({"effectsVolume": 18446744073709551615, "muted": true})", "effectsVolume holds"},
        {R"({"ambienceVolume": null, "muted": true})", "ambienceVolume holds null"},
        {R"({"fullscreen": 1, "muted": true})", "fullscreen holds 1, not true or false"},
        {R"({"window": {"x": 0, "y": 0, "width": 100, "height": 800}, "muted": true})",
         "window holds"},
        {R"({"window": {"x": 0, "y": 0, "width": 800}, "muted": true})", "window holds"},
        {R"({"window": {"x": 0, "y": 9999999, "width": 800, "height": 800}, "muted": true})",
         "window holds"},
        {R"({"window": [0, 0, 800, 800], "muted": true})", "window holds [0,0,800,800]"},
    };
    for (const Case& c : cases) {
        const OptionsParse parse = ParseOptions(c.text);
        EXPECT_TRUE(parse.whole.empty()) << c.text;
        ASSERT_EQ(parse.faults.size(), 1u) << c.text;
        EXPECT_THAT(parse.faults.front(), HasSubstr(c.fault));
        EXPECT_TRUE(parse.options.muted) << c.text << ": the good key is kept";
        // A refused volume goes back to the default and is not clamped: 140 does not become 100.
        EXPECT_EQ(parse.options.effectsVolume, GameOptions::kDefaultEffectsVolume) << c.text;
        EXPECT_EQ(parse.options.ambienceVolume, GameOptions::kDefaultAmbienceVolume) << c.text;
        EXPECT_FALSE(parse.options.fullscreen) << c.text;
        EXPECT_FALSE(parse.options.window) << c.text;
    }
}

TEST(GameOptions, TextThatIsNoObjectIsUnusableAsAWhole) {
    struct Case {
        const char* text;
        const char* whole;
    };
    // Blank text is reported as empty, not as a JSON error. The text with trailing words starts
    // with a complete object, yet its `muted` is not kept.
    const Case cases[] = {
        {"", "the file is empty"},
        {" \n\t", "the file is empty"},
        {"{\"muted\": tru", "not valid JSON"},
        {"{\"muted\": true} trailing", "not valid JSON"},
        {"[1, 2]", "the top level is a JSON array, not an object"},
        {"\"options\"", "the top level is a JSON string"},
    };
    for (const Case& c : cases) {
        const OptionsParse parse = ParseOptions(c.text);
        EXPECT_THAT(parse.whole, HasSubstr(c.whole)) << c.text;
        EXPECT_EQ(parse.options, GameOptions{}) << c.text;
    }
}

}  // namespace
}  // namespace app
