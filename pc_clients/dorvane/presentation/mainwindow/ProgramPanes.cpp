// The program's own panes, one maker each. A maker that makes nothing leaves the main window
// without that pane; its model is still filled and kept current.
#include "pc_clients/dorvane/presentation/dialogs/DialPadMgr.h"
#include "pc_clients/dorvane/presentation/dialogs/TDialPadForm.h"
#include "pc_clients/dorvane/presentation/frames/TACDAgentsFrame.h"
#include "pc_clients/dorvane/presentation/frames/TActCallsFrame.h"
#include "pc_clients/dorvane/presentation/frames/TAutoAttsFrame.h"
#include "pc_clients/dorvane/presentation/frames/TCallMonsFrame.h"
#include "pc_clients/dorvane/presentation/frames/TCallQsFrame.h"
#include "pc_clients/dorvane/presentation/frames/TFavsFrame.h"
#include "pc_clients/dorvane/presentation/frames/THistCallsFrame.h"
#include "pc_clients/dorvane/presentation/frames/TLinesFrame.h"
#include "pc_clients/dorvane/presentation/frames/TMyCallsFrame.h"
#include "pc_clients/dorvane/presentation/frames/TPhoneExtsFrame.h"
#include "pc_clients/dorvane/presentation/frames/TPkgOrbsFrame.h"
#include "pc_clients/dorvane/presentation/mainwindow/SwitchboardPane.h"
#include "pc_clients/dorvane/presentation/mainwindow/TMainForm.h"

namespace {

// Every hook captures the same raw manager pointer, so once destroy has run none of the others may
// be called; the main window resets its record to empty right after calling destroy.
DialPadHooks makeDialPad(TMainForm& form)
{
    // Owned by the hooks: destroy is the one delete, and the main window's close always calls it.
    auto* manager = new DialPadMgr(&form);
    DialPadHooks hooks;
    hooks.manager = manager;
    hooks.setEnabled = [manager](bool enabled) { manager->SetEnabled(enabled); };
    hooks.close = [manager] { manager->Close(); };
    hooks.destroy = [manager] { delete manager; };
    return hooks;
}
// dialPadMgr is the manager from the dial pad hooks, and is null when the dial pad maker is empty
// or makes no manager.
PaneHooks makeMyCallsPane(TMainForm& form, DialPadMgr* dialPadMgr)
{
    // The frame is parented to the form and also gets its window handle. PlugPane adds a select
    // hook because the frame has SelectCall, and a deselect hook where it has DeselectCall.
    return PlugPane(new TMyCallsFrame(&form, dialPadMgr, form.Handle()), form.MyCalls());
}
// Each one-line maker parents its frame to the form. PlugPane adds the clear-selection and
// deselect hooks only for frames that have those members.
PaneHooks makeLinesPane(TMainForm& form) { return PlugPane(new TLinesFrame(&form), form.Lines()); }
PaneHooks makePhoneExtsPane(TMainForm& form) { return PlugPane(new TPhoneExtsFrame(&form), form.PhoneExts()); }
PaneHooks makeAutoAttsPane(TMainForm& form) { return PlugPane(new TAutoAttsFrame(&form), form.AutoAtts()); }
PaneHooks makePkgOrbsPane(TMainForm& form) { return PlugPane(new TPkgOrbsFrame(&form), form.PkgOrbs()); }
PaneHooks makeACDAgentsPane(TMainForm& form) { return PlugPane(new TACDAgentsFrame(&form), form.ACDAgents()); }
// agents is null for a user who is not a queue supervisor. dynamic_cast also gives null when the
// widget is not a TACDAgentsFrame, such as a test pane's frame.
PaneHooks makeCallQsPane(TMainForm& form, QWidget* agents)
{
    return PlugPane(new TCallQsFrame(&form, dynamic_cast<TACDAgentsFrame*>(agents)), form.CallQs());
}
PaneHooks makeCallMonsPane(TMainForm& form) { return PlugPane(new TCallMonsFrame(&form), form.CallMons()); }
PaneHooks makeHistCallsPane(TMainForm& form) { return PlugPane(new THistCallsFrame(&form), form.HistCalls()); }
PaneHooks makeActCallsPane(TMainForm& form) { return PlugPane(new TActCallsFrame(&form), form.ActCalls()); }
PaneHooks makeFavsPane(TMainForm& form) { return PlugPane(new TFavsFrame(&form), form.Favs()); }

}  // namespace

// Fills every maker, so the main window builds all of its panes and the dial pad; tests can swap
// any maker or leave it empty.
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
