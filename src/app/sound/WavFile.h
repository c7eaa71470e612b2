#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/sound/SynthDsp.h"

namespace app::sound {

// A clip as a whole RIFF WAVE file in memory: 16-bit PCM, the clip's rate and channels,
// each sample rounded from [-1, 1] (beyond that, clamped) to -32767 to 32767.
std::vector<std::uint8_t> EncodeWav(const SoundClip& clip);

// Writes EncodeWav(clip) to `path`, replacing what was there. Returns what went wrong,
// naming the file, or an empty string.
std::string WriteWav(const std::filesystem::path& path, const SoundClip& clip);

// Synthesises every cue at `sampleRate` and writes it to `directory` (made if missing) as
// <cue name>.wav, e.g. chime-perfect.wav, to listen to. Returns what went wrong, or an
// empty string.
std::string WriteCueFiles(const std::filesystem::path& directory, int sampleRate);

}  // namespace app::sound
