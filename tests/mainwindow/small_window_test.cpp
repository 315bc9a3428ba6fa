// The program's main window made small (640 by 480) and large again: the panes get back the sizes
// and column widths they had, and what config.ini keeps is those, not the squeezed ones, so a
// restart after a while in a small window finds the user's layout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "pc_clients/common/utilities/AppKeyValStore.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"
#include "pc_clients/dorvane/presentation/frames/TMyCallsFrame.h"
#include "pc_clients/dorvane/presentation/frames/TPageCtlFrame.h"
#include "pc_clients/dorvane/presentation/frames/TPkgOrbsFrame.h"
#include "pc_clients/dorvane/presentation/gui/TBorderFrame.h"
#include "pc_clients/dorvane/presentation/mainwindow/MainFormLayout.h"
#include "pc_clients/dorvane/presentation/mainwindow/TMainForm.h"
#include "tests/mainwindow/MainWindowSite.h"
#include "tests/support_qt/Artefacts.h"

namespace {

constexpr int kSmallWidth = 640;
constexpr int kSmallHeight = 480;

dvsim::SiteShape Site()
{
    dvsim::SiteShape shape;
    shape.extensions = 6;
    shape.users = 1;
    shape.outsideLines = 2;
    shape.parkingOrbits = 2;
    shape.callQueues = 1;
    shape.agentsPerQueue = 1;
    return shape;
}

template <class Frame>
Frame* FrameIn(TMainForm& form)
{
    // The frames declare no meta-object of their own, so findChild cannot tell them apart.
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        if (auto* frame = dynamic_cast<Frame*>(widget))
            return frame;
    }
    return nullptr;
}

int Stored(const std::string& key)
{
    int value = -1;
    AppKeyValStore().GetInt(key, value);
    return value;
}

std::vector<int> StoredOrbitWidths()
{
    return {Stored("PkgOrbsHSWidthExt"), Stored("PkgOrbsHSWidthCaller"), Stored("PkgOrbsHSWidthTime")};
}

class SmallWindowTest : public ::testing::Test {
protected:
    SmallWindowTest() { ServerTimeDiff::Initialize(); }
    ~SmallWindowTest() override
    {
        form_.reset();
        ServerTimeDiff::Uninitialize();
    }

    // The program's window at its design size, with the orbits' tab in front.
    TMainForm& Open()
    {
        site_.Start(Site());
        EXPECT_TRUE(site_.Login());
        form_ = CreateMainForm(&site_.Callbacks(), true);
        form_->resize(TMainForm::kClientWidth, TMainForm::kClientHeight);
        form_->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form_->IsStarting(); }, MainWindowSite::kPatienceMs));
        TPkgOrbsFrame* orbits = FrameIn<TPkgOrbsFrame>(*form_);
        for (int tab = 0; orbits != nullptr && !orbits->isVisible() && tab < static_cast<int>(form_->TabMap().size());
             ++tab)
            form_->Switchboard()->SelectTab(tab);
        QApplication::processEvents();
        return *form_;
    }

    void ResizeTo(int width, int height)
    {
        form_->resize(width, height);
        QApplication::processEvents();
    }

    MainWindowSite site_;
    std::unique_ptr<TMainForm> form_;
};

TEST_F(SmallWindowTest, PanesGetTheirSizesBackWhenTheWindowIsLargeAgain)
{
    TMainForm& form = Open();
    ASSERT_TRUE(form.IsActive());
    TMyCallsFrame* myCalls = FrameIn<TMyCallsFrame>(form);
    TPkgOrbsFrame* orbits = FrameIn<TPkgOrbsFrame>(form);
    ASSERT_NE(myCalls, nullptr);
    ASSERT_NE(orbits, nullptr);
    ASSERT_TRUE(orbits->isVisible());
    // The restored placement came after the first show.
    ResizeTo(TMainForm::kClientWidth, TMainForm::kClientHeight);
    ASSERT_EQ(form.size(), QSize(TMainForm::kClientWidth, TMainForm::kClientHeight));
    const TBorderFrame& border = *form.Layout()->MyCallsBorder();
    const QSize paneSize = border.size();
    const std::vector<int> myCallsColumns = myCalls->GetColumnWidths();
    const std::vector<int> orbitColumns = orbits->GetColumnWidths();
    const std::vector<int> storedOrbitColumns = StoredOrbitWidths();
    SaveArtefact(form, QStringLiteral("main_window_before_small"));

    ResizeTo(kSmallWidth, kSmallHeight);
    SaveArtefact(form, QStringLiteral("main_window_small"));
    EXPECT_LT(border.width(), paneSize.width()) << "the switchboard keeps room of its own";
    EXPECT_LE(orbits->width(), 400) << "the orbits' columns do not fit";
    EXPECT_EQ(StoredOrbitWidths(), storedOrbitColumns) << "squeezed widths are not the user's";

    ResizeTo(TMainForm::kClientWidth, TMainForm::kClientHeight);
    SaveArtefact(form, QStringLiteral("main_window_large_again"));
    EXPECT_EQ(border.size(), paneSize);
    EXPECT_EQ(myCalls->GetColumnWidths(), myCallsColumns);
    EXPECT_EQ(orbits->GetColumnWidths(), orbitColumns);

    // Closed while small, the window keeps the sizes the user had.
    ResizeTo(kSmallWidth, kSmallHeight);
    form.close();
    EXPECT_EQ(Stored(MainFormLayout::kMyCallsWidthKey), paneSize.width());
    EXPECT_EQ(Stored(MainFormLayout::kMyCallsHeightKey), paneSize.height());
    EXPECT_EQ(StoredOrbitWidths(), storedOrbitColumns);
}

}  // namespace
