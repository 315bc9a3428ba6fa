// The main window's layout settings: what a start finds in config.ini decides the pane sizes and
// whether the outside-lines group shows, sizes from a larger screen are bounded by the window, and
// what the layout saves is what it reads back.
#include "pc_clients/dorvane/presentation/mainwindow/MainFormLayout.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSplitter>
#include <QTest>
#include <optional>

#include "pc_clients/common/utilities/AppKeyValStore.h"
#include "pc_clients/dorvane/presentation/gui/TBorderFrame.h"
#include "tests/support/ScopedDataHome.h"

namespace {

constexpr int kWidth = 1016;
constexpr int kHeight = 620;
// The client area of a window made 640 by 480.
constexpr int kSmallWidth = 640;
constexpr int kSmallHeight = 400;

class LayoutTest : public ::testing::Test {
protected:
    // A layout of the window's client size (or the size given), shown and laid out.
    std::unique_ptr<MainFormLayout> Make(bool hasOutsideLines, QSize size = {kWidth, kHeight})
    {
        switchboard_ = new QWidget;
        auto layout = std::make_unique<MainFormLayout>(nullptr, switchboard_);
        layout->resize(size);
        layout->ShowOutsideLines(hasOutsideLines);
        layout->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(layout.get()));
        QApplication::processEvents();
        return layout;
    }

    void Store(std::optional<bool> hadLines, std::optional<int> height, std::optional<int> width)
    {
        AppKeyValStore store;
        if (hadLines)
            store.SetBool(MainFormLayout::kHasOutsideLinesKey, *hadLines);
        if (height)
            store.SetInt(MainFormLayout::kMyCallsHeightKey, *height);
        if (width)
            store.SetInt(MainFormLayout::kMyCallsWidthKey, *width);
    }

    static int Stored(const char* key)
    {
        int value = -1;
        AppKeyValStore().GetInt(key, value);
        return value;
    }

    QWidget* switchboard_ = nullptr;
};

struct LoadCase {
    const char* name;
    std::optional<bool> hadLines;
    std::optional<int> height;
    std::optional<int> width;
    bool hasLines;
    // Expected: the pane's size (0: the design size) and whether the lines group shows.
    int expectHeight;
    int expectWidth;
    bool expectLinesShown;
};

TEST_F(LayoutTest, StoredSettingsDecideThePaneSizesAndTheOutsideLinesGroup)
{
    const LoadCase cases[] = {
        {"first start with lines: design sizes", {}, {}, {}, true, 0, 0, true},
        {"first start without lines: group hidden", {}, {}, {}, false, 0, 0, false},
        {"lines then and now", true, 250, 380, true, 250, 380, true},
        {"width alone without the flag", {}, 250, 380, true, 0, 380, true},
        {"lines then, none now: group hidden", true, 250, 380, false, -1, 380, false},
        {"no lines then, lines now: full height not applied", false, 560, 380, true, 0, 380, true},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedDataHome home;  // a config.ini of the case's own
        auto design = Make(c.hasLines);
        const QSize designSize = design->MyCallsBorder()->size();
        design.reset();

        Store(c.hadLines, c.height, c.width);
        auto layout = Make(c.hasLines);
        layout->LoadSettings(c.hasLines);
        QApplication::processEvents();
        const QSize size = layout->MyCallsBorder()->size();
        EXPECT_EQ(layout->OutsideLinesGroup()->isVisible(), c.expectLinesShown);
        EXPECT_EQ(size.width(), c.expectWidth != 0 ? c.expectWidth : designSize.width());
        if (c.expectHeight > 0)
            EXPECT_EQ(size.height(), c.expectHeight);
        else if (c.expectHeight == 0)
            EXPECT_EQ(size.height(), designSize.height());
        else
            EXPECT_GT(size.height(), kHeight - 100) << "my calls fills the column";
    }
}

