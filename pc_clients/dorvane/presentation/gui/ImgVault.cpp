#include "pc_clients/dorvane/presentation/gui/ImgVault.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include "pc_clients/common/utilities/LogSafely.h"

// The pictures live in a resource of this static library, which the linker would drop unless
// something refers to it; Q_INIT_RESOURCE must be called outside any namespace.
static void InitGuiImages()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(GuiImages);
        return true;
    }();
    (void)done;
}

namespace {

QPixmap DrawPicture(const QString& resource, QSize size, QColor background, const char* logSource,
                    const char* className)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    QSvgRenderer renderer(resource);
    if (!renderer.isValid()) {
        LogSafely([&](AppLogger& log) {
            log.Error(logSource, "%s: picture %s cannot be drawn\n", className, qPrintable(resource));
        });
    } else {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    return QPixmap::fromImage(image);
}

}  // namespace

ImgVault::ImgVault(const char* className, const char* logSource, QSize pictureSize, QColor background,
                   const std::vector<QString>& pictures, std::map<std::uint8_t, int> idTable)
    : className_(className), logSource_(logSource), idTable_(std::move(idTable))
{
    InitGuiImages();
    imageList_.reserve(pictures.size());
    for (const QString& picture : pictures) {
        imageList_.push_back(DrawPicture(picture, pictureSize, background, logSource_, className_));
    }
    measureImages();
}

QPixmap ImgVault::getImage(std::uint8_t id) const
{
    const auto entry = idTable_.find(id);
    if (entry == idTable_.end() || entry->second < 0 || static_cast<std::size_t>(entry->second) >= imageList_.size()) {
        LogSafely([&](AppLogger& log) {
            log.Error(logSource_, "%s::GetImage() unable to get image with imageID %d\n", className_, id);
        });
        return {};
    }
    // A detached copy, so that a row that paints on its picture never changes the vault's.
    QPixmap copy = imageList_[static_cast<std::size_t>(entry->second)];
    copy.detach();
    return copy;
}

void ImgVault::measureImages()
{
    const QPixmap first = getImage(0);
    imageHeight_ = first.height();
    imageWidth_ = first.width();
}
