// The panes: the my-calls and lines panes in their border frames, and the switchboard's tabs with
// one list frame each, connected to their models as viewers; and their removal at close.
#include <QImage>

#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/dorvane/presentation/frames/PageCtlTab.h"
#include "pc_clients/dorvane/presentation/frames/TPageCtlFrame.h"
#include "pc_clients/dorvane/presentation/gui/TBorderFrame.h"
#include "pc_clients/dorvane/presentation/mainwindow/MainFormLayout.h"
#include "pc_clients/dorvane/presentation/mainwindow/TMainForm.h"
#include "pc_clients/dorvane/server/ServerConfig.h"

using namespace SWBTABOPTS;

namespace {

// The caption key of each tab, by id.
constexpr const char* kTabCaptionKeys[kTabCount] = {
    "MNFRM_SwbdDirTab",     "MNFRM_SwbdAutoAttTab",  "MNFRM_SwbdPkgOrbTab",  "MNFRM_SwbdCallQTab",
    "MNFRM_SwbdCallMonTab", "MNFRM_SwbdHistCallTab", "MNFRM_SwbdActCallTab", "MNFRM_SwbdFavTab",
};

// Runs the pane's start hook only when the pane tests true, so a tab whose maker was absent or
// gave back an empty pane is passed over.
void startPane(PaneHooks& pane)
{
    if (pane)
        RunHook(pane.start);
}

// Like startPane, this runs the addViewer hook only on a pane that tests true.
void addViewer(PaneHooks& pane)
{
    if (pane)
        RunHook(pane.addViewer);
}

}  // namespace

// The order built here is the tab order in createSwitchboard. The six fixed tabs come first. The
// active-calls tab is added only when the server config both reports the setting and gives a
// non-zero value. Favourites always come last. For example, a reported value of 0 gives seven
// tabs, without kTabActCall.
void TMainForm::getAvailableSwbTabs(TabSelection& tabs)
{
    tabs = {kTabDir, kTabAutoAtt, kTabPkgOrb, kTabCallQ, kTabCallMon, kTabHist};
    std::uint8_t viewable = 0;
    if (ServerConfig()->GetActiveCallsViewable(viewable) && viewable != 0)
        tabs.push_back(kTabActCall);
    tabs.push_back(kTabFav);
}

// This is a linear search, so a duplicated id counts the same as a single one.
bool TMainForm::hasSwbTab(const TabSelection& tabs, SwbTabID id)
{
    return std::find(tabs.begin(), tabs.end(), id) != tabs.end();
}

// Without a maker, or with a maker that returns an empty pane, nothing is attached. Otherwise the
// frame goes into its border before the pane is started, and the viewer is added only after the
// start.
void TMainForm::attachMyCallsFrame(DialPadMgr* dialPadMgr)
{
    if (makers_.myCalls)
        myCallsPane_ = makers_.myCalls(*this, dialPadMgr);
    if (!myCallsPane_)
        return;
    layoutControl_->MyCallsBorder()->SetContent(myCallsPane_.frame);
    RunHook(myCallsPane_.start);
    RunHook(myCallsPane_.addViewer);
}

// This follows the same steps as attachMyCallsFrame: make the pane, put its frame in the border,
// start it, then add the viewer.
void TMainForm::attachLinesFrame()
{
    if (makers_.lines)
        linesPane_ = makers_.lines(*this);
    if (!linesPane_)
        return;
    layoutControl_->LinesBorder()->SetContent(linesPane_.frame);
    RunHook(linesPane_.start);
    RunHook(linesPane_.addViewer);
}

// This undoes the attach in reverse order: the viewer is removed before the pane is stopped.
void TMainForm::detachPane(PaneHooks& pane)
{
    if (!pane)
        return;
    RunHook(pane.removeViewer);
    RunHook(pane.stop);
}

void TMainForm::deletePane(PaneHooks& pane)
{
    // The pane is value-reset after the delete, so its frame pointer becomes null. A second
    // deletePane on the same pane then deletes null, which does nothing.
    delete pane.frame;
    pane = {};
}

void TMainForm::detachMyCallsFrame()
{
    detachPane(myCallsPane_);
    // The own calls go whether or not a pane showed them: a call outlives neither the window nor
    // the callback manager it was handed.
    myCalls_.Clear();
    if (myCallsPane_) {
        // The border lets go of the frame before deletePane destroys it.
        layoutControl_->MyCallsBorder()->ClearContent();
        deletePane(myCallsPane_);
    }
}

void TMainForm::detachLinesFrame()
{
    detachPane(linesPane_);
    // The lines are cleared whether or not a lines pane was ever built.
    lines_.Clear();
    if (linesPane_) {
        layoutControl_->LinesBorder()->ClearContent();
        deletePane(linesPane_);
    }
}

