/*
 * Builds the four list-pane vaults by giving the shared constructor a class name, a log source, a
 * picture size, a background colour, resource paths in list order and an id-to-index table. Each
 * vault draws all its pictures once, when it is constructed.
 */
#include "pc_clients/dorvane/presentation/gui/ImgVaults.h"

#include "pc_clients/dorvane/presentation/gui/UiLook.h"

namespace {

// Each vault reports the size of its picture 0 as drawn, so both sizes here are also the sizes the
// panes lay out with.
constexpr QSize kIconSize(16, 16);
constexpr QSize kLineKeySize(126, 30);

// Turns a bare name into a resource path: "handset" gives ":/gui/images/handset.svg".
QString Picture(const char* name) { return QStringLiteral(":/gui/images/%1.svg").arg(QLatin1String(name)); }

}  // namespace

// The list order is that of the original image list, which the call-state ids do not follow.
TCallStateImgVault::TCallStateImgVault()
    : ImgVault("TCallStateImgVault", "MyCall", kIconSize, look::ListRow(),
               {Picture("call_ringing"), Picture("call_handset"), Picture("call_parked"), Picture("call_ended"),
                Picture("call_recording")},
               {{0, 0}, {1, 1}, {2, 4}, {3, 2}, {4, 3}})
{
}

// Here each id maps to the same index, so the list order is the enum order.
TLineStateImgVault::TLineStateImgVault()
    : ImgVault("TLineStateImgVault", "OutsideLine", kLineKeySize, look::ListBackground(),
               {Picture("line_idle"), Picture("line_idle_pressed"), Picture("line_ringing"),
                Picture("line_ringing_pressed"), Picture("line_inuse"), Picture("line_inuse_pressed")},
               {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}})
{
}

THistCallDirImgVault::THistCallDirImgVault()
    : ImgVault("THistCallDirImgVault", "HistCall", kIconSize, look::ListRow(),
               {Picture("hist_inbound"), Picture("hist_outbound")}, {{0, 0}, {1, 1}})
{
}

THandsetImgVault::THandsetImgVault()
    : ImgVault("THandsetImgVault", "PhoneExt", kIconSize, look::ListRow(),
               {Picture("handset"), Picture("handset_hotdesk")}, {{0, 0}, {1, 1}})
{
}
