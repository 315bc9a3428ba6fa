#pragma once
#include <QFont>
#include <QImage>
#include <QString>

class QWidget;

// One tab of the page control: its two pictures, built once from the templates, its place in the
// strip and the pane it shows. Made and owned by the caller; the page control keeps a pointer.
// The destructor leaves the content frame alone. GUI thread.
class PageCtlTab {
public:
    // Throws AppError "Invalid tab bitmap template pointer" for a missing (null) template,
    // "Invalid content frame pointer" without a frame, "Invalid tab width" for a width of 0 or less,
    // checked in that order.
    PageCtlTab(const QImage& normalTemplate, const QImage& selectedTemplate, int width, const QString& caption,
               const QFont& font, QWidget* contentFrame);
    PageCtlTab(const PageCtlTab&) = delete;
    PageCtlTab& operator=(const PageCtlTab&) = delete;

    const QImage& NormalImage() const { return normalImage_; }
    const QImage& SelectedImage() const { return selectedImage_; }
    QWidget* ContentFrame() const { return contentFrame_; }
    const QString& Caption() const { return caption_; }
    int X() const { return x_; }
    int Y() const { return y_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsVisible() const { return visible_; }

    // Set by the page control's layout.
    void Place(int x, int y)
    {
        x_ = x;
        y_ = y;
        visible_ = true;
    }
    void Hide() { visible_ = false; }

private:
    // The tab's width and the template's height: the template's left half, its right half at the
    // right end, and its middle column repeated between them; the caption centred over it, bold on
    // the selected picture.
    QImage makeImage(const QImage& tabTemplate, bool selected) const;

    QString caption_;
    QFont font_;
    QWidget* contentFrame_;
    int x_ = 0;
    int y_ = 0;
    int width_;
    int height_;
    bool visible_ = true;
    QImage normalImage_;
    QImage selectedImage_;
};
