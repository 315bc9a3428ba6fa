#pragma once
#include <QPixmap>

#include "pc_clients/dorvane/presentation/gui/ImgVaults.h"

// The handset and hot-desk pictures of the extension rows (the extensions and favourites panes),
// with the row colour made transparent so the row's own colour shows through; one set per pane,
// shared by every row. GUI thread only.
class HandsetRowIcons {
public:
    HandsetRowIcons();

    const QPixmap& Handset() const { return handset_; }
    const QPixmap& HotDesk() const { return hotDesk_; }

private:
    THandsetImgVault vault_;
    QPixmap handset_;
    QPixmap hotDesk_;
};
