// seafinds_sounds: writes every sound of the game as a WAV file, to listen to them.
//   seafinds_sounds DIR [--rate 44100|48000]

#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

#include "app/sound/WavFile.h"

int main(int argc, char** argv) {
    CLI::App cli{"Writes every sound of Seafinds as a 16-bit WAV file, named after its cue."};
    std::string directory;
    int rate = 48000;
    cli.add_option("directory", directory, "where the files go (made if missing)")->required();
    cli.add_option("--rate", rate, "sample rate in Hz")->check(CLI::IsMember({44100, 48000}));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return cli.exit(error) == 0 ? 0 : 2;
    }
    const std::string problem = app::sound::WriteCueFiles(directory, rate);
    if (!problem.empty()) {
        std::cerr << "seafinds_sounds: " << problem << "\n";
        return 1;
    }
    std::cout << "seafinds_sounds: wrote every sound to " << directory << "\n";
    return 0;
}
