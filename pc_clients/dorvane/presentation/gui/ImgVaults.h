#pragma once
#include <QPixmap>
#include <cstdint>

#include "pc_clients/dorvane/presentation/gui/ImgVault.h"

// The four image vaults of the list panes. Each hands out a new copy of a picture by the vault's
// own picture id; the caller owns the copy. An id outside the vault's table gives an empty picture
// (size 0, which draws nothing) and an Error line under the vault's log source.
// GUI thread only.

// The call-state pictures of the my-calls pane: 16 by 16 on the row colour. Log source "MyCall".
class TCallStateImgVault : private ImgVault {
public:
    enum class ImageID : std::uint8_t {
        Ringing = 0,    // black handset with ringing strokes: a ringing or ignored call
        Handset = 1,    // black handset: calling, active or held; first picture of a recorded call
        Recording = 2,  // black handset with a red dot: the second picture of a recorded call
        Parked = 3,     // bold letter P: a parked call
        Ended = 4,      // grey handset laid down: an ended call
    };

    TCallStateImgVault();
    QPixmap GetImage(ImageID id) const { return getImage(static_cast<std::uint8_t>(id)); }
    int GetImageHeight() const { return getImageHeight(); }
    int GetImageWidth() const { return getImageWidth(); }
};

// The outside-line keys of the lines pane: 126 by 30 on the pane background. Log source
// "OutsideLine".
class TLineStateImgVault : private ImgVault {
public:
    enum class ImageID : std::uint8_t {
        Idle = 0,            // grey key
        IdlePressed = 1,     // grey key under the mouse button
        Ringing = 2,         // green key
        RingingPressed = 3,  // green key under the mouse button
        InUse = 4,           // red key
        InUsePressed = 5,    // red key under the mouse button
    };

    TLineStateImgVault();
    QPixmap GetImage(ImageID id) const { return getImage(static_cast<std::uint8_t>(id)); }
    int GetImageHeight() const { return getImageHeight(); }
    int GetImageWidth() const { return getImageWidth(); }
};

// The call directions of the call history pane: 16 by 16 on the row colour. Log source "HistCall".
class THistCallDirImgVault : private ImgVault {
public:
    enum class ImageID : std::uint8_t {
        Inbound = 0,   // red arrow pointing down onto a handset
        Outbound = 1,  // blue arrow pointing up from a handset
    };

    THistCallDirImgVault();
    QPixmap GetImage(ImageID id) const { return getImage(static_cast<std::uint8_t>(id)); }
    int GetImageHeight() const { return getImageHeight(); }
    int GetImageWidth() const { return getImageWidth(); }
};

// The handset pictures of the extension rows: 16 by 16 on the row colour. Log source "PhoneExt".
class THandsetImgVault : private ImgVault {
public:
    enum class ImageID : std::uint8_t {
        Handset = 0,  // small handset: the first handset picture of an extension row
        HotDesk = 1,  // the same handset marked with a raised letter H: the second picture
    };

    THandsetImgVault();
    QPixmap GetImage(ImageID id) const { return getImage(static_cast<std::uint8_t>(id)); }
};
