/*
 * Keeps a list of open game controllers: the constructor opens those already attached, device
 * events add and remove entries, and Rumble goes through whatever is in the list. If the subsystem
 * is not ready the list stays empty, so Rumble does nothing.
 */
#include "app/GameControllers.h"

#include <algorithm>

namespace app {

void GameControllers::Close::operator()(SDL_GameController* controller) const {
    SDL_GameControllerClose(controller);
}

GameControllers::GameControllers(bool subsystemReady) : ready_(subsystemReady) {
    if (!ready_) return;
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) Open(i);
}

GameControllers::~GameControllers() = default;

void GameControllers::Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    // SDL also announces the controllers attached at start-up as added.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // Matched by instance id, which stays with a device while it is connected; a device index can
    // shift as others come and go. Without this check a controller could be listed twice.
    const bool known = std::any_of(controllers_.begin(), controllers_.end(), [id](const auto& c) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c.get())) == id;
    });
    if (known) return;
    if (SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex)) {
        controllers_.emplace_back(controller);
    }
}

void GameControllers::HandleEvent(const SDL_Event& event) {
    if (!ready_) return;
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        Open(event.cdevice.which);
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        // Here `which` is an instance id, whereas in the added event it is a device index, so the
        // two must not be swapped.
        const SDL_JoystickID id = event.cdevice.which;
        std::erase_if(controllers_, [id](const auto& c) {
            return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c.get())) == id;
        });
    }
}

void GameControllers::Rumble(const app::Rumble& rumble) {
    for (const auto& controller : controllers_) {
        SDL_GameControllerRumble(controller.get(), rumble.lowFrequency, rumble.highFrequency,
                                 rumble.milliseconds);
    }
}

}  // namespace app
