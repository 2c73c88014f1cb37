#pragma once
// Where the iPod's database files are written: a sink that takes their bytes piece by piece (a file
// being written, a stream), fed through one small buffer, so that a file of many megabytes is never
// held whole in memory. Fresh memory costs more than the copy into it.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class AFile;

class ITunesDBOutput {
public:
    // Takes the next bytes of the file: 0, or the error that ends the writing.
    using Sink = std::function<int(std::span<const uint8_t>)>;

    explicit ITunesDBOutput(Sink sink);
    // What `write` writes to an output, onto the stream: 0, or the first error.
    static int WriteTo(AFile& stream, const std::function<int(ITunesDBOutput&)>& write);

    // 0, or the sink's error (every later call answers it as well).
    int Append(std::span<const uint8_t> bytes);
    // Hands the buffered bytes to the sink.
    int Finish();
    uint64_t GetWritten() const { return m_written; }

private:
    Sink m_sink;
    std::vector<uint8_t> m_buffer;
    size_t m_used = 0;
    uint64_t m_written = 0;
    int m_error = 0;
};
