/*
 * Keeps a process-wide list of weak references to database byte buffers, so that readers of
 * identical bytes share a single buffer. Read compares the stream, piece by piece, against every
 * live held buffer of the same length. Once no buffer matches, it hands over to ReadWhole, which
 * finishes the read into a new buffer. Share then adds that buffer to the list under the same
 * mutex. Entries whose last owner has let go expire, and Share drops them.
 */
#include "library/ipod/SharedDatabaseBytes.h"

#include "foundation/AFile.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace {

// Comparing 1 MiB at a time bounds the extra memory a comparison needs, whatever the file's size.
constexpr uint32_t kPieceLength = 1024 * 1024;

struct Held {
    // A weak reference never keeps bytes alive. Once every tree has let them go, the entry
    // expires.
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

// Each live entry of the right length is locked into a strong reference while the mutex is held. A
// candidate therefore cannot be freed while it is being compared.
std::vector<SharedDatabaseBytes::Bytes> HeldOfLength(uint32_t length) {
    const std::lock_guard<std::mutex> guard(HeldLock());
    std::vector<SharedDatabaseBytes::Bytes> found;
    for (const Held& entry : HeldBytes()) {
        if (entry.length != length)
            continue;
        if (SharedDatabaseBytes::Bytes bytes = entry.bytes.lock())
            found.push_back(std::move(bytes));
    }
    return found;
}

} // namespace

int SharedDatabaseBytes::Read(AFile& stream, uint32_t length, Bytes& bytes, int noMemoryCode) {
    std::vector<Bytes> candidates = HeldOfLength(length);
    std::vector<uint8_t> piece;
    uint32_t equal = 0; // read so far, and equal to every candidate
    while (!candidates.empty() && equal < length) {
        // For example, a length of 2.5 MiB is read as pieces of 1 MiB, 1 MiB and 0.5 MiB.
        const uint32_t count = std::min(kPieceLength, length - equal);
        piece.resize(count);
        if (const int result = stream.Read(piece.data(), count))
            return result;
        // The first candidate is kept before the erase. Its first `equal` bytes match what the
        // stream gave so far, so they can be copied from it if every candidate drops out.
        const Bytes before = candidates.front();
        std::erase_if(candidates, [&](const Bytes& held) {
            return std::memcmp(held.get() + equal, piece.data(), count) != 0;
        });
        if (candidates.empty())
            return ReadWhole(stream, length, {{before.get(), equal}, piece}, bytes, noMemoryCode);
        equal += count;
    }
    // When the loop ends with candidates left, every byte matched a held buffer, and that buffer
    // is returned instead of a new one.
    if (!candidates.empty()) {
        bytes = candidates.front();
        return 0;
    }
    // Reached when no held buffer had this length at all. The whole length is then read from the
    // stream.
    return ReadWhole(stream, length, {}, bytes, noMemoryCode);
}

int SharedDatabaseBytes::ReadWhole(AFile& stream, uint32_t length, const ReadBefore& readBefore, Bytes& bytes,
                                   int noMemoryCode) {
    // At least one byte is allocated, so a length of 0 still gets a non-null buffer. A failed
    // allocation returns the caller's no-memory code.
    std::unique_ptr<uint8_t[]> read(new (std::nothrow) uint8_t[std::max<uint64_t>(length, 1)]);
    if (!read)
        return noMemoryCode;
    uint8_t* const end = std::copy(readBefore.piece.begin(), readBefore.piece.end(),
                                   std::copy(readBefore.equal.begin(), readBefore.equal.end(), read.get()));
    const auto done = static_cast<uint32_t>(end - read.get());
    if (done < length) {
        if (const int result = stream.Read(read.get() + done, length - done))
            return result;
    }
    // Share may return an equal buffer that another reader added meanwhile. In that case `read` is
    // freed.
    bytes = Share(std::move(read), length);
    return 0;
}

// Another reader may have shared equal bytes while these were read.
SharedDatabaseBytes::Bytes SharedDatabaseBytes::Share(std::unique_ptr<uint8_t[]> read, uint32_t length) {
    const std::lock_guard<std::mutex> guard(HeldLock());
    std::vector<Held>& held = HeldBytes();
    // Expired entries are dropped here, so the list only grows by buffers that are still held.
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
