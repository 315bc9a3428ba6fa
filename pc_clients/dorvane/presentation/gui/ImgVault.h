#pragma once
#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <cstdint>
#include <map>
#include <vector>

// What the image vaults share: one list of opaque pictures drawn from the program's own SVG
// resources onto the colour of the surface they will be drawn on, a table from the vault's picture
// ids to list indexes, and the size of picture 0. A pane holds its own vault.
// GUI thread only.
class ImgVault {
public:
    ImgVault(const ImgVault&) = delete;
    ImgVault& operator=(const ImgVault&) = delete;

protected:
    // className and logSource name the vault in the line logged for an unknown id; pictures are
    // resource paths in list order, each drawn at pictureSize over the background colour.
    ImgVault(const char* className, const char* logSource, QSize pictureSize, QColor background,
             const std::vector<QString>& pictures, std::map<std::uint8_t, int> idTable);
    ~ImgVault() = default;

    // A new copy of the picture under the id; for an id outside the table, an empty picture of size
    // 0 after an Error line under the log source.
    QPixmap getImage(std::uint8_t id) const;
    int getImageHeight() const { return imageHeight_; }
    int getImageWidth() const { return imageWidth_; }

private:
    void measureImages();

    const char* className_;
    const char* logSource_;
    std::vector<QPixmap> imageList_;
    std::map<std::uint8_t, int> idTable_;
    int imageHeight_ = 0;
    int imageWidth_ = 0;
};
