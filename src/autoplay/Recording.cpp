/*
 * Turns a run's recording into text and back. Writing goes through one function per kind of line,
 * which FormatRecording puts in file order. Reading goes through a Parser used for a single text:
 * Parse cuts it into lines, gives them to Header until the clock line has been read and to Body
 * afterwards, and stops at the first fault with a message naming the line. Both depend on state
 * left by earlier lines, such as the clock, the last frame and the step lengths so far, so lines
 * must be handled in file order.
 */
#include "autoplay/Recording.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "engine/services/DataDirectory.h"

namespace autoplay {
namespace {

constexpr std::string_view kMagic = "seafinds-recording";
constexpr float kFixedFrameSeconds = 1.0f / 60.0f;

// Without a format or precision, to_chars writes the shortest text that reads back as the same
// float, so 360.5 becomes "360.5". If it reports an error, nothing is appended.
void AppendNumber(std::string& out, float value) {
    std::array<char, 48> text{};
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
    out.append(text.data(), error == std::errc() ? end : text.data());
}

const char* KindWord(engine::PointerInput::Kind kind) {
    switch (kind) {
        case engine::PointerInput::Kind::Down:
            return "down";
        case engine::PointerInput::Kind::Move:
            return "move";
        case engine::PointerInput::Kind::Up:
            return "up";
    }
    // Reached only by a value outside the three kinds, which is then written as a move.
    return "move";
}

// The words of one line, split at single spaces: an empty word (two spaces, a space at
// either end) is a fault of the line.
struct Words {
    // Views into the line that was split, so they are valid only as long as the parsed text is.
    std::array<std::string_view, 8> word{};
    std::size_t count = 0;
    bool tooMany = false;
    bool emptyWord = false;
};

// Always yields at least one word, so callers may look at word[0] unchecked: an empty line gives
// one empty word. "a  b" gives "a", "" and "b" with emptyWord set. Words past the eighth are
// dropped and only tooMany tells of them, while the scan still runs to the end so that an empty
// word there is noticed.
Words Split(std::string_view line) {
    Words words;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = line.find(' ', start);
        const std::string_view word = line.substr(
            start, space == std::string_view::npos ? std::string_view::npos : space - start);
        if (word.empty()) words.emptyWord = true;
        if (words.count == words.word.size()) {
            words.tooMany = true;
        } else {
            words.word[words.count++] = word;
        }
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    return words;
}

// Cuts what it quotes to 40 bytes, so that a very long line from the file can't swell the error
// message.
std::string Quoted(std::string_view text) {
    constexpr std::size_t kShown = 40;
    std::string out = "'";
    out += text.substr(0, kShown);
    if (text.size() > kShown) out += "...";
    out += "'";
    return out;
}

// Reads the lines of one recording, keeping what the lines so far say.
class Parser {
public:
    Parser(std::string_view name, std::string& error) : name_(name), error_(error) {}

    std::optional<Recording> Parse(std::string_view text);

private:
    // Always returns false, so a check can fail with "return Fail(...)". Each call overwrites the
    // error, so callers must stop at the first failure for its message to stand.
    bool Fail(const std::string& what) {
        error_ = std::string(name_) + ": line " + std::to_string(line_) + ": " + what;
        return false;
    }

    // Reads a whole word as a decimal integer within minimum and maximum, both included. `out` is
    // written only on success. "12x" fails because the parse must end exactly at the word's end.
    template <class Int>
    bool Whole(std::string_view word, std::string_view what, Int minimum, Int maximum, Int& out) {
        const char* first = word.data();
        const char* last = word.data() + word.size();
        Int value{};
        std::from_chars_result parsed{first, std::errc::invalid_argument};
        // from_chars reads no '+', and an unsigned "-1" fails as it should.
        if (!word.empty()) parsed = std::from_chars(first, last, value);
        const auto [end, error] = parsed;
        // Tested before the "not a number" case, so digits too large for Int are reported as out
        // of range. With a range of 0 to 8192, "9000" parses and fails on the range, and
        // "99999999999" doesn't fit an int and gets the same message.
        if (error == std::errc::result_out_of_range ||
            (error == std::errc() && end == last && (value < minimum || value > maximum))) {
            return Fail(std::string(what) + " " + Quoted(word) + " is out of range (" +
                        std::to_string(minimum) + " to " + std::to_string(maximum) + ")");
        }
        if (error != std::errc() || end != last) {
            return Fail(std::string(what) + " must be a whole number, got " + Quoted(word));
        }
        out = value;
        return true;
    }

