/*
 * Encodes sound clips as WAV and reads them back through SDL's own loader, so the format is judged
 * by an independent reader. The first test keeps the bytes in memory and compares single samples.
 * The second writes a whole directory of cues and compares each file's rate, channels and sample
 * count with a fresh synthesis, then provokes failures and looks for the cause in the returned
 * text, where an empty string means success.
 */
#include "app/sound/WavFile.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "app/sound/Synth.h"
#include "engine/services/ServiceTestSupport.h"

namespace app::sound {
namespace {

// A WAV file read back by SDL's own reader.
struct Loaded {
    SDL_AudioSpec sound{};
    std::vector<std::int16_t> samples;
    bool ok = false;
};

// The 1 passed to SDL makes it close `source` on success and on failure, so callers must not close
// it themselves. A null source also ends as a failed load, with `ok` still false.
Loaded Load(SDL_RWops* source) {
    Loaded loaded;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(source, 1, &loaded.sound, &buffer, &length) == nullptr) return loaded;
    // `length` counts bytes and a sample takes two, so 16 bytes become 8 samples. This holds for
    // 16-bit data.
    loaded.samples.resize(length / 2);
    std::memcpy(loaded.samples.data(), buffer, length);
    SDL_FreeWAV(buffer);
    loaded.ok = true;
    return loaded;
}

TEST(WavFile, SdlReadsBackWhatWasWrittenRoundedAndClamped) {
    SoundClip clip(22050, 2, 0.0);
    clip.samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.5f, -2.0f, 0.25f};
    const std::vector<std::uint8_t> bytes = EncodeWav(clip);
    // SDL reads straight from this memory without copying it, so `bytes` has to outlive the load.
    const Loaded loaded = Load(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())));
    ASSERT_TRUE(loaded.ok) << SDL_GetError();
    EXPECT_EQ(loaded.sound.freq, 22050);
    EXPECT_EQ(loaded.sound.channels, 2);
    EXPECT_EQ(loaded.sound.format, AUDIO_S16LSB);
    // The scale is 32767 with halves rounded away from zero: 0.5 gives 16383.5, stored as 16384,
    // and 0.25 gives 8191.75, stored as 8192. Clamping comes out symmetric, so -2.0 ends at -32767
    // and not at -32768.
    const std::vector<std::int16_t> expected = {0,      16384, -16384, 32767,
                                                -32767, 32767, -32767, 8192};
    EXPECT_EQ(loaded.samples, expected);
}

TEST(WavFile, EveryCueIsWrittenUnderItsNameAndAProblemNamesTheFile) {
    engine::testsupport::ScratchDirectory scratch;
    const auto directory = scratch / "sounds";
    ASSERT_EQ(WriteCueFiles(directory, 44100), "");
    for (engine::SoundCue cue : engine::AllSoundCues()) {
        SCOPED_TRACE(engine::ToString(cue));
        const auto path = directory / (std::string(engine::ToString(cue)) + ".wav");
        const Loaded loaded = Load(SDL_RWFromFile(path.string().c_str(), "rb"));
        ASSERT_TRUE(loaded.ok) << SDL_GetError();
        const SoundClip clip = Synthesize(cue, 44100);
        EXPECT_EQ(loaded.sound.freq, 44100);
        EXPECT_EQ(loaded.sound.channels, clip.channels);
        EXPECT_EQ(loaded.samples.size(), clip.samples.size());
    }
    // The count catches what the loop cannot: extra files left in the directory, or two cues
    // sharing one name.
    EXPECT_EQ(engine::testsupport::EntryNames(directory).size(),
              static_cast<std::size_t>(engine::kSoundCueCount));

    // A regular file stands where a directory is needed, so nothing can be created below it.
    const auto blocked = scratch / "a-file";
    engine::testsupport::WriteText(blocked, "not a directory");
    const std::string problem = WriteWav(blocked / "x.wav", Synthesize(engine::SoundCue::UiClick));
    EXPECT_NE(problem.find((blocked / "x.wav").string()), std::string::npos) << problem;
    EXPECT_NE(WriteCueFiles(blocked, 48000), "");
    EXPECT_NE(WriteCueFiles(scratch / "other", 1000).find("sample rate 1000"), std::string::npos);
}

}  // namespace
}  // namespace app::sound
