#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include "pc_clients/dorvane/presentation/gui/BrowseForFolder.h"
#include "tests/support_qt/Artefacts.h"

namespace {

// Runs the action on the folder browser once it is shown modally, then lets BrowseForFolder return.
void WhenBrowserShows(std::function<void(QFileDialog&)> action)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, action = std::move(action)] {
        auto* browser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (browser == nullptr) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        action(*browser);
    });
    poll->start(10);
}

TEST(BrowseForFolderTest, OpensOnTheInitialFolderAndGivesTheChosenOne)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("start/chosen")));
    const QString start = root.filePath(QStringLiteral("start"));
    QString openedOn;
    QString title;
    WhenBrowserShows([&](QFileDialog& browser) {
        openedOn = browser.directory().absolutePath();
        title = browser.windowTitle();
        SaveArtefact(browser, QStringLiteral("browse_for_folder"));
        browser.selectFile(root.filePath(QStringLiteral("start/chosen")));
        QMetaObject::invokeMethod(&browser, "accept");
    });
    QString folder = QStringLiteral("old value");
    ASSERT_TRUE(BrowseForFolder(nullptr, QStringLiteral("Recording folder"), start, folder));
    EXPECT_EQ(openedOn, QDir(start).absolutePath());
    EXPECT_EQ(title, QStringLiteral("Recording folder"));
    EXPECT_EQ(QDir(folder).absolutePath(), QDir(root.filePath(QStringLiteral("start/chosen"))).absolutePath());
}

TEST(BrowseForFolderTest, CancelGivesFalseAndAnEmptyFolder)
{
    QTemporaryDir root;
    WhenBrowserShows([](QFileDialog& browser) { browser.reject(); });
    QString folder = QStringLiteral("old value");
    EXPECT_FALSE(BrowseForFolder(nullptr, QStringLiteral("Recording folder"), root.path(), folder));
    EXPECT_TRUE(folder.isEmpty());
}

}  // namespace
