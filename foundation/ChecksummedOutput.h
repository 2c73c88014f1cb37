#pragma once
// Passes what is written on to another file in large pieces, keeping the length and CRC-32 of every
// byte: a record that names a file by its bytes is made while the file is written, so that a large
// file is never held whole in memory first.

#include "foundation/ACrc32.h"
#include "foundation/AFile.h"

#include <cstdint>
#include <vector>

class ChecksummedOutput : public AFile {
public:
    explicit ChecksummedOutput(AFile& target);

    int Write(const void* buffer, uint32_t length) override;
    using AFile::Write;
    // Passes on what is still held; the target then has every byte the length and CRC count.
    int Flush() override;
    uint64_t GetPosition() const override { return m_length; }
    uint64_t GetLength() const override { return m_length; }
    uint32_t GetCrc() const { return m_crc.GetValue(); }

private:
    AFile& m_target;
    std::vector<uint8_t> m_pending;
    ACrc32 m_crc;
    uint64_t m_length = 0;
};
