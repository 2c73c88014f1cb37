/*
 * Checks the file list's saved record and its loading, the modification times entries take from
 * disk, case-blind find and sort, and that names keep their storage through edits. Records go
 * through an in-memory stream both ways, so damaged records are made by cutting or changing the
 * bytes Saved returns.
 */
#include "foundation/AFileList.h"

#include "foundation/AMemFile.h"
#include "foundation/FileOps.h"
#include "support/AStringPrinting.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// A failing Serialize is a non-fatal expectation, so the bytes written so far are still returned.
std::vector<uint8_t> Saved(const AFileList& list) {
    AMemFile stream;
    EXPECT_EQ(list.Serialize(stream), 0);
    return std::vector<uint8_t>(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
}

} // namespace

TEST(AFileList, EmptyListRecord) {
    EXPECT_EQ(Saved(AFileList()),
              (std::vector<uint8_t>{0x00, 0x00, 0x10, 0x00, 0x02, 0x00, 0x10, 0x00, 0x02, 0x00,
                                    0xFF, 0xFE, 0x02, 0x00, 0x10, 0x00, 0,    0,    0,    0}));
}

TEST(AFileList, EntriesCarryTheFilesTimesAndRoundTrip) {
    TempDir dir;
    WriteText(dir.File("b.mp3"), "x");
    AFileList list;
    list.SetBasePath(AString(dir.Path()));
    EXPECT_EQ(list.GetBasePath(), AString(dir.Path() + "/"));
    EXPECT_EQ(list.Add(AString("b.mp3")), 0);
    // Add returns the new entry's index and accepts a name with no file behind it; such an entry's
    // time is 0.
    EXPECT_EQ(list.Add(AString("missing.mp3")), 1);
    EXPECT_EQ(list.GetModTime(0), GetFileModTime(dir.Text("b.mp3")));
    EXPECT_EQ(list.GetModTime(1), 0u);

    const std::vector<uint8_t> record = Saved(list);
    AFileList loaded;
    AMemFile stream(record.data(), static_cast<uint32_t>(record.size()));
    ASSERT_EQ(loaded.Load(stream), 0);
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(loaded.GetName(1), "missing.mp3");
    EXPECT_EQ(loaded.GetModTime(0), list.GetModTime(0));
    EXPECT_EQ(loaded.GetBasePath(), list.GetBasePath());
}

TEST(AFileList, FindAndSortIgnoreTheCaseOfLetters) {
    AFileList list;
    for (const char* name : {"beta", "Alpha", "gamma", "DELTA"})
        list.Add(AString(name));
    EXPECT_EQ(list.Find(AString("ALPHA")), 1);
    EXPECT_EQ(list.Find(AString("omega")), -1);
    list.Sort(false);
    EXPECT_EQ(list.GetName(0), "gamma");
    EXPECT_EQ(list.GetName(3), "Alpha");
    list.Sort(true);
    EXPECT_EQ(list.GetName(0), "Alpha");
    // A bytewise order would put DELTA at index 1, before beta; finding beta there is what shows
    // the ascending sort ignores case.
    EXPECT_EQ(list.GetName(1), "beta");
}

TEST(AFileList, DamagedRecordsKeepTheBasePathAndWholeEntriesOnly) {
    AFileList list;
    list.SetBasePath(AString("/base"));
    list.Add(AString("one"));
    list.Add(AString("two"));
    std::vector<uint8_t> record = Saved(list);

    record.resize(record.size() - 3); // the second name is cut
    AFileList cut;
    AMemFile stream(record.data(), static_cast<uint32_t>(record.size()));
    // Load reports the damage yet keeps the entries read whole before it, here only "one".
    EXPECT_NE(cut.Load(stream), 0);
    ASSERT_EQ(cut.GetCount(), 1);
    EXPECT_EQ(cut.GetName(0), "one");

    std::vector<uint8_t> broken = Saved(list);
    broken[0x18] = 0x09; // the entry array's version word
    AFileList damaged;
    AMemFile brokenStream(broken.data(), static_cast<uint32_t>(broken.size()));
    EXPECT_NE(damaged.Load(brokenStream), 0);
    // A bad version word drops every entry, while the base path survives with its trailing slash.
    EXPECT_EQ(damaged.GetCount(), 0);
    EXPECT_EQ(damaged.GetBasePath(), "/base/");
}

// A name's text stays where it is while its entry is sorted, removed or the list moved, and each entry
// keeps its own time through it all. Enough names that they fill several blocks.
TEST(AFileList, NamesStayInPlaceThroughSortsRemovalsAndMoves) {
    AFileList list;
    std::vector<std::u16string> names;
    std::vector<std::u16string_view> texts;
    for (int i = 0; i < 2000; ++i) {
        // For i = 123 the name is "F23/song 123.mp3"; each entry's time is its index i, so a time
        // later leads back to the name it was added with.
        names.push_back(AString(("F" + std::to_string(i % 50) + "/song " + std::to_string(i) + ".mp3").c_str()).GetCString());
        list.Add(AString(std::u16string(names.back())), static_cast<uint64_t>(i));
        // Each view is taken right after its Add and compared only at the end, after an insert,
        // two sorts, removals and a move.
        texts.push_back(list.GetNameText(i));
    }
    list.InsertAt(AString("inserted"), 3, 7777);
    list.Sort(false);
    // Going from the top down, every second index from 1999 removes 1000 entries without shifting
    // those still to be removed; 2001 minus 1000 leaves 1001.
    for (int i = 1999; i >= 0; i -= 2)
        list.RemoveAt(i);
    AFileList moved = std::move(list);
    moved.Sort(true);
    for (size_t i = 0; i < names.size(); ++i)
        ASSERT_EQ(texts[i], names[i]) << i;
    ASSERT_EQ(moved.GetCount(), 1001);
    for (int i = 0; i < moved.GetCount(); ++i) {
        const AString name = moved.GetName(i);
        const uint64_t time = moved.GetModTime(i);
        // The inserted entry is the only one whose time, 7777, is no index into names.
        EXPECT_TRUE(name == "inserted" ? time == 7777 : name.GetCString() == names.at(time)) << i;
    }
}
