/*
 * Tests the payload iterators. BLFNodePktPayld and BLFCallInfoPktPayld walk whole records one id
 * at a time and decode the record they stand on. BLFUserInfoPktPayld yields one BLFEncUserInfo
 * presence record. A trailing piece too short to be a whole record yields no id. A presence record
 * whose bytes do not match its head is refused, and a valid one packs one index per four bits,
 * high nibble first.
 */
#include "pc_clients/dorvane/blf/BLFPayloads.h"

#include <gtest/gtest.h>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/dorvane/blf/BLFCallInfo.h"
#include "pc_clients/dorvane/blf/BLFNodeInfo.h"
#include "pc_clients/dorvane/blf/BLFUserInfo.h"
#include "tests/blf/BlfTestBytes.h"
#include "tests/support/ScopedDataHome.h"

using namespace blftest;

namespace {

class BLFPayloadsTest : public ::testing::Test {
protected:
    ScopedDataHome home;
};

// Every id the iterator hands out, first to last; it must stay at the end afterwards.
template <class Records>
std::vector<std::uint32_t> Ids(const Bytes& payload, bool (Records::*first)(std::uint32_t&),
                               bool (Records::*next)(std::uint32_t&))
{
    Records records(payload.data(), static_cast<std::int32_t>(payload.size()));
    std::vector<std::uint32_t> ids;
    std::uint32_t id = 0;
    // The first call seeds the loop, and each next call both advances and reports whether an id
    // was written.
    for (bool more = (records.*first)(id); more; more = (records.*next)(id))
        ids.push_back(id);
    EXPECT_FALSE((records.*next)(id)) << "stays at the end";
    return ids;
}

std::vector<std::uint32_t> NodeIds(const Bytes& payload)
{
    return Ids(payload, &BLFNodePktPayld::GetFirstNodeID, &BLFNodePktPayld::GetNextNodeID);
}

std::vector<std::uint32_t> CallIds(const Bytes& payload)
{
    return Ids(payload, &BLFCallInfoPktPayld::GetFirstCallID, &BLFCallInfoPktPayld::GetNextCallID);
}

TEST_F(BLFPayloadsTest, NodeRecordsAreCutWholeAndAPartialTailIsIgnored)
{
    // Three records, the second with a text TLV; each case adds a tail a few bytes long that must
    // not produce a fourth id.
    const Bytes three = Cat({NodeRecord(1, 0, {}), NodeRecord(0x1234, 2, TextTlv(1, "abc")), NodeRecord(3, 0, {})});
    const struct {
        const char* name;
        Bytes payload;
        std::vector<std::uint32_t> ids;
    } cases[] = {
        {"three records", three, {1, 0x1234, 3}},
        {"tail shorter than a head", Cat({three, {0, 9, 0}}), {1, 0x1234, 3}},
        {"tail shorter than its TLVs", Cat({three, {0, 9, 0, 2, 1}}), {1, 0x1234, 3}},
        {"single short record", {0, 9, 0, 1}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NodeIds(c.payload), c.ids);
    }
}

TEST_F(BLFPayloadsTest, CallRecordsAreCutWithTheirEightByteHead)
{
    const Bytes two = Cat({CallRecord(0xDEADBEEF, 0, 1, TextTlv(3, "x")), CallRecord(5, 0, 0, {})});
    EXPECT_EQ(CallIds(two), (std::vector<std::uint32_t>{0xDEADBEEF, 5}));
    // The seven appended bytes are one short of an eight-byte head, so they give no third id.
    EXPECT_EQ(CallIds(Cat({two, {0, 0, 0, 6, 0, 0, 1}})), (std::vector<std::uint32_t>{0xDEADBEEF, 5}));
}

TEST_F(BLFPayloadsTest, DecodesTheCurrentRecord)
{
    const Bytes payload = Cat({NodeRecord(1, 1, {}), NodeRecord(2, 3, TextTlv(12, "key"))});
    BLFNodePktPayld records(payload.data(), static_cast<std::int32_t>(payload.size()));
    BLFNodeInfo node(2);
    bool changed = false;
    // Decoding needs a record selected by GetFirstNodeID or GetNextNodeID; before that it returns
    // false.
    EXPECT_FALSE(records.DecodeNodeInfo(node, changed)) << "no current record yet";
    std::uint32_t id = 0;
    ASSERT_TRUE(records.GetFirstNodeID(id));
    ASSERT_TRUE(records.GetNextNodeID(id));
    // Decodes the second record, the one the iterator now stands on, so text 12 comes from it and
    // the change is reported.
    ASSERT_TRUE(records.DecodeNodeInfo(node, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(node.GetText12(), "key");

    const Bytes calls = CallRecord(77, 0x80, 2, TextTlv(2, "Ann"));
    BLFCallInfoPktPayld callRecords(calls.data(), static_cast<std::int32_t>(calls.size()));
    BLFCallInfo call(77);
    ASSERT_TRUE(callRecords.GetFirstCallID(id));
    ASSERT_TRUE(callRecords.DecodeCallInfo(call));
    EXPECT_EQ(call.GetOrigName(), "Ann");
}

TEST_F(BLFPayloadsTest, IteratorsRefuseNullOrEmptyPayloads)
{
    const std::uint8_t byte = 0;
    const auto expectThrow = [](auto make) {
        try {
            make();
            ADD_FAILURE() << "no exception";
        } catch (const AppError& e) {
            EXPECT_EQ(e.GetMessage(), "Invalid payload data/size");
        }
    };
    // Null pointers and zero or negative lengths throw AppError, checked across the three iterator
    // types.
    expectThrow([&] { BLFNodePktPayld(nullptr, 4); });
    expectThrow([&] { BLFNodePktPayld(&byte, 0); });
    expectThrow([&] { BLFCallInfoPktPayld(&byte, -1); });
    expectThrow([&] { BLFUserInfoPktPayld(nullptr, 8); });
}

TEST_F(BLFPayloadsTest, PresenceRecordKeepsVersionAndIndexBytes)
{
    // A big-endian legend version, then a four-byte word, then the three index bytes whose count
    // GetData reports.
    const Bytes payload = Cat({BE32(42), {0, 0, 0, 3}, {0x21, 0x5F, 0x70}});
    BLFUserInfoPktPayld presence(payload.data(), static_cast<std::int32_t>(payload.size()));
    std::unique_ptr<BLFEncUserInfo> record;
    ASSERT_TRUE(presence.GetEncUserInfo(record));
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->IsDecoded());
    EXPECT_EQ(record->GetLegendVersion(), 42u);
    const std::uint8_t* bytes = nullptr;
    std::uint32_t count = 0;
    record->GetData(bytes, count);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(Bytes(bytes, bytes + count), (Bytes{0x21, 0x5F, 0x70}));
}

TEST_F(BLFPayloadsTest, PresenceNibblesHighFirst)
{
    const Bytes payload = Cat({BE32(1), {0, 0, 0, 3}, {0x21, 0x5F, 0x70}});
    const BLFEncUserInfo record(payload.data(), payload.size());
    // Each byte gives two indices, high nibble first: 0x21 gives 2 then 1, 0x5F gives 5 then 15,
    // 0x70 gives 7 then 0.
    const std::uint8_t expected[] = {2, 1, 5, 15, 7, 0};
    for (std::size_t user = 0; user < 6; ++user) {
        std::uint8_t index = 99;
        ASSERT_TRUE(record.GetPresenceIndex(user, index)) << user;
        EXPECT_EQ(index, expected[user]) << user;
    }
    std::uint8_t index = 99;
    // Three bytes hold six users, so user 6 is out of range: false, and the output stays 99.
    EXPECT_FALSE(record.GetPresenceIndex(6, index));
    EXPECT_EQ(index, 99);
}

TEST_F(BLFPayloadsTest, PresenceLengthsAreChecked)
{
    // The second word ends in zero and no index bytes follow, so GetData reports zero and no user
    // has an index.
    const Bytes noIndices = Cat({BE32(1), {9, 9, 9, 0}});
    const BLFEncUserInfo empty(noIndices.data(), noIndices.size());
    const std::uint8_t* bytes = &noIndices[0];
    std::uint32_t count = 9;
    empty.GetData(bytes, count);
    EXPECT_EQ(count, 0u);
    std::uint8_t index = 0;
    EXPECT_FALSE(empty.GetPresenceIndex(0, index));

    // Two malformed buffers: seven bytes, shorter than the two head words, and a record that
    // announces three index bytes but carries two. For each, the iterator returns false and leaves
    // the pointer empty, and the constructor throws.
    for (const Bytes& malformed : {Bytes{0, 0, 0, 1, 0, 0, 0}, Cat({BE32(1), {0, 0, 0, 3}, {0x21, 0x5F}})}) {
        BLFUserInfoPktPayld presence(malformed.data(), static_cast<std::int32_t>(malformed.size()));
        std::unique_ptr<BLFEncUserInfo> record;
        EXPECT_FALSE(presence.GetEncUserInfo(record));
        EXPECT_FALSE(record);
        EXPECT_THROW(BLFEncUserInfo(malformed.data(), malformed.size()), AppError);
    }
}

}  // namespace
