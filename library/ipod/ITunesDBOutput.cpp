#include "library/ipod/ITunesDBOutput.h"

#include "foundation/AFile.h"

#include <cstring>
#include <utility>

namespace {

// Large enough that each hand-over moves a good share of a file, small enough to stay in the caches.
constexpr size_t kBufferLength = 256 * 1024;

} // namespace

ITunesDBOutput::ITunesDBOutput(Sink sink) : m_sink(std::move(sink)), m_buffer(kBufferLength) {}

int ITunesDBOutput::WriteTo(AFile& stream, const std::function<int(ITunesDBOutput&)>& write) {
    ITunesDBOutput output([&stream](std::span<const uint8_t> bytes) {
        return stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    });
    if (const int result = write(output))
        return result;
    return output.Finish();
}

int ITunesDBOutput::Append(std::span<const uint8_t> bytes) {
    if (m_error != 0)
        return m_error;
    m_written += bytes.size();
    if (bytes.size() > m_buffer.size() - m_used) {
        if (const int result = Finish())
            return result;
        // What would fill the buffer on its own goes straight on.
        if (bytes.size() >= m_buffer.size())
            return m_error = m_sink(bytes);
    }
    if (!bytes.empty())
        std::memcpy(m_buffer.data() + m_used, bytes.data(), bytes.size());
    m_used += bytes.size();
    return 0;
}

int ITunesDBOutput::Finish() {
    if (m_error != 0 || m_used == 0)
        return m_error;
    m_error = m_sink(std::span<const uint8_t>(m_buffer.data(), m_used));
    m_used = 0;
    return m_error;
}
