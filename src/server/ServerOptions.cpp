/*
 * Builds the server's settings from the command line, works out the database URL and holds the
 * help text. Parsing starts from the defaults in ServerOptions and goes through the arguments in
 * order, so a repeated option overrides the earlier one, except --allow-origin, which adds to a
 * list. Numeric values go through one range check, and a bad argument ends parsing with
 * std::invalid_argument.
 */
#include "server/ServerOptions.h"

#include <filesystem>
#include <stdexcept>

namespace tarvelle::server {

namespace {

double Number(const std::string& option, const std::string& text, double low, double high) {
    std::size_t used = 0;
    double value = 0.0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // The whole text must be consumed: "80x" stops std::stod after 2 of 3 characters and is
    // refused. Text that is no number leaves used at 0, which matches only an empty string, hence
    // the separate test for that.
    if (used != text.size() || text.empty() || value < low || value > high) {
        throw std::invalid_argument(option + " takes a number from " + std::to_string(static_cast<long long>(low)) +
                                    " to " + std::to_string(static_cast<long long>(high)) + ", not \"" + text + "\".");
    }
    return value;
}

} // namespace

std::string ServerOptions::DatabaseUrl() const {
    // A URL given with --db wins, and DataDir then plays no part in it.
    if (!Database.empty()) {
        return Database;
    }
    return "sqlite:" + (std::filesystem::path(DataDir) / "tarvelle.sqlite3").string();
}

ServerOptions ParseServerOptions(const std::vector<std::string>& args) {
    ServerOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Options without a value come before the check for a missing one, so they may stand last.
        // Parsing goes on after --help, so a bad argument behind it still throws.
        if (arg == "--help" || arg == "-h") {
            options.Help = true;
            continue;
        }
        if (arg == "--trust-forwarded-for") {
            options.TrustForwardedFor = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            throw std::invalid_argument(arg.rfind("--", 0) == 0 ? arg + " needs a value." : "Unknown argument \"" + arg + "\"; see --help.");
        }
        const std::string& value = args[++i];
        if (arg == "--port") {
            options.Port = static_cast<int>(Number(arg, value, 0, 65535));
        } else if (arg == "--host") {
            options.Host = value;
        } else if (arg == "--db") {
            options.Database = value;
        } else if (arg == "--data-dir") {
            options.DataDir = value;
        } else if (arg == "--site") {
            options.Site = value;
        } else if (arg == "--allow-origin") {
            options.AllowedOrigins.push_back(value);
        } else if (arg == "--rate-limit") {
            options.AddressRate = Number(arg, value, 0, 1e6);
            // Accounts get 1/2.5 of the address rate, as in the defaults of 50 and 20, but at
            // least 1: a rate of 2 would give 0.8 and becomes 1. Zero is handled apart because
            // std::max would raise it to 1 and leave the limit on.
            options.AccountRate = options.AddressRate == 0.0 ? 0.0 : std::max(1.0, options.AddressRate / 2.5);
            // A rate above 0 leaves this per-minute limit as it is; it does not scale with the
            // option.
            options.AccountsPerMinute = options.AddressRate == 0.0 ? 0.0 : options.AccountsPerMinute;
        } else if (arg == "--workers") {
            options.Workers = static_cast<std::size_t>(Number(arg, value, 1, 4096));
        } else if (arg == "--db-connections") {
            options.DatabaseConnections = static_cast<std::size_t>(Number(arg, value, 1, 1024));
        } else {
            throw std::invalid_argument("Unknown option \"" + arg + "\"; see --help.");
        }
    }
    return options;
}

std::string ServerUsage() {
    // The defaults in this text are typed by hand, so change them together with those in
    // ServerOptions and the 2.5 above.
    return R"(tarvelle-server: the game service (accounts, achievements, leaderboard, saved games,
analytics) over HTTP/1.1 and JSON.

  --port N               port to listen on (default 8080; 0 takes a free one and prints it)
  --host ADDRESS         address to listen on (default 127.0.0.1; 0.0.0.0 for every interface)
  --db URL               sqlite:PATH or postgresql://USER@HOST:PORT/NAME
                         (default sqlite:DIR/tarvelle.sqlite3 in --data-dir)
  --data-dir DIR         the server's data folder (default ./tarvelle-server-data)
  --site DIR             also serve the browser build from DIR at / (same origin)
  --allow-origin ORIGIN  let pages of ORIGIN call the API (repeatable; none by default)
  --rate-limit N         requests per second per address (default 50; per account 20); 0 turns
                         these limits and the one on new accounts off (recovery stays limited)
  --workers N            connections served at once (default 1024)
  --db-connections N     database connections per server (default 16)
  --trust-forwarded-for  behind a reverse proxy on this machine: rate-limit by X-Forwarded-For
  --help                 this text
)";
}

} // namespace tarvelle::server
