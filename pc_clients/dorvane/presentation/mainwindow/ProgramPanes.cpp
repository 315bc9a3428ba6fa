// The program's own panes, one maker each. A maker whose pane class is still to come makes
// nothing: the main window then runs without that pane, and its model is still filled and kept
// current. When the class arrives, its maker becomes one line, for example
//     return PlugPane(new TPhoneExtsFrame(&form), form.PhoneExts());
#include "pc_clients/dorvane/presentation/mainwindow/SwitchboardPane.h"
#include "pc_clients/dorvane/presentation/mainwindow/TMainForm.h"

namespace {

DialPadHooks makeDialPad(TMainForm&) { return {}; }
PaneHooks makeMyCallsPane(TMainForm&, DialPadMgr*) { return {}; }
PaneHooks makeLinesPane(TMainForm&) { return {}; }
PaneHooks makePhoneExtsPane(TMainForm&) { return {}; }
PaneHooks makeAutoAttsPane(TMainForm&) { return {}; }
PaneHooks makePkgOrbsPane(TMainForm&) { return {}; }
PaneHooks makeACDAgentsPane(TMainForm&) { return {}; }
PaneHooks makeCallQsPane(TMainForm&, QWidget*) { return {}; }
PaneHooks makeCallMonsPane(TMainForm&) { return {}; }
PaneHooks makeHistCallsPane(TMainForm&) { return {}; }
PaneHooks makeActCallsPane(TMainForm&) { return {}; }
PaneHooks makeFavsPane(TMainForm&) { return {}; }

}  // namespace

MainFormPanes ProgramPanes()
{
    MainFormPanes panes;
    panes.dialPad = makeDialPad;
    panes.myCalls = makeMyCallsPane;
    panes.lines = makeLinesPane;
    panes.phoneExts = makePhoneExtsPane;
    panes.autoAtts = makeAutoAttsPane;
    panes.pkgOrbs = makePkgOrbsPane;
    panes.acdAgents = makeACDAgentsPane;
    panes.callQs = makeCallQsPane;
    panes.callMons = makeCallMonsPane;
    panes.histCalls = makeHistCallsPane;
    panes.actCalls = makeActCallsPane;
    panes.favs = makeFavsPane;
    return panes;
}
