/*
 * Builds a tab's normal and selected pictures once, in the constructor. Each picture stretches its
 * template to the tab width: the template's halves go to the two ends and its middle column
 * repeats between them. The caption is then written centred over it, bold on the selected picture.
 * The tab's height comes from the normal template.
 */
#include "pc_clients/dorvane/presentation/frames/PageCtlTab.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/dorvane/presentation/gui/TextWriter.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"

PageCtlTab::PageCtlTab(const QImage& normalTemplate, const QImage& selectedTemplate, int width, const QString& caption,
                       const QFont& font, QWidget* contentFrame)
    : caption_(caption), font_(font), contentFrame_(contentFrame), width_(width), height_(normalTemplate.height())
{
    if (normalTemplate.isNull() || selectedTemplate.isNull())
        THROW_APP_ERROR("Invalid tab bitmap template pointer");
    if (contentFrame == nullptr)
        THROW_APP_ERROR("Invalid content frame pointer");
    if (width <= 0)
        THROW_APP_ERROR("Invalid tab width");
    // makeImage reads width_, caption_ and font_, which the initializer list has already set.
    normalImage_ = makeImage(normalTemplate, false);
    selectedImage_ = makeImage(selectedTemplate, true);
}

QImage PageCtlTab::makeImage(const QImage& tabTemplate, bool selected) const
{
    QImage image(width_, tabTemplate.height(), tabTemplate.format());
    // A tab no wider than its template takes nothing from it; it must not show stale memory.
    image.fill(Qt::white);
    const int templateWidth = tabTemplate.width();
    // Only a template narrower than the tab is copied; an equal or wider one leaves just the white
    // fill and the caption. Example: a template 21 wide and a tab 40 wide give half 10. Columns 0
    // to 9 go to x 0, the right 11 columns go to x 29, and template column 10 fills x 10 to 28.
    if (templateWidth < width_) {
        const int half = templateWidth / 2;
        // This painter ends with the block, before the caption's painter opens on the same image.
        QPainter copier(&image);
        copier.drawImage(QPoint(0, 0), tabTemplate, QRect(0, 0, half, tabTemplate.height()));
        copier.drawImage(QPoint(width_ - (templateWidth - half), 0), tabTemplate,
                         QRect(half, 0, templateWidth - half, tabTemplate.height()));
        const QImage middle = tabTemplate.copy(half, 0, 1, tabTemplate.height());
        for (int column = half; column < half + (width_ - templateWidth); ++column) {
            copier.drawImage(QPoint(column, 0), middle);
        }
    }
    QPainter painter(&image);
    // Measured with the canvas's own font, before the tab's font is set.
    const int top = std::max(0, (image.height() - GetTextRowHeight(painter.font())) / 2);
    TextWriter caption(font_, top, 0, width_, false, TextWriter::kCentre, selected ? look::kStyleBold : 0);
    caption.SetText(caption_);
    painter.setPen(Qt::black);
    caption.Draw(painter);
    return image;
}
