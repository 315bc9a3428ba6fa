#include "platform/WindowMessages.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/support/TestWindow.h"

using platform::PostMessage;
using platform::SendMessage;

namespace {
constexpr int kGenerousMs = 10000;
}

TEST(WindowMessagesTest, PostedMessageReachesTheRegisteredWindowInOrder) {
    TestWindow window;
    std::thread poster([&] {
        EXPECT_TRUE(PostMessage(window.Handle(), 0x8032, 0, 7));
        EXPECT_TRUE(PostMessage(window.Handle(), 0x8035, 1, 8));
    });
    TestWindow::Msg first;
    TestWindow::Msg second;
    ASSERT_TRUE(window.WaitForMessage(first, kGenerousMs));
    ASSERT_TRUE(window.WaitForMessage(second, kGenerousMs));
    poster.join();
    EXPECT_EQ(first.msg, 0x8032u);
    EXPECT_EQ(first.lParam, 7);
    EXPECT_FALSE(first.sent);
    EXPECT_EQ(second.msg, 0x8035u);
    EXPECT_EQ(second.wParam, 1u);
}

TEST(WindowMessagesTest, PostToUnknownHandleFails) {
    platform::WindowHandle gone;
    {
        TestWindow window;
        gone = window.Handle();
    }
    EXPECT_FALSE(PostMessage(gone, 0x8031, 0, 0));
    EXPECT_FALSE(PostMessage(0, 0x8031, 0, 0));
    EXPECT_FALSE(PostMessage(0xFFFFFFFFu, 0x8031, 0, 0));
}

TEST(WindowMessagesTest, SendReturnsTheWindowsAnswerAndZeroForUnknownHandle) {
    TestWindow window;
    window.SetSendResult(42);
    EXPECT_EQ(SendMessage(window.Handle(), 0x8091, 0, 0), 42);
    TestWindow::Msg message;
    ASSERT_TRUE(window.WaitForMessage(message, kGenerousMs));
    EXPECT_EQ(message.msg, 0x8091u);
    EXPECT_TRUE(message.sent);
    EXPECT_EQ(SendMessage(0, 0x8091, 0, 0), 0);
}

TEST(WindowMessagesTest, HandlesAreNonZeroAndDistinct) {
    TestWindow first;
    TestWindow second;
    EXPECT_NE(first.Handle(), 0u);
    EXPECT_NE(second.Handle(), 0u);
    EXPECT_NE(first.Handle(), second.Handle());
}
