// A snapshot held folded between runs: read back, it is the list it was; written, it is the record
// the list would write; a list that cannot be written is never given up for a record that is not there.

#include "foundation/AMemFile.h"
#include "foundation/ErrorCodes.h"
#include "library/itunes/RecordBytes.h"
#include "library/songlists/ADir.h"
#include "support/AStringPrinting.h"
#include "sync/KeptSnapshot.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

Bytes Saved(ADir& list) {
    AMemFile stream;
    EXPECT_EQ(list.Save(stream, 0), 0);
    return Bytes(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
}

Bytes Saved(KeptSnapshot& snapshot) {
    AMemFile stream;
    EXPECT_EQ(snapshot.Save(stream), 0);
    return Bytes(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
}

void Fill(ADir& list) {
    list.SetRootPath(AString(u"/music/Ünïcode/"));
    for (const char* name : {"b.mp3", "a.mp3", "Folder/c.m4a"})
        list.AddEntry(AString(name), 0);
}

// A list whose record cannot be written, as on a stream that fails.
class UnwritableList : public ADir {
public:
    UnwritableList() : ADir(nullptr) {}
    int Save(AFile&, uint32_t) override { return kErrorWrite; }
};

} // namespace

TEST(KeptSnapshot, AFoldedSnapshotIsWrittenAndReadBackAsTheListItWas) {
    ADir side(nullptr);
    Fill(side);
    const Bytes record = Saved(side);

    KeptSnapshot taken(std::make_shared<ADir>(nullptr));
    taken.Take(side);
    EXPECT_TRUE(taken.IsFolded());
    EXPECT_EQ(Saved(taken), record);
    ADir& back = taken.Get();
    EXPECT_FALSE(taken.IsFolded());
    EXPECT_EQ(Saved(back), record);
    ASSERT_EQ(back.GetCount(), side.GetCount());
    for (int i = 0; i < side.GetCount(); ++i)
        EXPECT_EQ(*back.GetEntry(i), *side.GetEntry(i));

    // Folded again after a change, the change is what is remembered.
    back.AddEntry(AString("d.mp3"), 0);
    const Bytes changed = Saved(back);
    taken.Fold();
    EXPECT_TRUE(taken.IsFolded());
    EXPECT_EQ(Saved(taken), changed);
    EXPECT_EQ(taken.Get().GetCount(), side.GetCount() + 1);
}

TEST(KeptSnapshot, AListThatCannotBeWrittenKeepsItsEntries) {
    auto list = std::make_shared<UnwritableList>();
    Fill(*list);
    KeptSnapshot kept(list);
    kept.Fold();
    EXPECT_FALSE(kept.IsFolded());
    EXPECT_EQ(kept.Get().GetCount(), 3);

    // Taking a side that cannot be written remembers nothing of it rather than a part.
    KeptSnapshot taken(std::make_shared<ADir>(nullptr));
    Fill(taken.Get());
    taken.Take(*list);
    EXPECT_FALSE(taken.IsFolded());
    EXPECT_EQ(taken.Get().GetCount(), 0);
}

TEST(KeptSnapshot, ALentSnapshotIsFoldedAgainAsItsRecordStood) {
    ADir side(nullptr);
    Fill(side);
    const Bytes record = Saved(side);
    KeptSnapshot taken(std::make_shared<ADir>(nullptr));
    taken.Take(side);
    EXPECT_EQ(taken.Count(), 3);

    // The use reads the whole list; what it changes (a scan's removals) is forgotten with it.
    int seen = 0;
    EXPECT_EQ(taken.Lend([&](ADir& list) {
        seen = list.GetCount();
        list.AddEntry(AString("d.mp3"), 0);
        return kErrorWrite;
    }),
              kErrorWrite);
    EXPECT_EQ(seen, 3);
    EXPECT_TRUE(taken.IsFolded());
    EXPECT_EQ(taken.Count(), 3);
    EXPECT_EQ(Saved(taken), record);
    EXPECT_EQ(Saved(taken.Get()), record);

    // Unfolded, the list itself is lent.
    EXPECT_EQ(taken.Lend([](ADir& list) { return list.GetCount(); }), 3);
    EXPECT_FALSE(taken.IsFolded());
}

// What a record does not keep is given to the list as held: the snapshot stays folded, and the list
// read back later is still the one given it.
TEST(KeptSnapshot, TheListAsHeldIsGivenWithoutReadingItBack) {
    ADir side(nullptr);
    Fill(side);
    const Bytes record = Saved(side);
    KeptSnapshot taken(std::make_shared<ADir>(nullptr));
    taken.Take(side);
    ADir& held = taken.Held();
    EXPECT_EQ(held.GetCount(), 0);
    EXPECT_TRUE(taken.IsFolded());
    EXPECT_EQ(&taken.Get(), &held);
    EXPECT_EQ(Saved(held), record);
}
