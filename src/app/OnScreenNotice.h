#pragma once

#include <string>
#include <string_view>

namespace app {

// A message the app shows over the game for a few seconds, such as that progress will not
// be saved. It belongs to the app, not the game: the engine and its scenes never see it;
// the app draws it in the top lines of the renderer's overlay.
class OnScreenNotice {
public:
    static constexpr double kShowSeconds = 6.0;  // how long a notice stays on screen

    // Shows `text` for `seconds` from the next frame on, in place of any earlier notice.
    void Show(std::string_view text, double seconds = kShowSeconds);
    // Counts the notice down by a frame of `frameSeconds`. True when it has just gone.
    bool Advance(double frameSeconds);
    // Within a microsecond of its end counts as gone, so a notice of N frames' length
    // takes exactly N frames whatever the rounding of their sum.
    bool Visible() const { return remainingSeconds_ > 1e-6; }
    const std::string& Text() const { return text_; }  // the last notice shown

private:
    std::string text_;
    double remainingSeconds_ = 0.0;
};

// `text` broken into lines of at most `columns` characters (at least 1): at spaces where
// it can; a word longer than a line (a path) fills the rest of the line it starts on, if
// there is room for three of its characters, and goes on in the next.
std::string WrapText(std::string_view text, int columns);

// About how many characters fit across an overlay line of a drawable of this size (the
// renderer draws overlay lines a 24th of the shorter side high, at least 14 pixels, and a
// character is on average well under 0.6 of the line height wide). At least 10.
int OverlayColumns(int widthPixels, int heightPixels);

}  // namespace app
