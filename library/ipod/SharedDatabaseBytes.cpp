#include "library/ipod/SharedDatabaseBytes.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace {

struct Held {
    std::weak_ptr<const uint8_t[]> bytes;
    uint32_t length;
};

std::mutex& HeldLock() {
    static std::mutex lock;
    return lock;
}

std::vector<Held>& HeldBytes() {
    static std::vector<Held> held;
    return held;
}

} // namespace

SharedDatabaseBytes::Bytes SharedDatabaseBytes::Share(std::unique_ptr<uint8_t[]> read, uint32_t length) {
    const std::lock_guard<std::mutex> guard(HeldLock());
    std::vector<Held>& held = HeldBytes();
    std::erase_if(held, [](const Held& entry) { return entry.bytes.expired(); });
    for (const Held& entry : held) {
        if (entry.length != length)
            continue;
        Bytes same = entry.bytes.lock();
        if (same && std::memcmp(same.get(), read.get(), length) == 0)
            return same;
    }
    Bytes shared(std::move(read));
    held.push_back({shared, length});
    return shared;
}
