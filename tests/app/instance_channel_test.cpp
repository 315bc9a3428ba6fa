// The channel through which a plain start reaches the running instance: instances side by side
// listen on paths of their own, a listener never takes a path that is still served, and the
// window store names the instance to bring forward.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <cstring>
#include <fstream>
#include <future>
#include <memory>

#include "pc_clients/dorvane/presentation/app/InstanceChannel.h"
#include "pc_clients/dorvane/presentation/app/WinHandleStore.h"
#include "pc_clients/dorvane/presentation/mainwindow/TMainForm.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScopedTempFolder.h"
#include "tests/support/TestWindow.h"

namespace {

// Fixture for the instance channel: one Qt event loop on the test thread, a temporary folder named
// by XDG_RUNTIME_DIR for the fixture's life, and a test window whose handle every listener shares.
class InstanceChannelTest : public ::testing::Test {
protected:
    // Sends the bring-to-front message from another thread, as a second process would, while this
    // thread runs the listeners' events.
    bool Reaches(const std::string& token)
    {
        // The send runs on its own thread because the listeners accept on this one; sending from
        // here would block with nobody running their events.
        auto sent = std::async(std::launch::async, [this, token] {
            return SendToInstance(window_.Handle(), token, TMainForm::kMsgBringToFront, 2000);
        });
        // Polls every millisecond and runs pending Qt events, so a listener can accept and deliver
        // the message; the loop ends once the send has returned, whether or not it succeeded.
        while (sent.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
            QCoreApplication::processEvents();
        }
        return sent.get();
    }
    bool BroughtForward()
    {
        TestWindow::Msg message;
        // True only when the window's next message is the bring-to-front one and it came as a sent
        // message.
        return window_.WaitForMessage(message, 0) && message.msg == TMainForm::kMsgBringToFront && message.sent;
    }
    std::string PathOf(const std::string& token) const { return InstanceChannelPath(window_.Handle(), token); }

    ScopedDataHome home_;  // the listener logs
    // argc_ and argv_ are declared before application_ so they are built first, and they outlive
    // it, as QCoreApplication requires of its arguments.
    int argc_ = 1;
    char name_[16] = "instance_tests";
    char* argv_[2] = {name_, nullptr};
    QCoreApplication application_{argc_, argv_};
    // runtime_ must come before runtimeDir_, which reads its path during construction.
    ScopedTempFolder runtime_;
    ScopedEnv runtimeDir_{"XDG_RUNTIME_DIR", runtime_.Path()};
    TestWindow window_;
};

TEST_F(InstanceChannelTest, InstancesWithOneWindowHandleListenSideBySideAndEachLeavesOnlyItsOwnPath)
{
    // Every run's main window has the same handle; only the tokens differ.
    auto first = std::make_unique<InstanceListener>(window_.Handle(), NewInstanceToken());
    // The second listener shares the handle, so only its fresh token keeps its path apart from the
    // first one's.
    auto beside = std::make_unique<InstanceListener>(window_.Handle(), NewInstanceToken());
    ASSERT_TRUE(first->Listening());
    ASSERT_TRUE(beside->Listening());
    EXPECT_NE(first->Token(), beside->Token());
    EXPECT_EQ(first->Token().size(), 16u);

    const std::string besidePath = PathOf(beside->Token());
    // Destroying a listener removes its own socket file and leaves the other's path serving.
    beside.reset();
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(besidePath)));
    EXPECT_TRUE(Reaches(first->Token())) << "the first instance is still found after the other ended";
    EXPECT_TRUE(BroughtForward());
    // A token nobody listens under reaches nobody.
    EXPECT_FALSE(Reaches(NewInstanceToken()));
}

TEST_F(InstanceChannelTest, APathStillServedIsNeverTakenWhileAFileLeftByAnEndedRunIsReplaced)
{
    const InstanceListener running(window_.Handle(), "00000000000000aa");
    ASSERT_TRUE(running.Listening());
    // Same handle and token as a listener that is still running: this one must fail rather than
    // take over the path.
    const InstanceListener clash(window_.Handle(), "00000000000000aa");
    EXPECT_FALSE(clash.Listening());
    EXPECT_TRUE(Reaches("00000000000000aa")) << "the running instance keeps its path";
    EXPECT_TRUE(BroughtForward());

    // A socket file whose process is gone refuses connections: it is stale.
    const std::string stalePath = PathOf("00000000000000bb");
    // Binding without listening, then closing, leaves a socket file behind that refuses
    // connections, as an ended run would.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zeroed and at most one byte short of full is copied, so the path stays
    // NUL-terminated.
    std::strncpy(address.sun_path, stalePath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(stalePath)));
    // Unlike the clash above, a path whose file refuses connections is taken over.
    const InstanceListener fresh(window_.Handle(), "00000000000000bb");
    EXPECT_TRUE(fresh.Listening());
    EXPECT_TRUE(Reaches("00000000000000bb"));
}

TEST(WinHandleStore, NamesTheHandleAndTheChannelTokenOfTheRun)
{
    ScopedDataHome home;
    storeWinHandle(0x01020304, "0123456789abcdef");
    StoredWindow stored = getStoredWindow();
    EXPECT_EQ(stored.handle, 0x01020304u);
    EXPECT_EQ(stored.token, "0123456789abcdef");

    // Each case overwrites the store with raw bytes: a token that is rejected or missing leaves
    // the handle with an empty token, and too few bytes for a handle give handle 0.
    const struct {
        const char* what;
        std::string bytes;
        platform::WindowHandle handle;
        const char* token;
    } cases[] = {
        {"the handle alone", std::string("\x02\x00\x00\x00", 4), 2, ""},
        {"a token that is no token of ours", std::string("\x02\x00\x00\x00", 4) + "../x", 2, ""},
        {"a token too long", std::string("\x02\x00\x00\x00", 4) + std::string(65, 'a'), 2, ""},
        {"too short for a handle", std::string("\x02\x00", 2), 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Truncation keeps bytes from the case before from trailing into this one.
        std::ofstream(winHandleStorePath(), std::ios::binary | std::ios::trunc) << c.bytes;
        stored = getStoredWindow();
        EXPECT_EQ(stored.handle, c.handle);
        EXPECT_EQ(stored.token, c.token);
    }
}

}  // namespace
