#pragma once
// Stand-in panes for the main window's tests: each is a viewer of its model that writes what the
// main window does with it into one shared journal (made, started, registered, taken back,
// stopped, model cleared, deleted) and paints how many entries its model last listed, so a
// grabbed image shows what the window was filled with. Test (GUI) thread only.
#include <QPainter>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/HistCallsViewer.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCallsViewer.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/ACDAgentsViewer.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/ActCallsViewer.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/AutoAttsViewer.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/CallMonsViewer.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/CallQsViewer.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/LinesViewer.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExtsViewer.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PkgOrbsViewer.h"
#include "pc_clients/dorvane/dataAndCtrl/favorites/FavsViewer.h"
#include "pc_clients/dorvane/presentation/mainwindow/SwitchboardPane.h"
#include "pc_clients/dorvane/presentation/mainwindow/TMainForm.h"

using Journal = std::vector<std::string>;

class TestPane : public QWidget {
public:
    // The journal is held by reference, so it must outlive the pane and every other pane that
    // writes to it, including the deletions logged when Qt destroys children with their owner.
    TestPane(QWidget* owner, std::string name, Journal& journal)
        : QWidget(owner), name_(std::move(name)), journal_(journal)
    {
        journal_.push_back("make " + name_);
    }
    // Runs when the owning widget deletes its children as well, so "delete" entries follow the
    // form's own teardown order.
    ~TestPane() override { journal_.push_back("delete " + name_); }

    void Start()
    {
        Note("start");
        started_ = true;
    }
    void Stop()
    {
        Note("stop");
        started_ = false;
    }
    void ClearSelection() { Note("clearSelection"); }
    void DeselectItem(std::uint32_t id) { Note("deselect " + std::to_string(id)); }

    const std::string& Name() const { return name_; }
    bool Started() const { return started_; }
    int Listed() const { return listed_; }
    int Lists() const { return lists_; }
    // How often the model told of one element's change.
    int Changes() const { return changes_; }
    // Entries read verb first, then the pane's name, e.g. Note("start") on the "lines" pane writes
    // "start lines".
    void Note(const std::string& what) { journal_.push_back(what + " " + name_); }

protected:
    // Every full list and every add or remove lands here, so lists_ counts both. update() only
    // schedules a repaint, so an image grabbed after the next paint shows the new count.
    void List(std::size_t count)
    {
        listed_ = static_cast<int>(count);
        ++lists_;
        update();
    }
    // Applies a relative change to the last count, clamped at zero: from 0 entries a removal stays
    // at 0 instead of going negative, and it still counts as one list.
    void Adjust(int delta) { List(static_cast<std::size_t>(std::max(0, listed_ + delta))); }
    void Changed() { ++changes_; }

    // A light grey box with "name: N entries" inset 6 pixels from each edge, e.g. "lines: 3
    // entries".
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(238, 238, 238));
        painter.drawText(rect().adjusted(6, 6, -6, -6), Qt::AlignLeft | Qt::AlignTop,
                         QString::fromStdString(name_) + QStringLiteral(": %1 entries").arg(listed_));
    }

private:
    std::string name_;
    // Not owned; see the constructor.
    Journal& journal_;
    bool started_ = false;
    int listed_ = 0;
    int lists_ = 0;
    int changes_ = 0;
};

// Generates a pane for viewers that report a whole list plus changes to one element. It keeps the
// model's pointers as given and counts single changes without journaling them.
#define DV_LIST_PANE(Class, Viewer, ListCall, ListType, ChangedCall, ChangedType) \
    class Class : public TestPane, public Viewer {                                \
    public:                                                                       \
        using TestPane::TestPane;                                                 \
        void ListCall(const std::vector<ListType*>& list) override                \
        {                                                                         \
            items = list;                                                         \
            List(list.size());                                                    \
        }                                                                         \
        void ChangedCall(ChangedType*) override { Changed(); }                    \
        std::vector<ListType*> items; /* as the model last listed them */         \
    };

