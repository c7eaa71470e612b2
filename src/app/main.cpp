#include <cstdio>

#include "app/App.h"
#include "app/AppOptions.h"
#include "app/HeadlessLoop.h"
#include "app/Scenes.h"
#include "app/Services.h"
#include "engine/runtime/Engine.h"

int main(int argc, char** argv) {
    const app::CommandLineResult commandLine = app::ParseCommandLine(argc, argv);
    std::fputs(commandLine.output.c_str(), stdout);
    std::fputs(commandLine.errors.c_str(), stderr);
    if (!commandLine.options) return commandLine.exitCode;
    const app::AppOptions& options = *commandLine.options;

    // The finds are read before anything else starts: a broken catalogue stops the game
    // with the loader's message.
    const app::SceneChoiceResult scenes = app::ChooseScenes(options, app::ExecutableDirectory());
    if (!scenes.choice) {
        std::fprintf(stderr, "seafinds: %s\n", scenes.error.c_str());
        return scenes.exitCode;
    }

    if (options.headless) {
        const auto engine = app::CreateEngine(options);
        if (!app::StartScenes(*engine, *scenes.choice)) {
            std::fputs("seafinds: the harbour cannot be played (the faults are above)\n", stderr);
            return 1;
        }
        return app::RunHeadless(*engine, options.frames, options.width, options.height);
    }
    app::App game(options, *scenes.choice);
    return game.Run();
}
