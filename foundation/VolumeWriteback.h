#pragma once
// Starts the writing of a run's copies onto their volume's disk while the run goes on: a thread of its
// own flushes the volume whenever the copies since its last flush reach a few megabytes. The run does
// not wait for these flushes and relies on none of them (it flushes the volume itself before it
// records its copies); they only leave that flush little to wait for, as the disk writes while the
// next files are copied.

#include "foundation/AString.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class VolumeWriteback {
public:
    static constexpr uint64_t kBytesPerFlush = 32ULL * 1024 * 1024;

    explicit VolumeWriteback(const AString& volume);
    // Waits for a flush under way, and starts no other.
    ~VolumeWriteback();
    VolumeWriteback(const VolumeWriteback&) = delete;
    VolumeWriteback& operator=(const VolumeWriteback&) = delete;

    // A copy of `bytes` was written onto the volume.
    void Copied(uint64_t bytes);

private:
    void Run();

    const AString m_volume;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    uint64_t m_unflushed = 0;
    bool m_stop = false;
    std::thread m_thread;
};
