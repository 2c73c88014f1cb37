// A stream held in packed pieces: what goes in across the pieces' edges comes out whole and in order
// from anywhere, a read past the end fails as one from memory does, and bytes go in at the end only.

#include "foundation/PackedMemFile.h"
#include "foundation/ErrorCodes.h"

#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace {

std::vector<uint8_t> Counting(size_t length) {
    std::vector<uint8_t> bytes(length);
    std::iota(bytes.begin(), bytes.end(), uint8_t(1));
    return bytes;
}

} // namespace

TEST(PackedMemFile, WritesOfEveryLengthAcrossThePiecesReadBackWhole) {
    // Pieces of 8 bytes; writes shorter than, equal to, and spanning several pieces.
    const std::vector<uint32_t> writes = {3, 5, 8, 1, 20, 0, 7, 9};
    const std::vector<uint8_t> all = Counting(std::accumulate(writes.begin(), writes.end(), size_t(0)));
    PackedMemFile stream(8);
    size_t at = 0;
    for (const uint32_t length : writes) {
        ASSERT_EQ(stream.Write(all.data() + at, length), 0);
        at += length;
    }
    EXPECT_EQ(stream.GetLength(), all.size());

    std::vector<uint8_t> pieces;
    EXPECT_EQ(stream.ForEachPiece([&](const uint8_t* bytes, uint32_t length) {
        pieces.insert(pieces.end(), bytes, bytes + length);
        return 0;
    }),
              0);
    EXPECT_EQ(pieces, all);

    ASSERT_EQ(stream.Seek(0), 0);
    std::vector<uint8_t> read(all.size());
    at = 0;
    for (const uint32_t length : {11u, 2u, 30u, 10u}) {
        uint32_t got = 0;
        ASSERT_EQ(stream.Read(read.data() + at, length, &got), 0);
        EXPECT_EQ(got, length);
        at += length;
    }
    EXPECT_EQ(read, all);
}

TEST(PackedMemFile, AReadPastTheEndFailsAndASinksErrorStopsThePieces) {
    PackedMemFile stream(4);
    const std::vector<uint8_t> bytes = Counting(10);
    ASSERT_EQ(stream.Write(bytes.data(), 10), 0);
    ASSERT_EQ(stream.Seek(8), 0);
    uint8_t out[4] = {};
    uint32_t got = 9;
    EXPECT_EQ(stream.Read(out, 4, &got), kErrorEndOfStream);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(stream.ShortReadError(), kErrorEndOfStream);
    EXPECT_EQ(stream.Seek(11), kErrorSeek);

    int pieces = 0;
    EXPECT_EQ(stream.ForEachPiece([&](const uint8_t*, uint32_t) { return ++pieces == 2 ? kErrorWrite : 0; }),
              kErrorWrite);
    EXPECT_EQ(pieces, 2);
}

TEST(PackedMemFile, BytesGoInAtTheEndOnlyAndWholePiecesArePacked) {
    PackedMemFile stream(4096);
    const std::vector<uint8_t> zeros(3 * 4096 + 100, 0);
    ASSERT_EQ(stream.Write(zeros.data(), static_cast<uint32_t>(zeros.size())), 0);
    EXPECT_LT(stream.GetPackedLength(), 2 * 4096u);

    // A write over what is there would have to unpack and pack again: it is refused and changes nothing.
    ASSERT_EQ(stream.Seek(10), 0);
    const uint8_t one = 1;
    EXPECT_EQ(stream.Write(&one, 1), kErrorSeek);
    EXPECT_EQ(stream.GetLength(), zeros.size());

    // Reads jump between pieces, back and forth.
    for (const uint64_t at : {uint64_t(3 * 4096), uint64_t(5), uint64_t(4095), uint64_t(2 * 4096 + 7)}) {
        ASSERT_EQ(stream.Seek(at), 0);
        uint8_t two[2] = {9, 9};
        ASSERT_EQ(stream.Read(two, 2, nullptr), 0);
        EXPECT_EQ(two[0], 0);
        EXPECT_EQ(two[1], 0);
    }
    ASSERT_EQ(stream.Seek(stream.GetLength()), 0);
    EXPECT_EQ(stream.Write(&one, 1), 0);
    EXPECT_EQ(stream.GetLength(), zeros.size() + 1);
}
