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

    if (options.headless) {
        const auto engine = app::CreateEngine(options);
        app::StartScenes(*engine);
        return app::RunHeadless(*engine, options.frames, options.width, options.height);
    }
    app::App game(options);
    return game.Run();
}