TEST_F(LayoutTest, SizesSavedOnALargerScreenLeaveTheNeighboursTheirRoom)
{
    struct Case {
        const char* name;
        int height;
        int width;
    };
    const Case cases[] = {{"far too large", 5000, 9000}, {"negative", -40, -40}, {"zero", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedDataHome home;  // a config.ini of the case's own
        Store(true, c.height, c.width);
        auto layout = Make(true);
        layout->LoadSettings(true);
        QApplication::processEvents();
        const QSize size = layout->MyCallsBorder()->size();
        EXPECT_GE(size.width(), MainFormLayout::kMinMyCallsWidth);
        EXPECT_LE(size.width(), kWidth - MainFormLayout::kMinSwitchboardWidth);
        EXPECT_GE(switchboard_->width(), MainFormLayout::kMinSwitchboardWidth - 20);
        EXPECT_GE(size.height(), MainFormLayout::kMinMyCallsHeight);
        EXPECT_GE(layout->LinesBorder()->height(), MainFormLayout::kMinOutsideLinesHeight - 60);
        EXPECT_GT(layout->LinesBorder()->height(), 0);
    }
}

TEST_F(LayoutTest, WhatIsSavedIsReadBack)
{
    struct Case {
        bool hasLines;
        int height;
        int width;
    };
    for (const Case& c : {Case{true, 222, 333}, Case{false, 0, 301}}) {
        ScopedDataHome home;  // a config.ini of the case's own
        auto first = Make(c.hasLines);
        first->SetMyCallsWidth(c.width);
        if (c.hasLines)
            first->SetMyCallsHeight(c.height);
        QApplication::processEvents();
        const QSize saved = first->MyCallsBorder()->size();
        first->SaveSettings(c.hasLines);
        first.reset();

        AppKeyValStore store;
        bool flag = !c.hasLines;
        int height = -1;
        int width = -1;
        ASSERT_TRUE(store.GetBool(MainFormLayout::kHasOutsideLinesKey, flag));
        ASSERT_TRUE(store.GetInt(MainFormLayout::kMyCallsHeightKey, height));
        ASSERT_TRUE(store.GetInt(MainFormLayout::kMyCallsWidthKey, width));
        EXPECT_EQ(flag, c.hasLines);
        EXPECT_EQ(height, saved.height());
        EXPECT_EQ(width, c.width);

        auto second = Make(c.hasLines);
        second->LoadSettings(c.hasLines);
        QApplication::processEvents();
        EXPECT_EQ(second->MyCallsBorder()->size(), saved);
    }
}

// The window takes its restored size only after the settings are applied (the window system
// answers later), and the user resizes it: my calls keeps its size, the switchboard and the
// outside-lines group take the change, so a pane size survives any number of restarts.
TEST_F(LayoutTest, AWindowResizeLeavesMyCallsItsSize)
{
    for (const int change : {-25, 40}) {
        SCOPED_TRACE(change);
        ScopedDataHome home;  // a config.ini of the case's own
        Store(true, 280, 400);
        auto layout = Make(true);
        layout->LoadSettings(true);
        QApplication::processEvents();
        ASSERT_EQ(layout->MyCallsBorder()->size(), QSize(400, 280));
        const int linesBefore = layout->LinesBorder()->height();

        layout->resize(kWidth + change, kHeight + change);
        QApplication::processEvents();
        EXPECT_EQ(layout->MyCallsBorder()->size(), QSize(400, 280));
        EXPECT_EQ(layout->LinesBorder()->height(), linesBefore + change);
    }
}

// A window made small squeezes my calls to leave the neighbours their room, for as long as it is
// small: made large again it gives the pane back the size it had, whether that came from the
// design, the settings or a drag of the splitter; and the size saved meanwhile is that one.
TEST_F(LayoutTest, AWindowMadeSmallAndLargeAgainGivesMyCallsItsSizeBack)
{
    struct Case {
        const char* name;
        std::optional<int> height;
        std::optional<int> width;
        int drag;  // how far the user drags the splitter between my calls and the switchboard
    };
    const Case cases[] = {{"design sizes", {}, {}, 0}, {"stored sizes", 280, 430, 0}, {"dragged", 280, 400, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedDataHome home;  // a config.ini of the case's own
        Store(true, c.height, c.width);
        auto layout = Make(true);
        layout->LoadSettings(true);
        QApplication::processEvents();
        if (c.drag != 0) {
            auto* splitter = layout->findChild<QSplitter*>(QStringLiteral("splitterMyCallsAndSwbd"));
            ASSERT_NE(splitter, nullptr);
            QWidget* handle = splitter->handle(1);
            const QPoint grip = handle->rect().center();
            QTest::mousePress(handle, Qt::LeftButton, {}, grip);
            QTest::mouseMove(handle, grip + QPoint(c.drag, 0));
            QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(c.drag, 0));
            QApplication::processEvents();
            ASSERT_EQ(layout->MyCallsBorder()->width(), *c.width + c.drag);
        }
        const QSize chosen = layout->MyCallsBorder()->size();

        layout->resize(kSmallWidth, kSmallHeight);
        QApplication::processEvents();
        const QSize squeezed = layout->MyCallsBorder()->size();
        EXPECT_LT(squeezed.width(), chosen.width());
        EXPECT_LT(squeezed.height(), chosen.height());
        EXPECT_GE(switchboard_->width(), MainFormLayout::kMinSwitchboardWidth - 20);
        EXPECT_GE(layout->LinesBorder()->height(), MainFormLayout::kMinOutsideLinesHeight - 60);
        layout->SaveSettings(true);
        EXPECT_EQ(Stored(MainFormLayout::kMyCallsWidthKey), chosen.width()) << "saved while small";
        EXPECT_EQ(Stored(MainFormLayout::kMyCallsHeightKey), chosen.height()) << "saved while small";

        layout->resize(kWidth, kHeight);
        QApplication::processEvents();
        EXPECT_EQ(layout->MyCallsBorder()->size(), chosen);
        layout->SaveSettings(true);
        EXPECT_EQ(Stored(MainFormLayout::kMyCallsWidthKey), chosen.width());
    }
}

// A program started in a small window lays my calls out, and applies the settings, while there is
// no room for its size: made large, the window gives the pane the size chosen by the design or the
// settings, and that is what is saved, then and while small.
TEST_F(LayoutTest, AWindowStartedSmallGivesMyCallsItsSizeWhenMadeLarge)
{
    struct Case {
        const char* name;
        std::optional<int> height;
        std::optional<int> width;
    };
    const Case cases[] = {{"design sizes", {}, {}}, {"stored sizes", 280, 430}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedDataHome home;  // a config.ini of the case's own
        Store(true, c.height, c.width);
        auto large = Make(true);
        large->LoadSettings(true);
        QApplication::processEvents();
        const QSize chosen = large->MyCallsBorder()->size();
        large.reset();

        auto layout = Make(true, {kSmallWidth, kSmallHeight});
        layout->LoadSettings(true);
        QApplication::processEvents();
        EXPECT_LT(layout->MyCallsBorder()->width(), chosen.width()) << "the switchboard keeps room of its own";
        layout->SaveSettings(true);
        EXPECT_EQ(Stored(MainFormLayout::kMyCallsWidthKey), chosen.width()) << "saved while small";
        EXPECT_EQ(Stored(MainFormLayout::kMyCallsHeightKey), chosen.height()) << "saved while small";

        layout->resize(kWidth, kHeight);
        QApplication::processEvents();
        EXPECT_EQ(layout->MyCallsBorder()->width(), chosen.width());
        EXPECT_EQ(layout->MyCallsBorder()->height(), chosen.height());
        layout->SaveSettings(true);
        EXPECT_EQ(Stored(MainFormLayout::kMyCallsWidthKey), chosen.width());
        EXPECT_EQ(Stored(MainFormLayout::kMyCallsHeightKey), chosen.height());
    }
}

}  // namespace
