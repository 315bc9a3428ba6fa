/*
 * Tests UtilBuf, a fixed-size buffer between the caller and a read or write callback that it calls
 * with a context pointer. Most tests drive it with a ScriptedPeer, whose recorded calls show when
 * the buffer is filled, bypassed or flushed and with what lengths, while the count and position
 * fields show what it holds: when reading, the unread bytes sit at the end, from position up to
 * the buffer size; when writing, count bytes wait and position stays at the size. The last test
 * carries data over a socket pair between a writer thread and a reader.
 */
#include "clientlib/utilBuf.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <vector>

namespace {

// A scripted peer: records every callback call and answers from a queue of results
// (a result of -2 means "as many as asked"). A reading peer delivers consecutive bytes
// 0, 1, 2 ...; a writing peer keeps what it was given.
struct ScriptedPeer {
    struct Call {
        // Keeps the callback's buffer pointer, so a test can see whether data went straight into
        // the caller's memory.
        void* bytes;
        int length;
    };
    std::vector<Call> calls;
    std::deque<int> results;
    std::string written;
    bool reading = false;
    unsigned char nextByte = 0;

    // Takes the next scripted result, or moves the whole length when the queue is empty or holds
    // -2; a result of 0 or -1 moves no bytes and is returned unchanged.
    static int Callback(void* context, void* bytes, int length)
    {
        auto* peer = static_cast<ScriptedPeer*>(context);
        peer->calls.push_back({bytes, length});
        int result = -2;
        if (!peer->results.empty()) {
            result = peer->results.front();
            peer->results.pop_front();
        }
        int moved = result == -2 ? length : result;
        for (int k = 0; k < moved; ++k) {
            if (peer->reading)
                static_cast<unsigned char*>(bytes)[k] = peer->nextByte++;
            else
                peer->written += static_cast<char*>(bytes)[k];
        }
        return moved;
    }
};

std::vector<int> Lengths(const ScriptedPeer& peer)
{
    std::vector<int> lengths;
    for (const auto& call : peer.calls)
        lengths.push_back(call.length);
    return lengths;
}

struct BufDeleter {
    void operator()(UtilBuf* b) const { utilBufFree(b); }
};
using BufPtr = std::unique_ptr<UtilBuf, BufDeleter>;

// A peer counts as writing unless NewReadStream set reading first.
BufPtr NewStream(ScriptedPeer& peer, int size) { return BufPtr(utilBufNew(&ScriptedPeer::Callback, &peer, size)); }

BufPtr NewReadStream(ScriptedPeer& peer, int size)
{
    peer.reading = true;
    return NewStream(peer, size);
}

TEST(UtilBufRead, LargeRequestOnEmptyStreamBypassesTheBuffer)
{
    ScriptedPeer peer;
    auto stream = NewReadStream(peer, 2048);
    std::vector<unsigned char> destination(4096);
    // 4096 bytes reach the 2048-byte buffer size and nothing is buffered, so one callback fills
    // the caller's memory directly.
    EXPECT_EQ(utilBufRead(stream.get(), destination.data(), 4096), 4096);
    ASSERT_EQ(peer.calls.size(), 1u);
    EXPECT_EQ(peer.calls[0].bytes, destination.data());
    EXPECT_EQ(peer.calls[0].length, 4096);
}

TEST(UtilBufRead, SmallRequestsRefillOnceAndServeFromTheEnd)
{
    ScriptedPeer peer;
    peer.results = {100};
    auto stream = NewReadStream(peer, 2048);
    unsigned char part[60];
    EXPECT_EQ(utilBufRead(stream.get(), part, 60), 60);
    EXPECT_EQ(peer.calls.size(), 1u);
    // A refill asks for the whole buffer; the peer gives 100, which sit at its end, and after 60
    // are handed out count is 40 at position 2048 - 40 = 2008.
    EXPECT_EQ(peer.calls[0].length, 2048);
    EXPECT_EQ(stream->count, 40);
    EXPECT_EQ(stream->position, 2048 - 40);
    EXPECT_EQ(part[0], 0);
    EXPECT_EQ(part[59], 59);

    // Only the 40 unread bytes come back, though more were asked; no new callback.
    EXPECT_EQ(utilBufRead(stream.get(), part, 60), 40);
    EXPECT_EQ(part[0], 60);
    EXPECT_EQ(part[39], 99);
    EXPECT_EQ(peer.calls.size(), 1u);
    EXPECT_EQ(stream->position, 2048);
}

TEST(UtilBufRead, EmptyStreamPassesEndOrErrorThrough)
{
    for (int result : {0, -1}) {
        ScriptedPeer peer;
        peer.results = {result};
        auto stream = NewReadStream(peer, 256);
        unsigned char byte;
        // With nothing buffered, a callback's 0 or -1 comes back unchanged and the buffer stays
        // empty with position at its size.
        EXPECT_EQ(utilBufRead(stream.get(), &byte, 1), result);
        EXPECT_EQ(stream->count, 0);
        EXPECT_EQ(stream->position, 256);
    }
}

struct WriteCase {
    const char* name;
    int held;                // bytes already waiting
    int length;              // bytes asked to write
    std::vector<int> calls;  // callback lengths in order
    int leftInBuffer;
};

TEST(UtilBufWrite, PiecesAtTheBufferBoundaries)
{
    // With a 2048-byte buffer, held and new bytes that fit together are kept; otherwise the held
    // bytes are flushed first. Large data goes out directly in pieces of at most 8192 bytes: 20000
    // - 8192 - 8192 = 3616. Of the remainders, 1808 and 1949 are buffered while 3616 and 4096 are
    // sent directly.
    const WriteCase cases[] = {
        {"fits", 100, 1948, {}, 2048},
        {"flush then buffer", 100, 1949, {100}, 1949},
        {"large into empty", 0, 10000, {8192}, 1808},
        {"large after held", 100, 20000, {100, 8192, 8192, 3616}, 0},
        {"exactly twice the buffer", 0, 4096, {4096}, 0},
    };
    for (const auto& c : cases) {
        ScriptedPeer peer;
        auto stream = NewStream(peer, 2048);
        std::string held(c.held, 'h');
        std::string data(c.length, 'd');
        ASSERT_EQ(utilBufWrite(stream.get(), held.data(), c.held), 0) << c.name;
        ASSERT_EQ(utilBufWrite(stream.get(), data.data(), c.length), 0) << c.name;
        EXPECT_EQ(Lengths(peer), c.calls) << c.name;
        EXPECT_EQ(stream->count, c.leftInBuffer) << c.name;
        EXPECT_EQ(stream->position, 2048) << c.name;
        // Flushing sends what is left, so all bytes arrive in order.
        ASSERT_EQ(utilBufFlush(stream.get()), 0);
        EXPECT_EQ(peer.written, held + data) << c.name;
    }
}

TEST(UtilBufWrite, PieceIsBufferSizeWhenLargerThan8192)
{
    ScriptedPeer peer;
    auto stream = NewStream(peer, 10000);
    std::string data(25000, 'x');
    ASSERT_EQ(utilBufWrite(stream.get(), data.data(), 25000), 0);
    // With a buffer above 8192 bytes the piece is the buffer size: 25000 makes two pieces of 10000
    // and leaves 5000 buffered.
    EXPECT_EQ(Lengths(peer), (std::vector<int>{10000, 10000}));
    EXPECT_EQ(stream->count, 5000);
}

TEST(UtilBufWrite, ShortWritesAreCompletedNotCountedAsDone)
{
    ScriptedPeer peer;
    peer.results = {3000, 1, -2};
    auto stream = NewStream(peer, 2048);
    std::string data(10000, 'z');
    ASSERT_EQ(utilBufWrite(stream.get(), data.data(), 10000), 0);
    // A short write is retried with the rest of the same piece: 8192 - 3000 = 5192, then 5192 - 1
    // = 5191. The remaining 1808 bytes are buffered.
    EXPECT_EQ(Lengths(peer), (std::vector<int>{8192, 5192, 5191}));
    ASSERT_EQ(utilBufFlush(stream.get()), 0);
    EXPECT_EQ(peer.written, data);
}

TEST(UtilBufWrite, FailedDirectPieceFails)
{
    ScriptedPeer peer;
    peer.results = {0};
    auto stream = NewStream(peer, 2048);
    std::string data(10000, 'z');
    // A direct piece of which the callback accepts 0 bytes makes the write fail.
    EXPECT_EQ(utilBufWrite(stream.get(), data.data(), 10000), -1);
}

TEST(UtilBufFlush, FailureKeepsUnsentBytesForARetry)
{
    ScriptedPeer peer;
    auto stream = NewStream(peer, 64);
    ASSERT_EQ(utilBufWriteStr(stream.get(), "hello world"), 0);
    // The first flush sends 6 bytes, "hello ", then gets -1 for the rest.
    peer.results = {6, -1};
    EXPECT_EQ(utilBufFlush(stream.get()), -1);
    // The 5 unsent bytes stay buffered for the next flush.
    EXPECT_EQ(stream->count, 5);
    EXPECT_EQ(utilBufFlush(stream.get()), 0);
    EXPECT_EQ(peer.written, "hello world");
    EXPECT_EQ(stream->count, 0);
    EXPECT_EQ(utilBufFlush(stream.get()), 0);  // nothing waiting: no callback
    EXPECT_EQ(peer.calls.size(), 3u);
}

TEST(UtilBuf, RefusesBadArguments)
{
    ScriptedPeer peer;
    EXPECT_EQ(utilBufNew(nullptr, &peer, 16), nullptr);
    EXPECT_EQ(utilBufNew(&ScriptedPeer::Callback, &peer, 0), nullptr);
    auto stream = NewStream(peer, 16);
    EXPECT_EQ(utilBufContext(stream.get()), &peer);
    EXPECT_EQ(utilBufWrite(stream.get(), nullptr, 4), -1);
    EXPECT_EQ(utilBufWrite(stream.get(), "x", -1), -1);
    EXPECT_EQ(utilBufRead(stream.get(), nullptr, 4), -1);
    EXPECT_EQ(utilBufWriteStr(stream.get(), nullptr), -1);
    EXPECT_EQ(utilBufFlush(nullptr), -1);
    // Each bad argument is refused before any callback runs.
    EXPECT_TRUE(peer.calls.empty());
    utilBufFree(nullptr);
}

// Socket callbacks: send and receive on a connected socket held in the context.
int SocketWrite(void* context, void* bytes, int length)
{
    return static_cast<int>(send(*static_cast<int*>(context), bytes, static_cast<size_t>(length), MSG_NOSIGNAL));
}

// recv returns 0 once the peer has closed its end, and utilBufRead passes that on as the end of
// data.
int SocketRead(void* context, void* bytes, int length)
{
    return static_cast<int>(recv(*static_cast<int*>(context), bytes, static_cast<size_t>(length), 0));
}

TEST(UtilBuf, CarriesDataOverARealSocket)
{
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    std::string message;
    for (int k = 0; k < 100000; ++k)
        message += static_cast<char>('a' + k % 23);

    // The writer runs on its own thread because 100000 bytes can exceed what the socket pair
    // buffers, so its sends need a reader draining the other end; closing fds[0] tells the reader
    // the data has ended.
    std::thread writer([&] {
        BufPtr out(utilBufNew(SocketWrite, &fds[0], 1000));
        int sent = utilBufWriteStr(out.get(), "head:");
        // OR-ing the results keeps any -1 visible in sent.
        sent |= utilBufWriteFlush(out.get(), message.data(), static_cast<int>(message.size()));
        EXPECT_EQ(sent, 0);
        close(fds[0]);
    });

    // 333-byte reads are smaller than the 700-byte buffer, so they are served through refills.
    BufPtr in(utilBufNew(SocketRead, &fds[1], 700));
    std::string received;
    char piece[333];
    int got;
    while ((got = utilBufRead(in.get(), piece, sizeof piece)) > 0)
        received.append(piece, static_cast<size_t>(got));
    writer.join();
    close(fds[1]);
    // The loop ended on 0 because the writer closed its end, not on an error.
    EXPECT_EQ(got, 0);
    EXPECT_EQ(received, "head:" + message);
}

}  // namespace
