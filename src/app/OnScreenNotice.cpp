/*
 * Counts a notice's time down frame by frame and breaks text into lines for the overlay. The time
 * left alone decides whether a notice shows, so its text stays behind after it has gone.
 * OverlayColumns gives a width in characters that WrapText can take as its limit.
 */
#include "app/OnScreenNotice.h"

#include <algorithm>
#include <cmath>

namespace app {

void OnScreenNotice::Show(std::string_view text, double seconds) {
    text_.assign(text.data(), text.size());
    remainingSeconds_ = seconds;
}

bool OnScreenNotice::Advance(double frameSeconds) {
    // A notice already gone gives false, so true comes once, on the frame that ends it.
    if (!Visible()) return false;
    remainingSeconds_ -= std::max(0.0, frameSeconds);
    return !Visible();
}

std::string WrapText(std::string_view text, int columns) {
    const auto width = static_cast<std::size_t>(std::max(1, columns));
    std::string wrapped;
    std::size_t lineLength = 0;
    while (!text.empty()) {
        const std::size_t start = text.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        text.remove_prefix(start);
        std::string_view word = text.substr(0, text.find(' '));
        text.remove_prefix(word.size());
        if (lineLength > 0 && lineLength + 1 + word.size() <= width) {
            wrapped += ' ';
            wrapped.append(word);
            lineLength += 1 + word.size();
            continue;
        }
        // A word longer than a line starts where the line has room for a few of its
        // characters.
        constexpr std::size_t kFewest = 3;
        if (word.size() > width && lineLength > 0 && lineLength + 1 + kFewest <= width) {
            // With width 10, 4 characters on the line and a word of 14, 5 fit after the space; the
            // other 9 start the next line below.
            const std::string_view piece = word.substr(0, width - lineLength - 1);
            wrapped += ' ';
            wrapped.append(piece);
            word.remove_prefix(piece.size());
        }
        while (!word.empty()) {
            if (!wrapped.empty()) wrapped += '\n';
            const std::string_view piece = word.substr(0, width);
            wrapped.append(piece);
            lineLength = piece.size();
            word.remove_prefix(piece.size());
        }
    }
    return wrapped;
}

int OverlayColumns(int widthPixels, int heightPixels) {
    const double lineHeight =
        std::max(14.0, std::round(static_cast<double>(std::min(widthPixels, heightPixels)) / 24.0));
    const int columns = static_cast<int>(std::floor(widthPixels / (0.6 * lineHeight))) - 2;
    return std::max(10, columns);
}

}  // namespace app
