/*
 * Tests the foundation's byte streams: an in-memory stream that either grows or reads a caller's
 * buffer, a disk file with open modes and read-only handling, a replacing file that is written
 * beside its target and swapped in on commit, a holder that closes its file with a flush, and an
 * output that forwards bytes while keeping a length and CRC. Disk tests work in a fresh TempDir
 * and check the bytes left on disk through ReadBytes once a file is closed or committed. Every
 * stream call is judged by its returned code, 0 meaning success.
 */
#include "foundation/ACrc32.h"
#include "foundation/AFile.h"
#include "foundation/AFileHolder.h"
#include "foundation/AMemFile.h"
#include "foundation/AReplacingFile.h"
#include "foundation/ChecksummedOutput.h"
#include "foundation/ErrorCodes.h"
#include "foundation/FileOps.h"
#include "platform/files/NativeFiles.h"
#include "support/DiskSyncProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <vector>

TEST(AMemFile, GrowsByItsStepAndKeepsASpareByte) {
    // The stream starts empty with 5000 given to the constructor; a 10-byte write must leave
    // capacity at exactly 5010 while the size counts only the 10 bytes stored.
    AMemFile stream(5000);
    const char bytes[10] = {};
    EXPECT_EQ(stream.Write(bytes, 10), 0);
    EXPECT_EQ(stream.GetCapacity(), 5010u);
    EXPECT_EQ(stream.GetSize(), 10u);
}

TEST(AMemFile, ReadPastTheEndFailsAndStillMovesThePosition) {
    const uint8_t data[] = {1, 2, 3, 4};
    AMemFile stream(data, sizeof data);
    uint8_t out[3] = {9, 9, 9};
    uint32_t got = 7;
    EXPECT_EQ(stream.Read(out, 3, &got), 0);
    EXPECT_EQ(got, 3u);
    // One byte is left after the first read, so asking for three fails and reports zero bytes read
    // rather than the one that was there.
    EXPECT_EQ(stream.Read(out, 3, &got), kErrorEndOfStream);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(stream.Read(out, 1), kErrorEndOfStream);
    // 7 = 3 from the good read + 3 + 1 from the two failed reads: a failed read still advances the
    // position by the full length asked, past the 4-byte end.
    EXPECT_EQ(stream.GetPosition(), 7u);
}

TEST(AMemFile, HugeLengthsNeverWrapOrReachOutside) {
    const uint8_t data[] = {1, 2, 3, 4};
    AMemFile stream(data, sizeof data);
    uint8_t out[4];
    EXPECT_EQ(stream.Read(out, 2), 0);
    const uint8_t* inPlace = nullptr;
    // Position 2 plus UINT32_MAX would wrap to 1 in 32-bit arithmetic and look in range; the
    // request must still fail and leave the pointer untouched.
    EXPECT_EQ(stream.ReadInPlace(&inPlace, UINT32_MAX), kErrorEndOfStream);
    EXPECT_EQ(inPlace, nullptr);
    // The first huge request already moved the position, so this one starts beyond the end and
    // must fail the same way without wrapping.
    EXPECT_EQ(stream.ReadInPlace(&inPlace, UINT32_MAX), kErrorEndOfStream);
    // The failed requests carried the position past the end, so even the 2 bytes that were left
    // can no longer be read, and the remaining count clamps at 0 instead of wrapping.
    EXPECT_EQ(stream.Read(out, 2), kErrorEndOfStream);
    EXPECT_EQ(stream.BytesRemaining(), 0u);
}

TEST(AMemFile, CallersBufferIsReadOnly) {
    uint8_t data[] = {1, 2, 3};
    AMemFile stream(data, sizeof data);
    const uint8_t more[] = {7};
    // A stream over the caller's bytes has no room to grow, so writing and reserving both report
    // end of stream even though this array is not const, and the caller's data stays as it was.
    EXPECT_EQ(stream.Write(more, 1), kErrorEndOfStream);
    uint8_t* reserved = nullptr;
    EXPECT_EQ(stream.Reserve(&reserved, 1), kErrorEndOfStream);
    EXPECT_EQ(data[0], 1);
}