    // Like Whole, for a float: the word must be used up to its end, the limits are included, and
    // `out` is written only on success.
    bool Real(std::string_view word, std::string_view what, float minimum, float maximum,
              float& out) {
        const char* first = word.data();
        const char* last = word.data() + word.size();
        float value = 0.0f;
        const auto [end, error] = std::from_chars(first, last, value);
        // from_chars accepts "nan" and "inf". This test has to be separate because a NaN compares
        // false with both limits and would pass the range check below.
        if (error == std::errc() && end == last && !std::isfinite(value)) {
            return Fail(std::string(what) + " must be a finite number, got " + Quoted(word));
        }
        if (error == std::errc::result_out_of_range ||
            (error == std::errc() && end == last && (value < minimum || value > maximum))) {
            AppendRange(what, word, minimum, maximum);
            return false;
        }
        if (error != std::errc() || end != last) {
            return Fail(std::string(what) + " must be a number, got " + Quoted(word));
        }
        out = value;
        return true;
    }

    // Sets the error itself and returns nothing, so the caller has to return false.
    void AppendRange(std::string_view what, std::string_view word, float minimum, float maximum) {
        std::string range;
        AppendNumber(range, minimum);
        range += " to ";
        AppendNumber(range, maximum);
        Fail(std::string(what) + " " + Quoted(word) + " is out of range (" + range + ")");
    }

    // Checks the field count before any field is read. Split stores eight words at most, so a
    // longer line is reported as having 9 fields, however many it has.
    bool Fields(const Words& words, std::size_t expected, std::string_view form) {
        if (words.count != expected || words.tooMany) {
            return Fail("expected '" + std::string(form) + "', got " +
                        std::to_string(words.tooMany ? words.word.size() + 1 : words.count) +
                        (words.count == 1 && !words.tooMany ? " field" : " fields"));
        }
        return true;
    }

    bool Header(std::string_view line, std::size_t index);
    bool Body(std::string_view line);
    bool Frame(std::string_view word, std::uint64_t& frame);

