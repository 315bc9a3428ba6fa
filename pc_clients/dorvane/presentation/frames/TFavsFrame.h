#pragma once
#include <QPixmap>
#include <memory>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/favorites/FavsViewer.h"
#include "pc_clients/dorvane/presentation/frames/HandsetRowIcons.h"
#include "pc_clients/dorvane/presentation/frames/PaneTimer.h"
#include "pc_clients/dorvane/presentation/frames/SnakingListFrame.h"

class Fav;

// The switchboard tab of the user's favourites: extensions, handsets, speed dials, auto
// attendants, call queues, call monitors and external numbers in one list, sorted by the chosen
// column whatever their kind, one row per favourite (a row class per kind, FavDispElems.h),
// snaking through as many columns as the width allows as the extensions pane does. The two
// column widths are the extensions pane's own settings ("PhoneExtsHSWidthExt",
// "PhoneExtsHSWidthDesc"), so both panes keep the same widths; the sort is the pane's own
// ("FavsHSSortIdx", "FavsHSSortOrder"). A one-second timer refreshes the call-queue rows, whose
// hints show the longest wait. Owner kind 7; log source "Favs". GUI thread only.
class TFavsFrame : public SnakingListFrame, public FavsViewer {
public:
    static constexpr int kInfoColumn = 0;
    static constexpr int kNameColumn = 1;

    explicit TFavsFrame(QWidget* owner);
    ~TFavsFrame() override;

    void FavsChanged(const std::vector<PhoneExt*>& phoneExts, const std::vector<CallQ*>& callQs,
                     const std::vector<CallMon*>& callMons, const std::vector<AutoAtt*>& autoAtts,
                     const std::vector<ExternalNum*>& externalNums) override;
    void FavPhoneExtsChanged(const std::vector<PhoneExt*>& phoneExts) override;
    void FavCallQsChanged(const std::vector<CallQ*>& callQs) override;
    void FavCallMonsChanged(const std::vector<CallMon*>& callMons) override;
    void FavAutoAttsChanged(const std::vector<AutoAtt*>& autoAtts) override;
    void FavExternalNumsChanged(const std::vector<ExternalNum*>& externalNums) override;
    void FavPhoneExtChanged(PhoneExt* phoneExt) override;
    void FavCallQChanged(CallQ* callQ) override;
    void FavCallMonChanged(CallMon* callMon) override;

    // The timer's work: every call-queue row refreshes its texts, colour and hint.
    void timerUpdateDurationTimer();
    const QTimer& GetDurationTimer() const { return timerUpdateDuration_.Timer(); }

    // Case-insensitive comparisons of the info texts and of the names.
    static bool LessByInfo(const Fav* a, const Fav* b);
    static bool GreaterByInfo(const Fav* a, const Fav* b);
    static bool LessByName(const Fav* a, const Fav* b);
    static bool GreaterByName(const Fav* a, const Fav* b);

protected:
    std::unique_ptr<ListRow> makeRow() override;
    std::unique_ptr<ListRow> makeRowFor(CommandParam* element) override;
    bool rowFits(const ListRow& row, const CommandParam* element) const override;
    const std::vector<ListPopupItem>& popupItemsOf(const ListRow& row) const override;
    std::int8_t dropOwnerKind(const ListRow& row) const override;
    ElementLess getComparator(int column, int order) const override;

private:
    // The element's row for a one-element change: the row with its command-parameter id.
    void favChanged(const CommandParam* element);

    HandsetRowIcons icons_;
    PaneTimer timerUpdateDuration_{*this, [this] { timerUpdateDurationTimer(); }};
};
