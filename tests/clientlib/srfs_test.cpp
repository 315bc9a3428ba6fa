/*
 * Tests SRFS, in-memory file objects stored as a linked list of fixed-size chunks, through its
 * public calls and its object fields. SetUp enables the library with 4096-byte chunks and TearDown
 * shuts it down, so every test creates its objects in a fresh registry. The helpers walk the chunk
 * list from first through next to collect each chunk's used count or find the index of the current
 * chunk, and ReadAll rewinds and reads everything. The cases cover writes across chunk boundaries,
 * clamped seeks from each origin, overwrites inside the data, reads at the end, a random run
 * against a flat vector, RC4 over all chunks and the registry's lifecycle.
 */
#include "clientlib/srfs.h"
#include "clientlib/utilDigest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kChunk = 4096;

class SrfsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SRFS_init(kChunk), 0); }
    void TearDown() override { SRFS_shutdown(); }

    // Values repeat every 251 bytes, which does not divide the 4096-byte chunk, so a chunk copied
    // to the wrong place changes the bytes; different seeds give different data.
    static std::vector<unsigned char> Pattern(size_t length, unsigned seed = 1)
    {
        std::vector<unsigned char> bytes(length);
        for (size_t k = 0; k < length; ++k)
            bytes[k] = static_cast<unsigned char>((k * 31 + seed) % 251);
        return bytes;
    }

    static std::vector<int> UsedLengths(const SrfsObject* o)
    {
        std::vector<int> used;
        for (const SrfsChunk* c = o->first; c != nullptr; c = c->next)
            used.push_back(c->used);
        return used;
    }

    // Returns -1 when current is null or is not in the list.
    static int CurrentIndex(const SrfsObject* o)
    {
        int index = 0;
        for (const SrfsChunk* c = o->first; c != nullptr; c = c->next, ++index)
            if (c == o->current)
                return index;
        return -1;
    }

    static std::vector<unsigned char> ReadAll(SrfsObject* o)
    {
        SRFS_seek(o, 0, SRFS_SEEK_SET);
        // Asks for 10 bytes more than the size, so a read that ran past the end would lengthen the
        // result; a negative result gives an empty vector.
        std::vector<unsigned char> all(static_cast<size_t>(o->size) + 10);
        int got = SRFS_read(o, all.data(), static_cast<int>(all.size()));
        all.resize(static_cast<size_t>(got < 0 ? 0 : got));
        return all;
    }
};

TEST_F(SrfsTest, WriteAcrossChunksMakesFullChunksAndATail)
{
    SrfsObject* o = SRFS_create();
    auto data = Pattern(10000);
    EXPECT_EQ(SRFS_write(o, data.data(), 10000), 10000);
    EXPECT_EQ(o->size, 10000);
    EXPECT_EQ(o->position, 10000);
    // 10000 bytes fill two 4096-byte chunks and leave 10000 - 8192 = 1808 in a third.
    EXPECT_EQ(UsedLengths(o), (std::vector<int>{4096, 4096, 1808}));
    EXPECT_EQ(ReadAll(o), data);
    SRFS_destroy(o);
}

TEST_F(SrfsTest, WritesEndingOnAChunkBoundaryContinueInANewChunk)
{
    SrfsObject* o = SRFS_create();
    auto data = Pattern(3 * kChunk);
    EXPECT_EQ(SRFS_write(o, data.data(), kChunk), kChunk);
    // The first write fills chunk 0 exactly; the next byte opens chunk 1, and the last write fills
    // chunks 1 and 2.
    EXPECT_EQ(SRFS_write(o, data.data() + kChunk, 1), 1);
    EXPECT_EQ(SRFS_write(o, data.data() + kChunk + 1, 2 * kChunk - 1), 2 * kChunk - 1);
    EXPECT_EQ(UsedLengths(o), (std::vector<int>{kChunk, kChunk, kChunk}));
    EXPECT_EQ(ReadAll(o), data);
    SRFS_destroy(o);
}

struct SeekCase {
    int start;
    int offset;
    int origin;
    int returned;
    int position;
    int chunk;
};