    // Both this view and the error reference belong to the caller and must outlive the parser.
    std::string_view name_;
    std::string& error_;
    // Counted from 1, for messages; Parse sets it before anything on the line can fail.
    std::size_t line_ = 0;
    Recording recording_;
    bool sawStart_ = false;
    // Set by the clock line, which ends the header: from then on lines go to Body.
    bool sawClock_ = false;
    // The highest frame number accepted so far, 0 before the first. Events and steps both raise
    // it.
    std::uint64_t lastFrame_ = 0;
};

// The first three lines are known by their index. After them comes an optional start line and then
// the clock line, so a header has four or five lines.
bool Parser::Header(std::string_view line, std::size_t index) {
    const Words words = Split(line);
    const std::string_view key = words.word[0];
    if (index == 0) {
        // The first word is checked before the field count, so a file of another kind is told it
        // isn't a recording rather than that a field is missing.
        if (key != kMagic) {
            return Fail("not a recording of this game (it starts with '" + std::string(kMagic) +
                        " " + std::to_string(Recording::kVersion) + "')");
        }
        if (!Fields(words, 2, "seafinds-recording VERSION")) return false;
        // Any version from 0 up is parsed first, so that a well-formed but different one gets the
        // message that names both versions.
        int version = 0;
        if (!Whole<int>(words.word[1], "the version", 0, std::numeric_limits<int>::max(),
                        version)) {
            return false;
        }
        if (version != Recording::kVersion) {
            return Fail("a recording of version " + std::to_string(version) +
                        "; this game reads version " + std::to_string(Recording::kVersion));
        }
        return true;
    }
    if (index == 1) {
        if (key != "seed") return Fail("expected the seed ('seed N'), got " + Quoted(line));
        // The && chain stops at the first check that fails, which keeps that check's message. The
        // seed may use the full 64 bits.
        return Fields(words, 2, "seed N") &&
               Whole<std::uint64_t>(words.word[1], "the seed", 0,
                                    std::numeric_limits<std::uint64_t>::max(), recording_.seed);
    }
    if (index == 2) {
        if (key != "size") {
            return Fail("expected the screen size ('size WIDTH HEIGHT'), got " + Quoted(line));
        }
        return Fields(words, 3, "size WIDTH HEIGHT") &&
               Whole<int>(words.word[1], "the width", 0, Recording::kMaximumSize,
                          recording_.width) &&
               Whole<int>(words.word[2], "the height", 0, Recording::kMaximumSize,
                          recording_.height);
    }
    // Taken once only. A second start line skips this branch and ends in the failure at the
    // bottom, which asks for the clock.
    if (key == "start" && !sawStart_) {
        sawStart_ = true;
        if (!Fields(words, 3, "start STAGE FIND")) return false;
        int stage = 0;
        // "-" leaves the stage unset, and then the find must be "-" too. "start 2 -" sets stage 2
        // and no find, and "start - 5" is refused.
        if (words.word[1] == "-") {
            if (words.word[2] != "-") return Fail("a start find needs a start stage");
        } else {
            if (!Whole<int>(words.word[1], "the start stage", 0, 1000, stage)) return false;
            recording_.startStage = stage;
        }
        if (words.word[2] != "-") {
            int find = 0;
            if (!Whole<int>(words.word[2], "the start find", 0, std::numeric_limits<int>::max(),
                            find)) {
                return false;
            }
            recording_.startFind = find;
        }
        return true;
    }
    if (key == "clock") {
        if (!Fields(words, 2, "clock fixed|wall")) return false;
        if (words.word[1] != "fixed" && words.word[1] != "wall") {
            return Fail("the clock is 'fixed' or 'wall', got " + Quoted(words.word[1]));
        }
        recording_.wallClock = words.word[1] == "wall";
        sawClock_ = true;
        return true;
    }
    return Fail("expected the clock ('clock fixed' or 'clock wall'), got " + Quoted(line));
}

// Reads a line's frame number and checks it against the lines before. Several lines may share a
// frame, so an equal number passes. lastFrame_ moves only after every check has passed.
bool Parser::Frame(std::string_view word, std::uint64_t& frame) {
    if (!Whole<std::uint64_t>(word, "the frame", 1, std::numeric_limits<std::uint64_t>::max(),
                              frame)) {
        return false;
    }
    if (frame < lastFrame_) {
        return Fail("frame " + std::to_string(frame) + " comes after frame " +
                    std::to_string(lastFrame_) + "; frames never go back");
    }
    // On the wall clock a frame is open until its step line arrives. With 4 steps read, only frame
    // 5 is accepted, for events and for the step itself; after that step only frame 6 is.
    const std::uint64_t steps = recording_.stepSeconds.size();
    if (recording_.wallClock && frame != steps + 1) {
        return Fail("frame " + std::to_string(frame) + " after the step of frame " +
                    std::to_string(steps) +
                    "; on the wall clock every frame from 1 has a step "
                    "line, in order");
    }
    lastFrame_ = frame;
    return true;
}

// Handles one line after the header: the end line, a step, a resize or a pointer report. An event
// is added to the recording only once all its fields have passed.
bool Parser::Body(std::string_view line) {
    const Words words = Split(line);
    if (words.word[0] == "end") {
        if (!Fields(words, 2, "end FRAMES")) return false;
        std::uint64_t frames = 0;
        if (!Whole<std::uint64_t>(words.word[1], "the frame count", 0,
                                  std::numeric_limits<std::uint64_t>::max(), frames)) {
            return false;
        }
        // On the wall clock the end count must match the step lines exactly. On the fixed clock it
        // may lie past the last event, since frames without input leave no line.
        if (recording_.wallClock && frames != recording_.stepSeconds.size()) {
            return Fail("the run ends after " + std::to_string(frames) + " frames, but " +
                        std::to_string(recording_.stepSeconds.size()) + " have their step line");
        }
        // Also catches events left without their step on the wall clock: 4 steps, an event for
        // frame 5 and then "end 4" pass the check above and fail here.
        if (frames < lastFrame_) {
            return Fail("the run ends after " + std::to_string(frames) + " frames, before frame " +
                        std::to_string(lastFrame_) + " above");
        }
        recording_.frames = frames;
        recording_.finished = true;
        return true;
    }
    std::uint64_t frame = 0;
    // Needed before word[1] is used to choose the kind of line. The end line was handled first, so
    // it gets its own message when its count is missing.
    if (words.count < 2) {
        return Fail("expected 'FRAME down|move|up|size|step ...' or 'end FRAMES', got " +
                    Quoted(line));
    }
    const std::string_view what = words.word[1];
    if (what == "step") {
        if (!recording_.wallClock) {
            return Fail("a step line in a recording on the fixed clock (every frame is 1/60 s)");
        }
        float seconds = 0.0f;
        // Frame has to run before the length is stored, because it compares with the number of
        // steps already held. Storing the length is what opens the next frame.
        if (!Fields(words, 3, "FRAME step SECONDS") || !Frame(words.word[0], frame) ||
            !Real(words.word[2], "the frame's length", 0.0f, Recording::kMaximumStepSeconds,
                  seconds)) {
            return false;
        }
        recording_.stepSeconds.push_back(seconds);
        return true;
    }
    Recording::Event event;
    if (what == "size") {
        if (!Fields(words, 4, "FRAME size WIDTH HEIGHT") || !Frame(words.word[0], frame) ||
            !Whole<int>(words.word[2], "the width", 0, Recording::kMaximumSize, event.width) ||
            !Whole<int>(words.word[3], "the height", 0, Recording::kMaximumSize, event.height)) {
            return false;
        }
        event.kind = Recording::Event::Kind::Resize;
    } else if (what == "down" || what == "move" || what == "up") {
        engine::PointerInput& input = event.pointer;
        input.kind = what == "down"   ? engine::PointerInput::Kind::Down
                     : what == "move" ? engine::PointerInput::Kind::Move
                                      : engine::PointerInput::Kind::Up;
        // The fields go straight into the local event, so a failure halfway leaves the recording's
        // list as it was. Negative positions are accepted, and so is -1 as the pointer id.
        if (!Fields(words, 6, "FRAME " + std::string(what) + " X Y BUTTON POINTER") ||
            !Frame(words.word[0], frame) ||
            !Real(words.word[2], "x", -Recording::kPositionLimit, Recording::kPositionLimit,
                  input.position.x) ||
            !Real(words.word[3], "y", -Recording::kPositionLimit, Recording::kPositionLimit,
                  input.position.y) ||
            !Whole<int>(words.word[4], "the button", 0, 2, input.button) ||
            !Whole<int>(words.word[5], "the pointer id", -1, std::numeric_limits<int>::max(),
                        input.pointerId)) {
            return false;
        }
        event.kind = Recording::Event::Kind::Pointer;
    } else {
        return Fail("unknown item " + Quoted(what) + " (down, move, up, size, step or end)");
    }
    event.frame = frame;
    recording_.events.push_back(event);
    return true;
}

// Checks each line's bytes and spacing before its meaning. On failure the result is empty and the
// error holds one message; on success the error isn't touched.
std::optional<Recording> Parser::Parse(std::string_view text) {
    if (text.empty()) {
        line_ = 1;
        Fail("the file is empty, not a recording");
        return std::nullopt;
    }
    std::size_t start = 0;
    std::size_t index = 0;
    while (start < text.size()) {
        line_ = index + 1;
        const std::size_t end = text.find('\n', start);
        // A last line without its LF may have lost digits, so it is refused even if it would
        // parse: "end 36" could be the start of "end 3600".
        if (end == std::string_view::npos) {
            Fail("the line is cut off before its end (the file is truncated)");
            return std::nullopt;
        }
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            Fail("the line ends in a carriage return; a recording's lines end in LF alone");
            return std::nullopt;
        }
        // The length is given because a view made from the literal alone would stop at the NUL and
        // hold nothing.
        if (line.find_first_of(std::string_view("\0\t", 2)) != std::string_view::npos) {
            Fail("the line holds a tab or a NUL byte");
            return std::nullopt;
        }
        // Comes before the spacing check, so even an empty line after the end line is reported as
        // a line too many.
        if (recording_.finished) {
            Fail("a line after the end line");
            return std::nullopt;
        }
        // An empty line also splits into one empty word, and this is where the two cases get their
        // own messages. Header and Body can rely on words that aren't empty.
        if (Split(line).emptyWord) {
            Fail(line.empty() ? std::string("an empty line")
                              : "fields are separated by one space, with none at either end: " +
                                    Quoted(line));
            return std::nullopt;
        }
        const bool ok = sawClock_ ? Body(line) : Header(line, index);
        if (!ok) return std::nullopt;
        ++index;
    }
    if (!sawClock_) {
        line_ = index + 1;
        Fail("the file ends inside its header (seed, size and clock come first)");
        return std::nullopt;
    }
    // Without an end line the count comes from what was read. On the wall clock that is the steps,
    // so events already read for frame 5 stay in the list while `frames` is 4. On the fixed clock
    // it is the last frame with an event, since quiet frames after it leave no trace.
    if (!recording_.finished) {
        recording_.frames = recording_.wallClock ? recording_.stepSeconds.size() : lastFrame_;
    }
    // The move is spelled out because a member isn't moved from by a plain return. It leaves the
    // parser spent, so one parser reads one text.
    return std::move(recording_);
}

}  // namespace

