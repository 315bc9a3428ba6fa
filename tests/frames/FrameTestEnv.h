#pragma once
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPoint>
#include <cstdint>
#include <string>
#include <vector>

#include "pc_clients/common/utilities/AppKeyValStore.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdr.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"
#include "pc_clients/dorvane/presentation/frames/ListFrame.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/ScopedDisplayTexts.h"
#include "tests/support/ScopedOwnStation.h"

// What the pane tests run in: a private data folder (config.ini, log.txt), the program's own
// display texts, a station configuration whose own appearance is "own", the server's time kept
// on the test's clock, and the one phone commander, which has no phone to reach (commands on the
// elements fail and are logged). Test thread only.
class FrameTest : public ::testing::Test {
protected:
    static constexpr std::int64_t kNow = 1700000000;

    FrameTest()
    {
        ServerTimeDiff::Initialize();
        ServerTimeDiff::Instance().SetClocks(PcClocks([this] { return now_; }));
        ServerTimeDiff::Instance().SetServerTime(now_);
    }

    ~FrameTest() override { ServerTimeDiff::Uninitialize(); }

    static long Stored(const std::string& key)
    {
        std::int32_t value = -1;
        AppKeyValStore().GetLong(key, value);
        return value;
    }
    static void Store(const std::string& key, std::int32_t value) { AppKeyValStore().SetLong(key, value); }

    // The centre of the row at the list index, in the canvas's coordinates.
    static QPoint RowPoint(ListFrame& frame, int index) { return frame.GetRow(index).GetRect().center(); }

    // The elements of the rows, in row order.
    template <class Element>
    static std::vector<Element*> Shown(ListFrame& frame)
    {
        std::vector<Element*> shown;
        for (int index = 0; index < frame.GetRowCount(); ++index) {
            shown.push_back(static_cast<Element*>(frame.GetRow(index).GetElement()));
        }
        return shown;
    }

    // The captions of the popup's visible items.
    static std::vector<std::string> VisibleItems(ListFrame& frame)
    {
        std::vector<std::string> items;
        if (frame.GetPopup() == nullptr) {
            return items;
        }
        for (const QAction* action : frame.GetPopup()->actions()) {
            if (action->isVisible()) {
                items.push_back(action->text().toStdString());
            }
        }
        frame.GetPopup()->close();
        return items;
    }

    // A click on the section of the frame's header.
    static void ClickHeader(ListFrame& frame, int section)
    {
        frame.SectionClick(*frame.GetHeader().GetSection(section));
    }

    std::int64_t now_ = kNow;
    ScopedDataHome home_;
    // Held for the whole test, as the program holds it: the settings live in memory between uses.
    AppKeyValStore settings_;
    ScopedDisplayTexts texts_;
    ScopedOwnStation station_;
    PhoneCtrlCmdr commander_;
};
