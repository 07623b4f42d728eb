// What the lobby reads from a posted game's address: the bytes that come
// back when it asks the relay there, read as they arrive, cut anywhere;
// and the posted address itself, split into host and port.

#include "../tools/LobbyService.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // Once the answer is read (or refused), more bytes do not change it.
    lobby::RelayAnswer settled = lobby::RelayAnswer::Incomplete;
    for (size_t cut = 0; cut <= bytes.size(); ++cut)
    {
        const lobby::RelayAnswer answer = lobby::ReadRelayAnswer(bytes.substr(0, cut));
        if (settled != lobby::RelayAnswer::Incomplete && answer != settled)
            __builtin_trap();
        settled = answer;
    }
    std::string host;
    unsigned short port = 0;
    if (lobby::SplitAddress(bytes, host, port) && (host.empty() || port == 0))
        __builtin_trap();
    return 0;
}