DV_LIST_PANE(PhoneExtsPane, PhoneExtsViewer, PhoneExtsChanged, PhoneExt, PhoneExtChanged, PhoneExt)
DV_LIST_PANE(LinesPane, LinesViewer, LinesChanged, OutsideLine, LineChanged, OutsideLine)
DV_LIST_PANE(PkgOrbsPane, PkgOrbsViewer, PkgOrbsChanged, PkgOrb, PkgOrbChanged, PkgOrb)
DV_LIST_PANE(CallQsPane, CallQsViewer, CallQsChanged, CallQ, CallQChanged, CallQ)
DV_LIST_PANE(CallMonsPane, CallMonsViewer, CallMonsChanged, CallMon, CallMonChanged, CallMon)
#undef DV_LIST_PANE

class AutoAttsPane : public TestPane, public AutoAttsViewer {
public:
    using TestPane::TestPane;
    // Only the whole list counts; the viewer has no per-element change call here.
    void AutoAttsChanged(const std::vector<AutoAtt*>& list) override { List(list.size()); }
};

class ACDAgentsPane : public TestPane, public ACDAgentsViewer {
public:
    using TestPane::TestPane;
    void ACDAgentsChanged(const std::vector<ACDAgent*>& list) override { List(list.size()); }
    // Agent and queue-selection updates are ignored; only the full list reaches the count.
    void ACDAgentChanged(ACDAgent*) override {}
    void QueueSelected(std::int32_t, bool) override {}
};

class HistCallsPane : public TestPane, public HistCallsViewer {
public:
    using TestPane::TestPane;
    void HistCallsChanged(const std::vector<HistCall*>& list) override { List(list.size()); }
    // History adds and removes move the count relative to the last full list.
    void HistCallAdded(HistCall&) override { Adjust(1); }
    void HistCallRemoved(HistCall&) override { Adjust(-1); }
};

class ActCallsPane : public TestPane, public ActCallsViewer {
public:
    using TestPane::TestPane;
    // Active calls never arrive as a whole list, so the count starts at 0 and follows adds and
    // removes alone.
    void ActCallAdded(ActCall*) override { Adjust(1); }
    void ActCallRemoved(ActCall*) override { Adjust(-1); }
    void ActCallChanged(ActCall*) override {}
};

class MyCallsPane : public TestPane, public MyCallsViewer {
public:
    using TestPane::TestPane;
    void CallAdded(MyCall&) override { Adjust(1); }
    void CallRemoved(MyCall&) override { Adjust(-1); }
    // A change to one call is counted, not journaled, like the list panes' single changes.
    void CallChanged(MyCall&) override { Changed(); }
    // Selecting only records the request, e.g. "select 7 myCalls".
    void SelectCall(std::uint32_t id) { Note("select " + std::to_string(id)); }
};

// Not among TestPanes(): a test that wants the favourites pane adds it to the makers.
class FavsPane : public TestPane, public FavsViewer {
public:
    using TestPane::TestPane;
    void FavsChanged(const std::vector<PhoneExt*>& phoneExts, const std::vector<CallQ*>& callQs,
                     const std::vector<CallMon*>& callMons, const std::vector<AutoAtt*>& autoAtts,
                     const std::vector<ExternalNum*>& externalNums) override
    {
        // One count across all five kinds, e.g. 2 extensions, 1 queue and 3 external numbers paint
        // as 6 entries.
        List(phoneExts.size() + callQs.size() + callMons.size() + autoAtts.size() + externalNums.size());
    }
    // The per-kind lists do not touch the count; only the combined FavsChanged does.
    void FavPhoneExtsChanged(const std::vector<PhoneExt*>&) override {}
    void FavCallQsChanged(const std::vector<CallQ*>&) override {}
    void FavCallMonsChanged(const std::vector<CallMon*>&) override {}
    void FavAutoAttsChanged(const std::vector<AutoAtt*>&) override {}
    void FavExternalNumsChanged(const std::vector<ExternalNum*>&) override {}
    // Single favourite changes are journaled instead of counted, so a test can check which kind
    // was reported.
    void FavPhoneExtChanged(PhoneExt*) override { Note("favPhoneExtChanged"); }
    void FavCallQChanged(CallQ*) override { Note("favCallQChanged"); }
    void FavCallMonChanged(CallMon*) override { Note("favCallMonChanged"); }
};

