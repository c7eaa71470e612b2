/*
 * Turns sound clips into WAV bytes and files. WriteCueFiles synthesises the cues one at a time and
 * gives each clip to WriteWav, which encodes it whole in memory with EncodeWav before it opens the
 * file. Problems come back as text, and the first one ends the run, leaving the files already
 * written in place.
 */
#include "app/sound/WavFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "app/sound/Synth.h"
#include "engine/services/Sound.h"

namespace app::sound {
namespace {

// Low byte first, as RIFF wants on any machine: 0x1234 goes out as 34 12.
void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(const SoundClip& clip) {
    const auto channels = static_cast<std::uint32_t>(clip.channels);
    const auto rate = static_cast<std::uint32_t>(clip.sampleRate);
    const auto dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, so it is the 44 header bytes less 8,
    // plus the data: 100 samples give 236.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);  // size of the format chunk
    PutU16(out, 1);   // PCM
    PutU16(out, channels);
    PutU32(out, rate);
    PutU32(out, rate * channels * 2);  // bytes per second
    PutU16(out, channels * 2);         // bytes per frame
    PutU16(out, 16);                   // bits per sample
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (float sample : clip.samples) {
        // Scaling by 32767 on both sides keeps the range symmetric: -1 gives -32767, and 0.5 gives
        // 16383.5, rounded to 16384.
        const auto value = static_cast<std::int16_t>(
            std::lround(std::clamp(static_cast<double>(sample), -1.0, 1.0) * 32767.0));
        PutU16(out, static_cast<std::uint16_t>(value));
    }
    return out;
}

std::string WriteWav(const std::filesystem::path& path, const SoundClip& clip) {
    const std::vector<std::uint8_t> bytes = EncodeWav(clip);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return "cannot open " + path.string() + " for writing";
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a late failure such as a full disk shows in the
    // check below.
    file.close();
    if (!file) return "cannot write " + path.string();
    return {};
}

std::string WriteCueFiles(const std::filesystem::path& directory, int sampleRate) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) return "cannot make " + directory.string() + ": " + error.message();
    for (engine::SoundCue cue : engine::AllSoundCues()) {
        SoundClip clip;
        try {
            // Only std::invalid_argument becomes a returned message; other exceptions pass through
            // to the caller.
            clip = Synthesize(cue, sampleRate);
        } catch (const std::invalid_argument& bad) {
            return bad.what();
        }
        std::string problem =
            WriteWav(directory / (std::string(engine::ToString(cue)) + ".wav"), clip);
        if (!problem.empty()) return problem;
    }
    return {};
}

}  // namespace app::sound