TEST_F(SrfsTest, SeekFromEachOriginClampsIntoTheObject)
{
    // The returned value is the requested target, saturated at INT32_MAX, while the position is
    // clamped to 0 .. size, with size itself kept as the append position and anything beyond it
    // landing on the last byte, 9999. The chunk index is position / 4096, so 4095 stays in chunk 0
    // and 4096 opens chunk 1. SEEK_BACK subtracts: 6000 - 3000 = 3000 and 6000 - (-8000) = 14000.
    const SeekCase cases[] = {
        {0, 5000, SRFS_SEEK_SET, 5000, 5000, 1},
        {0, 4096, SRFS_SEEK_SET, 4096, 4096, 1},
        {0, 4095, SRFS_SEEK_SET, 4095, 4095, 0},
        {0, 10000, SRFS_SEEK_SET, 10000, 10000, 2},  // the append position
        {0, 20000, SRFS_SEEK_SET, 20000, 9999, 2},   // beyond the end: the last byte
        {0, -5, SRFS_SEEK_SET, -5, 0, 0},
        {6000, 0, SRFS_SEEK_CUR, 6000, 6000, 1},  // how the amount held is measured
        {6000, 3000, SRFS_SEEK_CUR, 9000, 9000, 2},
        {6000, -7000, SRFS_SEEK_CUR, -1000, 0, 0},
        {6000, 3000, SRFS_SEEK_BACK, 3000, 3000, 0},
        {6000, -8000, SRFS_SEEK_BACK, 14000, 9999, 2},
        {6000, 100, 7, 5900, 5900, 1},  // any other origin seeks backwards
        {6000, INT32_MAX, SRFS_SEEK_CUR, INT32_MAX, 9999, 2},
        {6000, INT32_MIN, SRFS_SEEK_BACK, INT32_MAX, 9999, 2},
    };
    SrfsObject* o = SRFS_create();
    auto data = Pattern(10000);
    ASSERT_EQ(SRFS_write(o, data.data(), 10000), 10000);
    for (const auto& c : cases) {
        SRFS_seek(o, c.start, SRFS_SEEK_SET);
        EXPECT_EQ(SRFS_seek(o, c.offset, c.origin), c.returned) << c.start << " " << c.offset << " " << c.origin;
        EXPECT_EQ(o->position, c.position) << c.start << " " << c.offset << " " << c.origin;
        EXPECT_EQ(CurrentIndex(o), c.chunk) << c.start << " " << c.offset << " " << c.origin;
        unsigned char byte = 0;
        // At the append position there is nothing to read, so the byte check is skipped.
        if (c.position < 10000) {
            ASSERT_EQ(SRFS_read(o, &byte, 1), 1);
            EXPECT_EQ(byte, data[static_cast<size_t>(c.position)]);
        }
    }
    SRFS_destroy(o);
}

TEST_F(SrfsTest, SeekInAnEmptyObjectStaysAtZero)
{
    SrfsObject* o = SRFS_create();
    // The request comes back although an empty object has no chunk to move to.
    EXPECT_EQ(SRFS_seek(o, 123, SRFS_SEEK_SET), 123);
    EXPECT_EQ(o->position, 0);
    EXPECT_EQ(o->current, nullptr);
    unsigned char byte;
    EXPECT_EQ(SRFS_read(o, &byte, 1), 0);
    EXPECT_EQ(SRFS_write(o, "abc", 3), 3);
    EXPECT_EQ(o->size, 3);
    EXPECT_EQ(SRFS_seek(nullptr, 0, SRFS_SEEK_CUR), -1);
    SRFS_destroy(o);
}

TEST_F(SrfsTest, WriteInsideOverwritesAndGrowsOnlyByTheExcess)
{
    SrfsObject* o = SRFS_create();
    auto first = Pattern(50, 1);
    auto second = Pattern(100, 7);
    ASSERT_EQ(SRFS_write(o, first.data(), 50), 50);
    SRFS_seek(o, 10, SRFS_SEEK_SET);
    // The first 40 of the 100 bytes overwrite bytes 10 to 49; only the 60 past the old end add to
    // the size: 50 + 60 = 110.
    ASSERT_EQ(SRFS_write(o, second.data(), 100), 100);
    EXPECT_EQ(o->size, 110);
    std::vector<unsigned char> expected(first.begin(), first.begin() + 10);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(ReadAll(o), expected);
    SRFS_destroy(o);
}

TEST_F(SrfsTest, ReadsStopAtTheEndAndCrossChunks)
{
    SrfsObject* o = SRFS_create();
    auto data = Pattern(10000);
    ASSERT_EQ(SRFS_write(o, data.data(), 10000), 10000);
    SRFS_seek(o, 4000, SRFS_SEEK_SET);
    std::vector<unsigned char> piece(5000);
    // The read starts at 4000 and crosses the chunk boundary at 4096.
    ASSERT_EQ(SRFS_read(o, piece.data(), 5000), 5000);
    EXPECT_EQ(0, memcmp(piece.data(), data.data() + 4000, 5000));
    EXPECT_EQ(o->position, 9000);
    // From 9000 only 1000 bytes remain.
    EXPECT_EQ(SRFS_read(o, piece.data(), 5000), 1000);
    EXPECT_EQ(SRFS_read(o, piece.data(), 5000), 0);
    EXPECT_EQ(SRFS_read(o, piece.data(), -1), -1);
    EXPECT_EQ(SRFS_write(o, nullptr, 5), -1);
    SRFS_destroy(o);
}

