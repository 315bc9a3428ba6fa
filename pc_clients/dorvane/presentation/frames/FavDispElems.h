#pragma once
#include <QPixmap>
#include <string>

#include "pc_clients/dorvane/presentation/frames/FavsDispElem.h"

class AutoAtt;
class CallMon;
class CallQ;
class ExternalNum;
class PhoneExt;

// The favourites pane's rows, one class per kind of favourite. GUI thread only.

// A favourite extension, handset or speed dial: coloured by its busy-lamp display state, with the
// handset (or hot-desk) picture at the right end. As in the extensions pane, the name cell and the
// picture are set again only when the extension text changes; the hint always shows the present.
// Intercom, Dial and Answer; a dropped call is handed over as a favourite (7).
class FavPhoneExtsDispElem : public FavsDispElem {
public:
    // The pictures are the frame's transparent copies of the handset vault's images 0 and 1.
    FavPhoneExtsDispElem(ListRowHost& host, int height, QPixmap handsetIcon, QPixmap hotDeskIcon);

    PhoneExt& GetPhoneExt() const;
    void UpdateTexts() override;
    void ResetShownTexts() override { shownInfo_ = NothingShown(); }
    QColor BackgroundColour() const override;
    const std::vector<ListPopupItem>& PopupItems() const override;
    // The picture the row draws: 0 none, 1 handset, 2 hot desk.
    int GetShownIcon() const { return handset_ ? (hotDesk_ ? 2 : 1) : 0; }

protected:
    void PaintContent(QPainter& painter) const override;
    QString MakeHint() const override;

private:
    QPixmap handsetIcon_;
    QPixmap hotDeskIcon_;
    std::string shownInfo_ = NothingShown();
    bool handset_ = false;
    bool hotDesk_ = false;
};

// A favourite auto attendant: never coloured. Dial; a dropped call is handed over as an auto
// attendant (2).
class FavAutoAttsDispElem : public FavsDispElem {
public:
    using FavsDispElem::FavsDispElem;
    const std::vector<ListPopupItem>& PopupItems() const override;
    std::int8_t DropOwnerKind() const override;

protected:
    QString MakeHint() const override;
};

// A favourite call monitor: green while calls wait there. Dial and Answer; a dropped call is
// handed over as a call monitor (5).
class FavCallMonsDispElem : public FavsDispElem {
public:
    using FavsDispElem::FavsDispElem;
    QColor BackgroundColour() const override;
    const std::vector<ListPopupItem>& PopupItems() const override;
    std::int8_t DropOwnerKind() const override;

protected:
    QString MakeHint() const override;
};

// A favourite call queue: green while calls wait there; its hint shows the longest wait, which
// the frame's one-second timer keeps current. Dial and Answer; a dropped call is handed over as a
// favourite (7).
class FavCallQsDispElem : public FavsDispElem {
public:
    using FavsDispElem::FavsDispElem;
    QColor BackgroundColour() const override;
    const std::vector<ListPopupItem>& PopupItems() const override;

protected:
    QString MakeHint() const override;
};

// A favourite number outside the phone system: never coloured. Dial; a dropped call is handed
// over as a favourite (7) and goes to the number.
class FavExternalNumsDispElem : public FavsDispElem {
public:
    using FavsDispElem::FavsDispElem;
    const std::vector<ListPopupItem>& PopupItems() const override;

protected:
    QString MakeHint() const override;
};
