#include "core/MacroStore.h"
#include "core/SparseRecord.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

// Every write, over page edges included, reads back as a plain buffer would.
TEST(SparseRecord, BehavesAsOneBufferAcrossPageEdges) {
    constexpr qsizetype size = 5 * SparseRecord::kPageSize + 17;
    SparseRecord record(size);
    QByteArray plain(size, '\0');
    QRandomGenerator random(7);
    for (int i = 0; i < 500; ++i) {
        const qsizetype offset = random.bounded(int(size));
        const qsizetype length = random.bounded(int(std::min<qsizetype>(3000, size - offset) + 1));
        QByteArray bytes(length, '\0');
        if (i % 3) // every third write puts zeros back
            for (char& c : bytes)
                c = char(random.bounded(256));
        record.write(offset, bytes);
        plain.replace(offset, length, bytes);
        ASSERT_EQ(record.slice(offset, length), bytes);
    }
    EXPECT_EQ(record.whole(), plain);
    EXPECT_EQ(record.slice(size - 3, 100), plain.right(3)); // cut at the end
    EXPECT_EQ(record.slice(size + 5, 10), QByteArray());
}

TEST(SparseRecord, PagesOfZerosCostNothing) {
    QByteArray bytes(3 * SparseRecord::kPageSize, '\0');
    bytes[SparseRecord::kPageSize + 5] = 'x';
    SparseRecord record(bytes, 4 * SparseRecord::kPageSize); // padded to four pages
    EXPECT_EQ(record.pagesHeld(), 1);
    EXPECT_EQ(record.whole(), bytes + QByteArray(SparseRecord::kPageSize, '\0'));
    record.write(SparseRecord::kPageSize + 5, QByteArray(1, '\0'));
    EXPECT_EQ(record.pagesHeld(), 0); // emptied again, shared again
}

// A new macro store's lists are nearly empty: each keeps a few pages, not 100 KB.
TEST(SparseRecord, ANewMacroStoreKeepsFewPages) {
    MacroStore store;
    store.resetToDefaults();
    const QByteArray image = store.toBytes();
    ASSERT_EQ(image.size(), MacroStore::kFileSize);
    MacroStore again;
    again.list(1) = MacroList(image.left(MacroList::kSize));
    EXPECT_EQ(again.list(1).raw(), image.left(MacroList::kSize));
    EXPECT_LE(SparseRecord(image.left(MacroList::kSize), MacroList::kSize).pagesHeld(), 3);
}