float Recording::FrameSeconds(std::uint64_t frame) const {
    // Frames count from 1 and the list from 0, so frame 1 takes stepSeconds[0]. Frame 0 and frames
    // past the last step get the fixed length instead of reading outside the list.
    if (wallClock && frame >= 1 && frame <= stepSeconds.size()) return stepSeconds[frame - 1];
    return kFixedFrameSeconds;
}

std::string RecordingHeader(const Recording& recording) {
    std::string out = std::string(kMagic) + " " + std::to_string(Recording::kVersion) + "\n";
    out += "seed " + std::to_string(recording.seed) + "\n";
    out +=
        "size " + std::to_string(recording.width) + " " + std::to_string(recording.height) + "\n";
    // With neither value set the line is left out; with one set, "-" holds the place of the other,
    // so the line always has three fields.
    if (recording.startStage || recording.startFind) {
        out += "start ";
        out += recording.startStage ? std::to_string(*recording.startStage) : std::string("-");
        out += " ";
        out += recording.startFind ? std::to_string(*recording.startFind) : std::string("-");
        out += "\n";
    }
    out += recording.wallClock ? "clock wall\n" : "clock fixed\n";
    return out;
}

// The order of the fields must stay the one Body reads: frame, kind, x, y, button, pointer id.
std::string PointerLine(std::uint64_t frame, const engine::PointerInput& input) {
    std::string out = std::to_string(frame);
    out += ' ';
    out += KindWord(input.kind);
    out += ' ';
    AppendNumber(out, input.position.x);
    out += ' ';
    AppendNumber(out, input.position.y);
    out += ' ';
    out += std::to_string(input.button);
    out += ' ';
    out += std::to_string(input.pointerId);
    out += '\n';
    return out;
}

