#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace app {

// One rumble of both motors of a controller.
struct Rumble {
    std::uint16_t lowFrequency = 0;   // 0 to 65535
    std::uint16_t highFrequency = 0;  // 0 to 65535
    std::uint32_t milliseconds = 0;
};

// The game controllers attached while the app runs, opened as they arrive and closed as
// they leave. Needs SDL's game-controller subsystem; without it (or with no controller)
// the set is empty and rumbling does nothing. Owned by the app, which feeds it SDL's
// device events from the event loop; it must outlive every user of Rumble.
class GameControllers {
public:
    // Opens the controllers already attached when `subsystemReady` (SDL_INIT_GAMECONTROLLER
    // succeeded); otherwise stays empty for good.
    explicit GameControllers(bool subsystemReady);
    GameControllers(const GameControllers&) = delete;
    GameControllers& operator=(const GameControllers&) = delete;
    ~GameControllers();

    // Handles SDL_CONTROLLERDEVICEADDED and SDL_CONTROLLERDEVICEREMOVED; ignores the rest.
    void HandleEvent(const SDL_Event& event);

    // Rumbles every attached controller; controllers without motors ignore it.
    void Rumble(const app::Rumble& rumble);

    int Count() const { return static_cast<int>(controllers_.size()); }

private:
    struct Close {
        void operator()(SDL_GameController* controller) const;
    };
    void Open(int deviceIndex);

    bool ready_ = false;
    std::vector<std::unique_ptr<SDL_GameController, Close>> controllers_;
};

}  // namespace app