// The hooks of a stand-in pane, with the model's side written into the journal too.
template <class Pane, class Master>
PaneHooks PlugTestPane(Pane* pane, Master& master)
{
    // Starts from the real hooks and replaces just these three. Each one first notes the call and
    // then forwards it, so the journal shows the hook before anything the model does in response.
    // The master is captured by reference and must outlive the hooks.
    PaneHooks hooks = PlugPane(pane, master);
    hooks.addViewer = [pane, &master] {
        pane->Note("addViewer");
        master.AddViewer(pane);
    };
    hooks.removeViewer = [pane, &master] {
        pane->Note("removeViewer");
        master.RemoveViewer(pane);
    };
    hooks.clearModel = [pane, &master] {
        pane->Note("clearModel");
        master.Clear();
    };
    return hooks;
}

// Every pane of the main window as a stand-in; `made` collects them by name.
inline MainFormPanes TestPanes(Journal& journal, std::map<std::string, TestPane*>& made)
{
    // Files a pane under its name, so a second form's pane replaces the first one's entry; it
    // returns the pane so it can wrap the constructor call.
    auto keep = [&made](auto* pane) {
        made[pane->Name()] = pane;
        return pane;
    };
    MainFormPanes panes;
    // Captures the journal and map by reference, so both must outlive the form that calls these
    // makers. The dial-pad manager is ignored.
    panes.myCalls = [&, keep](TMainForm& form, DialPadMgr*) {
        return PlugTestPane(keep(new MyCallsPane(&form, "myCalls", journal)), form.MyCalls());
    };
    panes.lines = [&, keep](TMainForm& form) {
        return PlugTestPane(keep(new LinesPane(&form, "lines", journal)), form.Lines());
    };
    panes.phoneExts = [&, keep](TMainForm& form) {
        return PlugTestPane(keep(new PhoneExtsPane(&form, "phoneExts", journal)), form.PhoneExts());
    };
    panes.autoAtts = [&, keep](TMainForm& form) {
        return PlugTestPane(keep(new AutoAttsPane(&form, "autoAtts", journal)), form.AutoAtts());
    };
    panes.pkgOrbs = [&, keep](TMainForm& form) {
        return PlugTestPane(keep(new PkgOrbsPane(&form, "pkgOrbs", journal)), form.PkgOrbs());
    };
    panes.acdAgents = [&, keep](TMainForm& form) {
        return PlugTestPane(keep(new ACDAgentsPane(&form, "acdAgents", journal)), form.ACDAgents());
    };
    panes.callQs = [&, keep](TMainForm& form, QWidget* agents) {
        // Records whether the agents widget was handed over, and this entry comes before the "make
        // callQs" entry.
        journal.push_back(agents != nullptr ? "callQs with agents" : "callQs without agents");
        return PlugTestPane(keep(new CallQsPane(&form, "callQs", journal)), form.CallQs());
    };
    panes.callMons = [&, keep](TMainForm& form) {
        return PlugTestPane(keep(new CallMonsPane(&form, "callMons", journal)), form.CallMons());
    };
    panes.histCalls = [&, keep](TMainForm& form) {
        return PlugTestPane(keep(new HistCallsPane(&form, "histCalls", journal)), form.HistCalls());
    };
    panes.actCalls = [&, keep](TMainForm& form) {
        return PlugTestPane(keep(new ActCallsPane(&form, "actCalls", journal)), form.ActCalls());
    };
    // Any maker a test needs beyond these, such as the favourites pane, is added to the returned
    // set by that test.
    return panes;
}
