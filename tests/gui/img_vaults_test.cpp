/*
 * Checks the four image vaults against the SVG resources they are built from. Each test creates a
 * vault, asks it for pictures by id, and compares their sizes, pixels and log lines. Drawn renders
 * a resource onto an opaque surface so that exact pixel equality can be asserted. ToImage brings
 * pixmaps to one format so QImage comparisons look only at pixels. LogTest supplies LogHolds and
 * CountLogged, which read what the vaults logged during the test, and the last test saves one
 * sheet of every picture for a developer to look at.
 */
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "pc_clients/dorvane/presentation/gui/ImgVaults.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"
#include "tests/support/LogTest.h"
#include "tests/support_qt/Artefacts.h"

namespace {

// The picture of a resource drawn as the vaults draw it.
QImage Drawn(const char* name, QSize size, QColor background)
{
    // RGB32 has no alpha, so the fill gives every pixel the background that the transparent parts
    // of the SVG let through.
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    QSvgRenderer renderer(QStringLiteral(":/gui/images/%1.svg").arg(QLatin1String(name)));
    // An invalid renderer draws nothing, which would leave only the background; streaming the name
    // tells which resource failed to load.
    EXPECT_TRUE(renderer.isValid()) << name;
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// Both sides of every comparison go through RGB32, so QImage equality does not depend on the
// format a pixmap happened to use.
QImage ToImage(const QPixmap& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_RGB32); }

// Every picture of a vault: its size, an opaque border of the surface colour, and no two alike.
template <typename Vault>
void ExpectEveryId(const Vault& vault, int count, QSize size, QColor surface)
{
    // Every earlier picture is kept so each new id is compared with all before it; for 6 ids that
    // is 15 comparisons.
    std::vector<QImage> seen;
    for (int id = 0; id < count; ++id) {
        const QPixmap picture = vault.GetImage(static_cast<typename Vault::ImageID>(id));
        // ASSERT returns from this helper, so a wrong-sized picture never reaches the pixel read
        // below.
        ASSERT_EQ(picture.size(), size) << "id " << id;
        const QImage image = ToImage(picture);
        // The top-left pixel stands for the border and must be the surface colour the vault draws
        // onto.
        EXPECT_EQ(QColor(image.pixel(0, 0)), surface) << "id " << id;
        EXPECT_FALSE(picture.hasAlphaChannel()) << "id " << id;
        for (const QImage& earlier : seen) {
            EXPECT_NE(image, earlier) << "id " << id << " looks like an earlier one";
        }
        seen.push_back(image);
    }
}

class ImgVaultsTest : public LogTest {};

TEST_F(ImgVaultsTest, EveryVaultHandsOutEveryIdOnItsSurfaceColour)
{
    // The line vault is the odd one out: 6 ids, 126 by 30, and the list background instead of the
    // row colour.
    ExpectEveryId(TCallStateImgVault(), 5, QSize(16, 16), look::ListRow());
    ExpectEveryId(TLineStateImgVault(), 6, QSize(126, 30), look::ListBackground());
    ExpectEveryId(THistCallDirImgVault(), 2, QSize(16, 16), look::ListRow());
    ExpectEveryId(THandsetImgVault(), 2, QSize(16, 16), look::ListRow());
    // Fails if any vault logged a drawing failure while building its pictures.
    EXPECT_FALSE(LogHolds("cannot be drawn"));
}

TEST_F(ImgVaultsTest, KeptSizeIsThatOfPictureZero)
{
    // Only the size getters are checked here; the call, line and direction values match the
    // picture sizes asserted in the test above.
    TCallStateImgVault calls;
    EXPECT_EQ(calls.GetImageWidth(), 16);
    EXPECT_EQ(calls.GetImageHeight(), 16);
    TLineStateImgVault lines;
    EXPECT_EQ(lines.GetImageWidth(), 126);
    EXPECT_EQ(lines.GetImageHeight(), 30);
    THistCallDirImgVault directions;
    EXPECT_EQ(directions.GetImageWidth(), 16);
    EXPECT_EQ(directions.GetImageHeight(), 16);
}

TEST_F(ImgVaultsTest, CallStateIdsMapOntoTheirPictures)
{
    using Id = TCallStateImgVault::ImageID;
    const struct {
        Id id;
        const char* picture;
    } cases[] = {
        {Id::Ringing, "call_ringing"}, {Id::Handset, "call_handset"}, {Id::Recording, "call_recording"},
        {Id::Parked, "call_parked"},   {Id::Ended, "call_ended"},
    };
    TCallStateImgVault vault;
    for (const auto& c : cases) {
        // Equality with Drawn pins each id to its own resource, which distinctness alone could
        // not.
        EXPECT_EQ(ToImage(vault.GetImage(c.id)), Drawn(c.picture, QSize(16, 16), look::ListRow())) << c.picture;
    }
}

TEST_F(ImgVaultsTest, EachCopyBelongsToTheCaller)
{
    THandsetImgVault vault;
    QPixmap copy = vault.GetImage(THandsetImgVault::ImageID::Handset);
    // Painting the returned copy red must not reach the vault; the next GetImage still shows the
    // row colour at its corner.
    copy.fill(Qt::red);
    EXPECT_EQ(QColor(ToImage(vault.GetImage(THandsetImgVault::ImageID::Handset)).pixel(0, 0)), look::ListRow());
}

TEST_F(ImgVaultsTest, AnIdOutsideTheTableGivesAnEmptyPictureAndOneLinePerCall)
{
    const struct {
        const char* source;
        const char* line;
        std::function<QPixmap()> get;
    } cases[] = {
        {"MyCall", "TCallStateImgVault::GetImage() unable to get image with imageID 5\n",
         [] { return TCallStateImgVault().GetImage(static_cast<TCallStateImgVault::ImageID>(5)); }},
        {"OutsideLine", "TLineStateImgVault::GetImage() unable to get image with imageID 6\n",
         [] { return TLineStateImgVault().GetImage(static_cast<TLineStateImgVault::ImageID>(6)); }},
        {"HistCall", "THistCallDirImgVault::GetImage() unable to get image with imageID 255\n",
         [] { return THistCallDirImgVault().GetImage(static_cast<THistCallDirImgVault::ImageID>(255)); }},
        {"PhoneExt", "THandsetImgVault::GetImage() unable to get image with imageID 2\n",
         [] { return THandsetImgVault().GetImage(static_cast<THandsetImgVault::ImageID>(2)); }},
    };
    for (const auto& c : cases) {
        // Asking twice and expecting a count of 2 below shows one error line per call, not one per
        // vault.
        EXPECT_EQ(c.get().size(), QSize(0, 0)) << c.line;
        EXPECT_EQ(c.get().size(), QSize(0, 0)) << c.line;
        EXPECT_EQ(CountLogged(c.source, "Error", c.line), 2) << c.line;
    }
}

// All pictures side by side, enlarged, for a developer to look at.
TEST_F(ImgVaultsTest, SavesASheetOfAllPictures)
{
    TCallStateImgVault calls;
    TLineStateImgVault lines;
    THistCallDirImgVault directions;
    THandsetImgVault handsets;
    // The six line pictures at a step of 130 end at x 780, and the row at y 40 of height 30 ends
    // at 70; both are doubled by the scale below.
    QPixmap sheet(2 * (6 * 130), 2 * 100);
    sheet.fill(Qt::white);
    {
        QPainter painter(&sheet);
        painter.scale(2, 2);
        for (int id = 0; id < 5; ++id) {
            painter.drawPixmap(4 + id * 24, 4, calls.GetImage(static_cast<TCallStateImgVault::ImageID>(id)));
        }
        for (int id = 0; id < 2; ++id) {
            // The call pictures end at 4 + 4 * 24 + 16 = 116, so directions start at 140 and
            // handsets at 200, each pair 24 apart.
            painter.drawPixmap(140 + id * 24, 4, directions.GetImage(static_cast<THistCallDirImgVault::ImageID>(id)));
            painter.drawPixmap(200 + id * 24, 4, handsets.GetImage(static_cast<THandsetImgVault::ImageID>(id)));
        }
        for (int id = 0; id < 6; ++id) {
            painter.drawPixmap(4 + id * 130, 40, lines.GetImage(static_cast<TLineStateImgVault::ImageID>(id)));
        }
    }
    QLabel label;
    label.setPixmap(sheet);
    label.resize(sheet.size());
    EXPECT_FALSE(SaveArtefact(label, QStringLiteral("img_vaults")).isEmpty());
}

}  // namespace
