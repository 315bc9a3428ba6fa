/*
 * Checks that BrowseForFolder shows a folder dialog and returns before any choice is made, passes
 * the chosen folder to its callback only on accept, and that the dialog deletes itself when it
 * closes or when its owner goes. A QPointer watches the dialog, so it turns null once the deferred
 * deletion has run.
 */
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "pc_clients/dorvane/presentation/gui/BrowseForFolder.h"
#include "tests/support_qt/Artefacts.h"

namespace {

// Lets the browser's deferred deletion run.
void settle()
{
    // Deletion through deleteLater waits in the queue as a DeferredDelete event; sending those
    // events here is what lets the QPointer turn null within the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

TEST(BrowseForFolderTest, OpensOnTheInitialFolderWithoutWaitingAndReportsTheChosenOne)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("start/chosen")));
    const QString start = root.filePath(QStringLiteral("start"));
    std::optional<QString> chosen;
    // The callback writes into the local chosen by reference; chosen is still empty after the call
    // returns, which shows the call does not wait for the user.
    QPointer<QFileDialog> browser = BrowseForFolder(nullptr, QStringLiteral("Recording folder"), start,
                                                    [&](const QString& folder) { chosen = folder; });
    ASSERT_TRUE(browser);
    EXPECT_TRUE(browser->isVisible()) << "open, and the call has returned";
    EXPECT_EQ(browser->directory().absolutePath(), QDir(start).absolutePath());
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("Recording folder"));
    SaveArtefact(*browser, QStringLiteral("browse_for_folder"));
    EXPECT_FALSE(chosen.has_value());

    browser->selectFile(root.filePath(QStringLiteral("start/chosen")));
    // Accepting through the meta-object runs the dialog's accept slot; the callback has already
    // run by the time it returns, as the next check needs.
    QMetaObject::invokeMethod(browser.data(), "accept");
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(QDir(*chosen).absolutePath(), QDir(root.filePath(QStringLiteral("start/chosen"))).absolutePath());
    settle();
    EXPECT_FALSE(browser) << "the browser deletes itself when it closes";
}

TEST(BrowseForFolderTest, CancelReportsNothing)
{
    QTemporaryDir root;
    bool reported = false;
    QPointer<QFileDialog> browser = BrowseForFolder(nullptr, QStringLiteral("Recording folder"), root.path(),
                                                    [&](const QString&) { reported = true; });
    // Rejecting closes the dialog without calling the callback.
    browser->reject();
    settle();
    EXPECT_FALSE(reported);
    EXPECT_FALSE(browser);
}

TEST(BrowseForFolderTest, AnOwnerDeletedWhileTheBrowserIsOpenTakesItAlongQuietly)
{
    QTemporaryDir root;
    bool reported = false;
    auto owner = std::make_unique<QWidget>();
    owner->show();
    QPointer<QFileDialog> browser = BrowseForFolder(owner.get(), QStringLiteral("Recording folder"), root.path(),
                                                    [&](const QString&) { reported = true; });
    ASSERT_TRUE(browser);
    // Destroying the owner takes the dialog with it as a child; the callback must not run on the
    // way.
    owner.reset();
    settle();
    EXPECT_FALSE(browser);
    EXPECT_FALSE(reported);
}

}  // namespace
