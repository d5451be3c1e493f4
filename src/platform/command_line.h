#pragma once
// The Qt-free programs read their command lines through CLI11 the same way: --help and --version
// print and stop with status 0; a bad command line stops with status 2 after the program's own
// message. Header-only, so only the programs that parse depend on CLI11.
#include <CLI/CLI.hpp>

#include <functional>
#include <optional>

namespace promessas {

// nullopt: go on; otherwise the exit status.
inline std::optional<int> parseCommandLine(CLI::App& app, int argc, char** argv,
                                           const std::function<void(const CLI::ParseError&)>& complain) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        complain(e);
        return 2;
    }
    return std::nullopt;
}

}  // namespace promessas
