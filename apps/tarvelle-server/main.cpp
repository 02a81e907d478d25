// tarvelle-server: the game service for the desktop game and the browser build.
#include "server/GameServer.h"
#include "server/storage/SqlGameStore.h"

#include <csignal>
#include <filesystem>
#include <iostream>
#include <thread>

namespace {

// Lets the signal handler, which takes no context argument, reach the server in main. It is null
// until the server is bound.
tarvelle::server::GameServer* RunningServer = nullptr;

void StopOnSignal(int /*signal*/) {
    if (RunningServer != nullptr) {
        RunningServer->Stop();
    }
}

} // namespace

int main(int argc, char** argv) {
    using namespace tarvelle::server;
    try {
        const ServerOptions options = ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.Help) {
            std::cout << ServerUsage();
            return 0;
        }
        // Folders that already exist are not an error, so a restart passes here too.
        std::filesystem::create_directories(options.DataDir);
        auto store = std::make_unique<SqlGameStore>(OpenDatabase(options.DatabaseUrl(), options.DatabaseConnections));
        GameServer server(options, std::move(store), std::cout);
        const int port = server.Bind();
        // The database is named by its kind only: a PostgreSQL address may carry a password.
        std::cout << "Listening on http://" << options.Host << ":" << port << " with "
                  << (options.DatabaseUrl().rfind("sqlite:", 0) == 0 ? options.DatabaseUrl() : std::string("PostgreSQL"))
                  << (options.Site.empty() ? "" : ", serving the game from " + options.Site) << std::endl;
        // Set before the handlers are installed, so the first signal they receive already finds
        // the server.
        RunningServer = &server;
        std::signal(SIGINT, StopOnSignal);
        std::signal(SIGTERM, StopOnSignal);
        // Without this, writing to a connection the client has closed could end the whole process;
        // the write now fails with an error instead.
        std::signal(SIGPIPE, SIG_IGN);
        server.Run();
        // Cleared while the server still exists, so a late signal finds null and does nothing.
        RunningServer = nullptr;
        std::cout << "Stopped." << std::endl;
        return 0;
    } catch (const std::invalid_argument& error) {
        // This clause must stand before the one for std::exception, its base class, or the status
        // 2 would be lost.
        std::cerr << error.what() << "\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
}