// Random writes, seeks and reads against a flat copy: the object must always hold the
// same bytes and never touch memory outside its chunks (the sanitizers watch that).
TEST_F(SrfsTest, RandomOperationsMatchAFlatModel)
{
    // A fixed seed makes every run take the same steps.
    std::mt19937 random(12345);
    SrfsObject* o = SRFS_create();
    std::vector<unsigned char> model;
    size_t position = 0;
    for (int step = 0; step < 3000; ++step) {
        int op = static_cast<int>(random() % 3);
        if (op == 0) {
            int length = static_cast<int>(random() % (3 * kChunk));
            auto bytes = Pattern(static_cast<size_t>(length), static_cast<unsigned>(step));
            ASSERT_EQ(SRFS_write(o, bytes.data(), length), length);
            if (model.size() < position + bytes.size())
                model.resize(position + bytes.size());
            std::copy(bytes.begin(), bytes.end(), model.begin() + static_cast<long>(position));
            position += bytes.size();
        } else if (op == 1) {
            // Targets range from -kChunk to size + kChunk, so the run lands below zero, on the
            // append position and beyond the end.
            int target = static_cast<int>(random() % (model.size() + 2 * kChunk + 1)) - kChunk;
            SRFS_seek(o, target, SRFS_SEEK_SET);
            // The model clamps as the seek test shows: below zero goes to 0, beyond the end goes
            // to the last byte, and an empty object stays at 0.
            if (target < 0)
                position = 0;
            else if (static_cast<size_t>(target) > model.size())
                position = model.empty() ? 0 : model.size() - 1;
            else
                position = static_cast<size_t>(target);
        } else {
            int length = static_cast<int>(random() % (2 * kChunk));
            std::vector<unsigned char> got(static_cast<size_t>(length));
            int n = SRFS_read(o, got.data(), length);
            // A read returns the smaller of the length asked and the bytes left, and 0 from the
            // append position.
            size_t expected = position >= model.size() ? 0 : std::min<size_t>(length, model.size() - position);
            ASSERT_EQ(static_cast<size_t>(n), expected);
            ASSERT_TRUE(std::equal(got.begin(), got.begin() + n, model.begin() + static_cast<long>(position)));
            position += expected;
        }
        ASSERT_EQ(static_cast<size_t>(o->size), model.size());
        ASSERT_EQ(static_cast<size_t>(o->position), position);
        // Stops once the data passes 200000 bytes, which bounds memory and time.
        if (model.size() > 200000)
            break;
    }
    EXPECT_EQ(ReadAll(o), model);
    SRFS_destroy(o);
}

TEST_F(SrfsTest, CryptEqualsOneRc4StreamOverAllChunks)
{
    SrfsObject* o = SRFS_create();
    auto plain = Pattern(10000);
    // Written in uneven pieces so the chunk structure is not one single write.
    ASSERT_EQ(SRFS_write(o, plain.data(), 3000), 3000);
    ASSERT_EQ(SRFS_write(o, plain.data() + 3000, 7000), 7000);
    // The position is moved away from 0 to show that the cipher ignores it.
    SRFS_seek(o, 1234, SRFS_SEEK_SET);

    const unsigned char key[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    // The whole object is enciphered as one keystream from byte 0; position, size and chunk layout
    // stay as they were.
    ASSERT_EQ(SRFS_crypt(o, key, sizeof key), 0);
    EXPECT_EQ(o->position, 1234);
    EXPECT_EQ(o->size, 10000);
    EXPECT_EQ(UsedLengths(o), (std::vector<int>{4096, 4096, 1808}));

    auto expected = plain;
    UtilRc4State state;
    utilRc4Init(key, sizeof key, &state);
    utilRc4Crypt(expected.data(), expected.size(), &state);
    EXPECT_EQ(ReadAll(o), expected);

    // RC4 XORs a keystream, so applying the same key again restores the plain bytes.
    ASSERT_EQ(SRFS_crypt(o, key, sizeof key), 0);
    EXPECT_EQ(ReadAll(o), plain);
    EXPECT_EQ(SRFS_crypt(o, key, 0), -1);
    EXPECT_EQ(SRFS_crypt(nullptr, key, sizeof key), -1);
    SRFS_destroy(o);
}

TEST_F(SrfsTest, RegistryLifecycle)
{
    // A second init while the library is enabled is refused, and the chunk size stays kChunk, as
    // the objects created next show.
    EXPECT_EQ(SRFS_init(100), -1);  // already enabled
    SrfsObject* kept = SRFS_create();
    SrfsObject* gone = SRFS_create();
    EXPECT_EQ(kept->chunkSize, kChunk);
    SRFS_destroy(gone);
    // Destroying null is accepted.
    SRFS_destroy(nullptr);
    ASSERT_EQ(SRFS_write(kept, "data", 4), 4);
    // Shutdown frees what is still registered (the sanitizer's leak check would see it
    // otherwise); a new init starts with its own chunk size.
    SRFS_shutdown();
    // An init with size 0 takes SRFS_DEFAULT_CHUNK_SIZE.
    ASSERT_EQ(SRFS_init(0), 0);
    SrfsObject* fresh = SRFS_create();
    EXPECT_EQ(fresh->chunkSize, SRFS_DEFAULT_CHUNK_SIZE);
    // SRFS_freeAll returns 0 here while fresh is still registered; TearDown's shutdown follows.
    EXPECT_EQ(SRFS_freeAll(), 0);
}

}  // namespace
