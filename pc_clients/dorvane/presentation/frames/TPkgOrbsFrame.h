#pragma once
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/PkgOrbsViewer.h"
#include "pc_clients/dorvane/presentation/frames/ListFrame.h"
#include "pc_clients/dorvane/presentation/frames/PaneTimer.h"

// The parking-orbits tab: the occupied orbits with their number, parked caller and parked time,
// which runs on every second while an orbit is listed. A double click or the popup's item picks
// the parked call up. Rows take no drops. GUI thread only.
class TPkgOrbsFrame : public ListFrame, public PkgOrbsViewer {
public:
    explicit TPkgOrbsFrame(QWidget* owner);

    // The whole list: only the occupied orbits are listed.
    void PkgOrbsChanged(const std::vector<PkgOrb*>& pkgOrbs) override;
    // An orbit that became occupied joins the list, one that became empty leaves it (taken back
    // from the commander when it was selected); an orbit that stays changes its row in place.
    void PkgOrbChanged(PkgOrb* pkgOrb) override;

    // Every row's parked time is brought up to date.
    void timerUpdateDurationTimer();
    bool IsDurationTimerActive() const { return timerUpdateDuration_.IsActive(); }

protected:
    std::unique_ptr<ListRow> makeRow() override;
    ElementLess getComparator(int column, int order) const override;
    // The data columns keep their widths, shrunk in proportion when they and the filler do not
    // fit; the filler takes the rest.
    std::vector<int> fitWidths(const WidthFit& fit) const override;

private:
    void updateTimer();

    PaneTimer timerUpdateDuration_{*this, [this] { timerUpdateDurationTimer(); }};
};
