/*
 * Masks out the list-row colour from the vault's handset and hot-desk pictures once, for every row
 * to draw.
 */
#include "pc_clients/dorvane/presentation/frames/HandsetRowIcons.h"

#include <QBitmap>

#include "pc_clients/dorvane/presentation/gui/UiLook.h"

namespace {

QPixmap Transparent(QPixmap picture)
{
    picture.setMask(picture.createMaskFromColor(look::ListRow(), Qt::MaskInColor));
    return picture;
}

}  // namespace

// vault_ is declared before both pictures, so it is built before these initializers use it.
HandsetRowIcons::HandsetRowIcons()
    : handset_(Transparent(vault_.GetImage(THandsetImgVault::ImageID::Handset))),
      hotDesk_(Transparent(vault_.GetImage(THandsetImgVault::ImageID::HotDesk)))
{
}
