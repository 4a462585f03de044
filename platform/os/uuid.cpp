/*
 * Fills identifiers from a replaceable source or from getrandom. The version and variant bits are
 * set only on the system's bytes; a replacement's bytes are passed on as they are.
 */
#include "platform/os/uuid.h"

#include <sys/random.h>

#include <cerrno>
#include <utility>

namespace {

os_UuidSource g_source = nullptr; // the system's random source when null

} // namespace

os_UuidSource os_SetUuidSource(os_UuidSource source) {
    return std::exchange(g_source, source);
}

int os_GenerateUuid(os_UuidBytes& out) {
    if (g_source) {
        g_source(out);
        return 0;
    }
    std::size_t filled = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal.
    while (filled < out.size()) {
        const ssize_t got = getrandom(out.data() + filled, out.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            out.fill(0);
            return -1;
        }
        filled += static_cast<std::size_t>(got);
    }
    // For example, 0xAB becomes 0x4B.
    out[6] = static_cast<std::uint8_t>((out[6] & 0x0F) | 0x40); // version 4
    out[8] = static_cast<std::uint8_t>((out[8] & 0x3F) | 0x80); // RFC 4122 variant
    return 0;
}