std::string ResizeLine(std::uint64_t frame, int width, int height) {
    return std::to_string(frame) + " size " + std::to_string(width) + " " + std::to_string(height) +
           "\n";
}

std::string StepLine(std::uint64_t frame, float seconds) {
    std::string out = std::to_string(frame) + " step ";
    AppendNumber(out, seconds);
    out += '\n';
    return out;
}

std::string EndLine(std::uint64_t frames) {
    return "end " + std::to_string(frames) + "\n";
}

// Relies on the events being in frame order. On the wall clock, an event for frame 2 among three
// steps comes out after step 1 and before step 2, which is where the parser accepts it.
std::string FormatRecording(const Recording& recording) {
    std::string out = RecordingHeader(recording);
    std::size_t next = 0;
    const std::uint64_t steps = recording.wallClock ? recording.stepSeconds.size() : 0;
    // `next` carries on between calls, so each event is written once. It stops at the first event
    // of a later frame.
    const auto eventsOf = [&](std::uint64_t frame) {
        for (; next < recording.events.size() && recording.events[next].frame <= frame; ++next) {
            const Recording::Event& event = recording.events[next];
            out += event.kind == Recording::Event::Kind::Resize
                       ? ResizeLine(event.frame, event.width, event.height)
                       : PointerLine(event.frame, event.pointer);
        }
    };
    for (std::uint64_t frame = 1; frame <= steps; ++frame) {
        eventsOf(frame);
        out += StepLine(frame, recording.stepSeconds[frame - 1]);
    }
    // Writes whatever is left: all the events on the fixed clock, where the loop above doesn't
    // run, and on the wall clock those of a frame that never got its step.
    eventsOf(std::numeric_limits<std::uint64_t>::max());
    if (recording.finished) out += EndLine(recording.frames);
    return out;
}

// `name` serves only to begin the error messages.
std::optional<Recording> ParseRecording(std::string_view text, std::string_view name,
                                        std::string& error) {
    return Parser(name, error).Parse(text);
}

std::optional<Recording> ReadRecording(const std::filesystem::path& path, std::string& error) {
    const std::string name = path.string();
    const engine::SmallFile file = engine::ReadSmallFile(path, kMaximumRecordingBytes);
    switch (file.outcome) {
        case engine::SmallFile::Outcome::Read:
            return ParseRecording(file.text, name, error);
        case engine::SmallFile::Outcome::Missing:
            error = name + ": there is no such file";
            return std::nullopt;
        case engine::SmallFile::Outcome::TooBig:
            // The shift by 20 turns bytes into MiB, so the limit of 256 << 20 prints as 256.
            error = name + ": " + std::to_string(file.bytes) + " bytes, more than the " +
                    std::to_string(kMaximumRecordingBytes >> 20) + " MiB a recording may have";
            return std::nullopt;
        case engine::SmallFile::Outcome::Unusable:
        case engine::SmallFile::Outcome::Unreadable:
            // The reported problem may already hold the path, and is given the name in front only
            // when it doesn't.
            error = file.problem.find(name) == std::string::npos ? name + ": " + file.problem
                                                                 : file.problem;
            return std::nullopt;
    }
    // Each case above returns, so only an outcome that none of them names gets here, and it leaves
    // the error as it was.
    return std::nullopt;
}

}  // namespace autoplay