TEST(AFile, ReadingAMissingFileFailsWithoutCreatingIt) {
    TempDir dir;
    AFile file;
    EXPECT_EQ(file.Open(dir.Text("missing"), AFile::kModeRead, false), kErrorOpen);
    EXPECT_FALSE(FileExists(dir.Text("missing")));
    // 4 is not one of the named modes, and Open rejects it with a code of its own instead of
    // kErrorOpen.
    EXPECT_EQ(file.Open(dir.Text("x"), 4, false), kErrorOpenMode);
}

TEST(AFile, WriteModesCreateButNeverTruncate) {
    TempDir dir;
    WriteText(dir.File("f"), "abcdef");
    AFile file;
    ASSERT_EQ(file.Open(dir.Text("f"), AFile::kModeWrite, false), 0);
    // Write mode opens the existing file without truncating it: "XY" overwrites the first two
    // bytes and "cdef" stays behind them.
    EXPECT_EQ(file.Write("XY", 2), 0);
    EXPECT_EQ(file.Close(true), 0);
    EXPECT_EQ(ReadBytes(dir.File("f")), (std::vector<uint8_t>{'X', 'Y', 'c', 'd', 'e', 'f'}));

    ASSERT_EQ(file.Open(dir.Text("new"), AFile::kModeReadWrite, false), 0);
    EXPECT_EQ(file.Write("12345", 5), 0);
    EXPECT_EQ(file.Seek(1), 0);
    char back[2];
    EXPECT_EQ(file.Read(back, 2), 0);
    EXPECT_EQ(std::string(back, 2), "23");
    // After the read the position is 3, so 'z' replaces '4' in place and the length stays 5 rather
    // than growing.
    EXPECT_EQ(file.Write("z", 1), 0);
    EXPECT_EQ(file.GetLength(), 5u);
    // Cutting to 2 bytes drops everything from '3' on, so the file holds only "12" once it is
    // closed.
    EXPECT_EQ(file.SetLength(2), 0);
    EXPECT_EQ(file.Close(true), 0);
    EXPECT_EQ(ReadBytes(dir.File("new")), (std::vector<uint8_t>{'1', '2'}));
}

TEST(AFile, ShortReadWithoutCountIsAnError) {
    TempDir dir;
    WriteText(dir.File("f"), "abc");
    AFile file;
    ASSERT_EQ(file.Open(dir.Text("f"), AFile::kModeRead, false), 0);
    char buffer[8];
    uint32_t got = 0;
    // With a count pointer, reading 8 from a 3-byte file succeeds and reports the 3 bytes it got.
    EXPECT_EQ(file.Read(buffer, 8, &got), 0);
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(file.Seek(0), 0);
    // Without a count pointer the caller cannot learn that fewer bytes arrived, so the same short
    // read is an error.
    EXPECT_EQ(file.Read(buffer, 8), kErrorShortRead);
}

TEST(AFile, CloseWithFlushReportsAWriteThatFailed) {
    if (!nativefiles::GetStatus("/dev/full").exists)
        GTEST_SKIP() << "no /dev/full";
    AFile file;
    ASSERT_EQ(file.Open(AString("/dev/full"), AFile::kModeWrite, false), 0);
    // The 8 bytes stay in the file's buffer, so the write itself succeeds even on /dev/full.
    EXPECT_EQ(file.Write("buffered", 8), 0) << "the bytes wait in the buffer";
    // Flushing on close pushes the buffered bytes to /dev/full, which refuses them; the failure is
    // reported by Close, and the file ends up closed anyway.
    EXPECT_EQ(file.Close(true), kErrorWrite);
    EXPECT_FALSE(file.IsOpen());
}

