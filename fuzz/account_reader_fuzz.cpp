// Feeds arbitrary text to the reader of the local game service's account: anything may be refused
// with std::invalid_argument, nothing else may escape, and whatever is accepted must write and
// read back to the same account.
#include "services/local/LocalGameAccount.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using tarvelle::LocalGameAccount;
    const std::string text(reinterpret_cast<const char*>(data), size);
    LocalGameAccount account;
    try {
        account = LocalGameAccount::FromJson(text);
    } catch (const std::invalid_argument& refused) {
        if (std::string(refused.what()).empty()) {
            std::abort();
        }
        return 0;
    }
    const std::string written = account.ToJson();
    if (LocalGameAccount::FromJson(written) != account ||
        LocalGameAccount::FromJson(written).ToJson() != written) {
        std::abort();
    }
    return 0;
}
