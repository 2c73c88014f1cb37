/*
 * Gathers the bytes copied onto one volume under a mutex and, once they reach kBytesPerFlush,
 * wakes a worker thread that flushes the volume outside the lock. The first call to reach the
 * threshold starts that thread; the destructor sets the stop flag, wakes the thread and joins it.
 */
#include "foundation/VolumeWriteback.h"

#include "foundation/CopyWithProgress.h"

VolumeWriteback::VolumeWriteback(const AString& volume) : m_volume(volume) {}

VolumeWriteback::~VolumeWriteback() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void VolumeWriteback::Copied(uint64_t bytes) {
    std::lock_guard lock(m_mutex);
    m_unflushed += bytes;
    if (m_unflushed < kBytesPerFlush)
        return;
    if (!m_thread.joinable())
        m_thread = std::thread(&VolumeWriteback::Run, this);
    m_wake.notify_all();
}

void VolumeWriteback::Run() {
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        if (m_unflushed < kBytesPerFlush) {
            m_wake.wait(lock);
            continue;
        }
        // Zeroed before the lock is released, so bytes copied while the flush runs count toward
        // the next flush.
        m_unflushed = 0;
        lock.unlock();
        // A failure shows in the run's own flush, which it cannot do without.
        (void)FlushVolume(m_volume);
        lock.lock();
    }
}