TEST(AFile, ReadOnlyFilesNeedForceAndStayReadOnly) {
    TempDir dir;
    WriteText(dir.File("ro"), "data");
    ASSERT_EQ(SetReadOnly(dir.Text("ro"), true), 0);
    AFile file;
    EXPECT_EQ(file.Open(dir.Text("ro"), AFile::kModeWrite, false), kErrorOpen);
    // Only the force flag lets a read-only file open for writing, and while it is open the flag is
    // cleared on disk.
    ASSERT_EQ(file.Open(dir.Text("ro"), AFile::kModeWrite, true), 0);
    EXPECT_FALSE(IsReadOnly(dir.Text("ro")));
    EXPECT_EQ(file.Close(true), 0);
    // Closing puts the read-only flag back.
    EXPECT_TRUE(IsReadOnly(dir.Text("ro")));
    {
        // The file goes out of scope without Close, and its destructor must still restore the
        // read-only flag.
        AFile forgotten;
        ASSERT_EQ(forgotten.Open(dir.Text("ro"), AFile::kModeReadWrite, true), 0);
    }
    EXPECT_TRUE(IsReadOnly(dir.Text("ro")));
}

TEST(AReplacingFile, OldFileStaysUntilCommit) {
    TempDir dir;
    WriteText(dir.File("db"), "old contents");
    {
        AReplacingFile file;
        ASSERT_EQ(file.Begin(dir.Text("db"), false), 0);
        EXPECT_EQ(file.Write("new", 3), 0);
        // While writing, the new bytes go elsewhere and the 12-byte target is untouched.
        EXPECT_EQ(ReadBytes(dir.File("db")).size(), 12u);
    }
    // Dropping the replacing file without Commit discards the new contents and leaves the old file
    // as it was.
    EXPECT_EQ(ReadBytes(dir.File("db")).size(), 12u);
    AReplacingFile file;
    ASSERT_EQ(file.Begin(dir.Text("db"), false), 0);
    EXPECT_EQ(file.Write("new", 3), 0);
    // Commit swaps the new 3 bytes in for the 12 old ones.
    EXPECT_EQ(file.Commit(), 0);
    EXPECT_EQ(ReadBytes(dir.File("db")), (std::vector<uint8_t>{'n', 'e', 'w'}));
    std::vector<nativefiles::DirectoryEntry> entries;
    ASSERT_TRUE(nativefiles::ListDirectory(dir.Path(), entries));
    EXPECT_EQ(entries.size(), 1u) << "no temporary file is left behind";
}

TEST(AReplacingFile, ReadOnlyTargetNeedsForceAndStaysReadOnly) {
    TempDir dir;
    WriteText(dir.File("db"), "old");
    ASSERT_EQ(SetReadOnly(dir.Text("db"), true), 0);
    AReplacingFile file;
    EXPECT_EQ(file.Begin(dir.Text("db"), false), kErrorOpen);
    // With force the read-only target can be replaced; after Commit the new file carries the
    // read-only flag again.
    ASSERT_EQ(file.Begin(dir.Text("db"), true), 0);
    EXPECT_EQ(file.Write("newer", 5), 0);
    EXPECT_EQ(file.Commit(), 0);
    EXPECT_EQ(ReadBytes(dir.File("db")).size(), 5u);
    EXPECT_TRUE(IsReadOnly(dir.Text("db")));
}

TEST(AReplacingFile, ClearsLeftoversAndReportsAFailedFolderFlush) {
    TempDir dir;
    WriteText(dir.File("db"), "old");
    // A temporary file with the name the replacing file uses beside its target, as left behind
    // when a save stops before committing.
    WriteText(dir.File(".db.orvantis-AAAAAA.tmp"), "left by a save that was killed");
    AReplacingFile file;
    ASSERT_EQ(file.Begin(dir.Text("db"), false), 0);
    // Begin deletes the leftover before writing anything.
    EXPECT_FALSE(nativefiles::GetStatus(dir.File(".db.orvantis-AAAAAA.tmp")).exists);
    EXPECT_EQ(file.Write("new", 3), 0);
    DiskSyncProbe probe;
    probe.FailFolderFlushes();
    // The probe makes flushing the folder fail, so Commit reports kErrorWrite even though the
    // rename itself has already happened, as the next check shows.
    EXPECT_EQ(file.Commit(), kErrorWrite);
    EXPECT_EQ(ReadBytes(dir.File("db")), (std::vector<uint8_t>{'n', 'e', 'w'})) << "renamed, but not flushed";
}

