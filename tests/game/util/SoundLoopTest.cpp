#include "game/util/SoundLoop.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/runtime/Engine.h"

namespace game {
namespace {

using Call = engine::RecordingSound::Call;

TEST(SoundLoop, ReachesTheServiceOnlyOnChangesAndNeverStopsAnotherHoldersLoop) {
    engine::Engine engine;
    auto recording = std::make_unique<engine::RecordingSound>();
    engine::RecordingSound& sound = *recording;
    engine.SetSound(std::move(recording));

    SoundLoop spray(engine::SoundCue::Spray);
    SoundLoop other(engine::SoundCue::Spray);
    other.Stop(engine);  // never started: nothing
    EXPECT_TRUE(sound.Calls().empty());

    spray.Start(engine);
    spray.Start(engine);  // every frame of the action may ask again
    EXPECT_TRUE(spray.Held());
    other.Stop(engine);  // the same cue, but not its loop
    EXPECT_TRUE(sound.LoopRunning(engine::SoundCue::Spray));

    spray.Stop(engine);
    spray.Stop(engine);  // the action's end, then the end sequence, then OnDestroy
    EXPECT_FALSE(spray.Held());
    EXPECT_FALSE(sound.LoopRunning(engine::SoundCue::Spray));
    ASSERT_EQ(sound.Calls().size(), 2u);
    EXPECT_EQ(sound.Calls()[0].call, Call::StartLoop);
    EXPECT_EQ(sound.Calls()[1].call, Call::StopLoop);
    EXPECT_EQ(sound.Calls()[1].cue, engine::SoundCue::Spray);

    spray.Start(engine);  // a new touch holds it again
    EXPECT_TRUE(sound.LoopRunning(engine::SoundCue::Spray));
}

}  // namespace
}  // namespace game
