/*
 * Checks the lookups that describe each sound cue, then the ISound implementation that records
 * instead of playing. The lookup tests call plain functions and need no setup. The recording test
 * makes its calls through ISound while it moves a clock by hand, then reads two separate results
 * from the recorder: the list of calls as they were asked, and the state those calls leave behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/core/Time.h"
#include "engine/services/Sound.h"

namespace engine {
namespace {

TEST(Sound, EveryCueHasItsOwnNameAndItsPlaceInTheList) {
    std::set<std::string> names;
    for (int i = 0; i < kSoundCueCount; ++i) {
        const SoundCue cue = AllSoundCues()[static_cast<std::size_t>(i)];
        EXPECT_EQ(static_cast<int>(cue), i);
        const std::string name = ToString(cue);
        EXPECT_NE(name, "unknown");
        EXPECT_TRUE(names.insert(name).second) << name;
        // Names become file names: lower case, digits and dashes only.
        for (char c : name) EXPECT_TRUE((c >= 'a' && c <= 'z') || c == '-') << name;
    }
    // Ties the count to the last cue. A cue inserted before UiClick without raising kSoundCueCount
    // pushes UiClick's value up to the count itself, and this fails.
    EXPECT_EQ(static_cast<int>(SoundCue::UiClick), kSoundCueCount - 1);
}

TEST(Sound, LoopsGroupsAndPause) {
    struct Case {
        SoundCue cue;
        bool loop;
        SoundGroup group;
        bool whilePaused;
    };
    const Case cases[] = {
        {SoundCue::Throw, false, SoundGroup::Effects, false},
        {SoundCue::Spray, true, SoundGroup::Effects, false},
        {SoundCue::Bubbles, true, SoundGroup::Effects, false},
        {SoundCue::BathHum, true, SoundGroup::Effects, false},
        {SoundCue::SeaAmbience, true, SoundGroup::Ambience, false},
        {SoundCue::ChimePerfect, false, SoundGroup::Effects, false},
        {SoundCue::UiClick, false, SoundGroup::Effects, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.cue));
        EXPECT_EQ(IsLoopSound(c.cue), c.loop);
        EXPECT_EQ(GroupOf(c.cue), c.group);
        EXPECT_EQ(PlaysWhilePaused(c.cue), c.whilePaused);
    }
    // The table above has four looping rows, so a total of four over the whole list also proves
    // that no cue left out of the table loops.
    int loops = 0;
    for (SoundCue cue : AllSoundCues()) loops += IsLoopSound(cue) ? 1 : 0;
    EXPECT_EQ(loops, 4);
}

TEST(Sound, VolumesAreClampedAndNaNIsSilent) {
    // NaN needs its own row because it compares false with both limits, so a plain min/max clamp
    // could let it through.
    const float cases[][2] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {2.0f, 1.0f},    {0.0f, 0.0f},
                              {1.0f, 1.0f}, {NAN, 0.0f},   {INFINITY, 1.0f}};
    for (const auto& c : cases) EXPECT_EQ(ClampVolume(c[0]), c[1]) << c[0];
}

TEST(Sound, RecordingKeepsCallsWithTheGameTimeAndTheStateTheyLeave) {
    Time clock;
    RecordingSound recording(&clock);
    ISound& sound = recording;

    clock.time = 0.5;
    sound.Play(SoundCue::Throw);
    sound.StartLoop(SoundCue::Spray);
    sound.StartLoop(SoundCue::SeaAmbience);
    clock.time = 1.25;
    sound.Play(SoundCue::ReelClick);
    sound.Play(SoundCue::ReelClick);
    sound.StopLoop(SoundCue::Spray);
    sound.StopLoop(SoundCue::BathHum);  // never started: state unchanged
    clock.time = 2.0;
    sound.SetPaused(true);
    sound.SetVolume(SoundGroup::Ambience, 1.5f);
    sound.SetMuted(true);

    const auto& calls = recording.Calls();
    // An assert, since the lines below index up to calls[9]. The BathHum stop that changed nothing
    // is still logged, as calls[6]; without it the count would be 9 and the later indices would
    // shift.
    ASSERT_EQ(calls.size(), 10u);
    EXPECT_EQ(calls[0].call, RecordingSound::Call::Play);
    EXPECT_EQ(calls[0].cue, SoundCue::Throw);
    EXPECT_DOUBLE_EQ(calls[0].time, 0.5);
    EXPECT_EQ(calls[5].call, RecordingSound::Call::StopLoop);
    EXPECT_EQ(calls[5].cue, SoundCue::Spray);
    EXPECT_DOUBLE_EQ(calls[5].time, 1.25);
    EXPECT_EQ(calls[8].call, RecordingSound::Call::SetVolume);
    EXPECT_EQ(calls[8].group, SoundGroup::Ambience);
    EXPECT_EQ(calls[8].volume, 1.5f);  // as asked
    EXPECT_TRUE(calls[9].on);
    EXPECT_DOUBLE_EQ(calls[9].time, 2.0);

    EXPECT_EQ(recording.PlayCount(SoundCue::ReelClick), 2);
    EXPECT_EQ(recording.PlayCount(SoundCue::Splash), 0);
    EXPECT_FALSE(recording.LoopRunning(SoundCue::Spray));
    EXPECT_TRUE(recording.LoopRunning(SoundCue::SeaAmbience));
    EXPECT_EQ(recording.LoopsRunning(), 1);
    EXPECT_TRUE(recording.Paused());
    EXPECT_TRUE(recording.Muted());
    EXPECT_EQ(recording.Volume(SoundGroup::Ambience), 1.0f);  // as kept
    EXPECT_EQ(recording.Volume(SoundGroup::Effects), 1.0f);

    // Clear empties the call list only. The loop started before it still counts as running until
    // StopAllLoops.
    recording.Clear();
    EXPECT_TRUE(recording.Calls().empty());
    EXPECT_TRUE(recording.LoopRunning(SoundCue::SeaAmbience));
    sound.StopAllLoops();
    EXPECT_EQ(recording.LoopsRunning(), 0);
}

}  // namespace
}  // namespace engine