TEST(AFileHolder, ClosesItsFileWithAFlush) {
    TempDir dir;
    WriteText(dir.File("ro"), "old");
    ASSERT_EQ(SetReadOnly(dir.Text("ro"), true), 0);
    {
        // The read-only file is opened with force through the holder and never closed by hand.
        AFileHolder holder;
        ASSERT_EQ(holder.File().Open(dir.Text("ro"), AFile::kModeWrite, true), 0);
        EXPECT_EQ(holder.File().Write("new", 3), 0);
    }
    // The holder's destructor closed the file with a flush, so the written bytes reached the disk
    // and the read-only flag came back.
    EXPECT_EQ(ReadBytes(dir.File("ro")), (std::vector<uint8_t>{'n', 'e', 'w'}));
    EXPECT_TRUE(IsReadOnly(dir.Text("ro")));
}

// Small fields and a piece larger than the output holds reach the target in their order, and the
// length and CRC are those of the target's bytes.
TEST(ChecksummedOutput, PassesEveryByteOnInOrderAndCountsThem) {
    // 3 MiB + 7 bytes, more than the output holds at once, so this write cannot be served from its
    // buffer alone.
    std::vector<uint8_t> large(3 * 1024 * 1024 + 7);
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<uint8_t>(i * 31 + 5);
    AMemFile target;
    ChecksummedOutput output(target);
    std::vector<uint8_t> expected;
    // 300000 four-byte writes, 1,200,000 bytes in small pieces, that must be gathered in order
    // before the large piece.
    for (uint32_t field = 0; field < 300000; ++field) {
        ASSERT_EQ(0, output.Write(&field, sizeof field));
        const auto* bytes = reinterpret_cast<const uint8_t*>(&field);
        expected.insert(expected.end(), bytes, bytes + sizeof field);
    }
    ASSERT_EQ(0, output.Write(large.data(), static_cast<uint32_t>(large.size())));
    expected.insert(expected.end(), large.begin(), large.end());
    ASSERT_EQ(0, output.Write("tail", 4));
    expected.insert(expected.end(), {'t', 'a', 'i', 'l'});
    // Bytes may still wait in the output, so it is flushed before the target's contents are
    // compared.
    ASSERT_EQ(0, output.Flush());

    EXPECT_EQ(expected, std::vector<uint8_t>(target.GetBuffer(), target.GetBuffer() + target.GetSize()));
    ACrc32 crc;
    crc.Update(expected.data(), static_cast<uint32_t>(expected.size()));
    EXPECT_EQ(crc.GetValue(), output.GetCrc());
    EXPECT_EQ(expected.size(), output.GetLength());
}

TEST(ChecksummedOutput, ATargetThatRefusesBytesGivesItsError) {
    const uint8_t readOnly[4] = {};
    AMemFile target(readOnly, sizeof readOnly);
    ChecksummedOutput output(target);
    // The 4 bytes fit in the output's buffer, so the refusing target is not touched yet and the
    // write succeeds.
    ASSERT_EQ(0, output.Write("held", 4));
    // The flush hands the held bytes to the read-only target, whose failure comes back as the
    // flush's result.
    EXPECT_NE(0, output.Flush());
    std::vector<uint8_t> large(2 * 1024 * 1024);
    // A 2 MiB write also reaches the refusing target and must fail rather than be reported as
    // written.
    EXPECT_NE(0, output.Write(large.data(), static_cast<uint32_t>(large.size())));
}