// This works in three passes over the available tabs. First it builds a pane for each tab. Next it
// makes a PageCtlTab for each built pane, but shows only the saved selection. Last it starts every
// pane, and only after all are started does it add their viewers.
void TMainForm::createSwitchboard()
{
    TabSelection available;
    getAvailableSwbTabs(available);
    for (const SwbTabID id : available) {
        switch (id) {
        case kTabDir:
            if (makers_.phoneExts)
                pane(id) = makers_.phoneExts(*this);
            break;
        case kTabAutoAtt:
            if (makers_.autoAtts)
                pane(id) = makers_.autoAtts(*this);
            break;
        case kTabPkgOrb:
            if (makers_.pkgOrbs)
                pane(id) = makers_.pkgOrbs(*this);
            break;
        case kTabCallQ:
            // The agents pane is made before the call-queue pane because the call-queue maker is
            // handed its frame. It is made only when the server config reports a queue supervisor.
            if (ServerConfig()->IsCallQueueSupervisor() && makers_.acdAgents)
                acdAgentsPane_ = makers_.acdAgents(*this);
            if (makers_.callQs)
                pane(id) = makers_.callQs(*this, acdAgentsPane_.frame);
            break;
        case kTabCallMon:
            if (makers_.callMons)
                pane(id) = makers_.callMons(*this);
            break;
        case kTabHist:
            if (makers_.histCalls)
                pane(id) = makers_.histCalls(*this);
            break;
        case kTabActCall:
            if (makers_.actCalls)
                pane(id) = makers_.actCalls(*this);
            break;
        case kTabFav:
            if (makers_.favs)
                pane(id) = makers_.favs(*this);
            break;
        case kTabCount:
            break;
        }
    }

    const PageCtlImageList& templates = frameSwitchboard_->TabBitmaps();
    const QImage selectedTemplate = templates.at(0);
    const QImage normalTemplate = templates.at(1);
    TabSelection selected;
    // Every built tab is kept in tabMap_, even when unselected. The switchboard options dialog can
    // then show a tab again without rebuilding its pane.
    LoadSelectedTabs(selected);
    std::vector<PageCtlTab*> shown;
    for (const SwbTabID id : available) {
        // A tab whose pane is not built has nothing to show.
        if (!pane(id))
            continue;
        auto tab = std::make_unique<PageCtlTab>(normalTemplate, selectedTemplate, kTabWidth,
                                                QString::fromStdString(DisplayText().GetText(kTabCaptionKeys[id])),
                                                font(), pane(id).frame);
        if (hasSwbTab(selected, id))
            shown.push_back(tab.get());
        tabMap_[id] = std::move(tab);
    }
    // The shown tabs follow the order of the available list, not the order of the saved selection.
    frameSwitchboard_->SetTabs(shown);

    for (const SwbTabID id : available)
        startPane(pane(id));
    for (const SwbTabID id : available) {
        // The agents viewer is added straight after the call-queue viewer, because the call-queue
        // pane holds the agents frame.
        addViewer(pane(id));
        if (id == kTabCallQ)
            addViewer(acdAgentsPane_);
    }
}

// This walks every tab id, not just the available ones, and relies on each pane testing false when
// it was never built. The call-queue case detaches the agents viewer before the call-queue pane.
// It clears the agents model only after the call-queue pane has stopped and cleared its own.
void TMainForm::destroySwitchboard()
{
    for (int index = 0; index < kTabCount; ++index) {
        const auto id = static_cast<SwbTabID>(index);
        PaneHooks& frame = pane(id);
        if (id == kTabCallQ) {
            if (acdAgentsPane_)
                RunHook(acdAgentsPane_.removeViewer);
            if (frame) {
                RunHook(frame.removeViewer);
                RunHook(frame.stop);
                RunHook(frame.clearModel);
            }
            if (acdAgentsPane_)
                RunHook(acdAgentsPane_.clearModel);
            continue;
        }
        if (!frame)
            continue;
        RunHook(frame.removeViewer);
        RunHook(frame.stop);
        RunHook(frame.clearModel);
    }
    // The tabs were built over the pane frames, so they are dropped before any frame is deleted.
    frameSwitchboard_->ClearTabs();
    tabMap_.clear();
    for (const SwbTabID id : {kTabDir, kTabAutoAtt, kTabPkgOrb})
        deletePane(pane(id));
    // The agents frame is deleted before the call-queue frame it was handed to.
    deletePane(acdAgentsPane_);
    for (const SwbTabID id : {kTabCallQ, kTabCallMon, kTabHist, kTabActCall, kTabFav})
        deletePane(pane(id));
}
