/*
 * Builds the main window's client area from two nested splitters. The horizontal one holds the
 * switchboard group and the left column, which is itself a vertical splitter of my calls over
 * outside lines. Each group is a white, bordered frame with a bold caption over its content. Two
 * SplitterPaneSize objects keep the my-calls pane's chosen width and height and fit them again on
 * every show and resize. LoadSettings and SaveSettings carry these sizes and the outside-lines
 * flag through AppKeyValStore.
 */
#include "pc_clients/dorvane/presentation/mainwindow/MainFormLayout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

#include "pc_clients/common/utilities/AppKeyValStore.h"
#include "pc_clients/dorvane/presentation/gui/TBorderFrame.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"
#include "pc_clients/dorvane/presentation/mainwindow/SplitterPaneSize.h"

namespace {

constexpr int kGroupCaptionPixelHeight = 16;
constexpr int kCaptionLeft = 5;
constexpr int kCaptionBottom = 12;
// The design's share of the client area before any setting applies.
constexpr int kDesignColumnWidth = 430;
constexpr int kDesignSwitchboardWidth = 586;
constexpr int kDesignMyCallsGroupHeight = 330;
constexpr int kDesignLinesGroupHeight = 270;

QColor GroupCaptionColour() { return {143, 10, 40}; }

QSplitter* makeSplitter(Qt::Orientation orientation, const char* name)
{
    auto* splitter = new QSplitter(orientation);
    splitter->setObjectName(QString::fromLatin1(name));
    // The handle is as thick as the outer margin (both 8), so the gap between the two columns
    // matches the gaps at the window's edges.
    splitter->setHandleWidth(MainFormLayout::kSplitterThickness);
    splitter->setChildrenCollapsible(false);
    splitter->setStyleSheet(QStringLiteral("QSplitter::handle { background: rgb(215,215,215); }"));
    return splitter;
}

}  // namespace

MainFormLayout::MainFormLayout(QWidget* owner, QWidget* switchboard) : QWidget(owner)
{
    setObjectName(QStringLiteral("layoutControl"));
    // Without auto-fill, the palette's Window colour would not be painted behind the groups.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, look::WindowBackground());
    setPalette(colours);

    frameMyCallsBorder_ = new TBorderFrame;
    frameMyCallsBorder_->setObjectName(QStringLiteral("frameMyCallsBorder"));
    frameLinesBorder_ = new TBorderFrame;
    frameLinesBorder_->setObjectName(QStringLiteral("frameLinesBorder"));
    switchboard->setObjectName(QStringLiteral("frameSwitchboard"));

    // contentRight also sets the group's bottom margin in makeGroup, so the content sits as far
    // from the border at the bottom as at the sides.
    lgMyCalls_ = makeGroup("lgMyCalls", "My Calls", "imgMyCallsCaption", frameMyCallsBorder_, 3, 3);
    lgOutsideLines_ = makeGroup("lgOutsideLines", "Outside Lines", "imgOutsideLinesCaption", frameLinesBorder_, 3, 3);
    lgSwitchboard_ = makeGroup("lgSwitchboard", "Directory", "imgSwitchboardCaption", switchboard, 3, 3);

    splitterMyCallsAndOutsideLines_ = makeSplitter(Qt::Vertical, "splitterMyCallsAndOutsideLines");
    splitterMyCallsAndOutsideLines_->addWidget(lgMyCalls_);
    splitterMyCallsAndOutsideLines_->addWidget(lgOutsideLines_);
    // The outside lines take the whole height left: a window resize, and the restored size that
    // arrives after the stored height is applied, leave my calls its height.
    splitterMyCallsAndOutsideLines_->setStretchFactor(1, 1);
    splitterMyCallsAndOutsideLines_->setSizes({kDesignMyCallsGroupHeight, kDesignLinesGroupHeight});

    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("lgMyCallsAndOutsideLines"));
    auto* columnLayout = new QVBoxLayout(column);
    // There is no right margin here and no left margin on the switchboard column, because the
    // splitter handle between them is the gap.
    columnLayout->setContentsMargins(kGroupOffset, kGroupOffset, 0, kGroupOffset);
    columnLayout->addWidget(splitterMyCallsAndOutsideLines_);

    auto* switchboardColumn = new QWidget;
    switchboardColumn->setObjectName(QStringLiteral("lgSwitchboardOffsets"));
    auto* switchboardLayout = new QVBoxLayout(switchboardColumn);
    switchboardLayout->setContentsMargins(0, kGroupOffset, kGroupOffset, kGroupOffset);
    switchboardLayout->addWidget(lgSwitchboard_);

    splitterMyCallsAndSwbd_ = makeSplitter(Qt::Horizontal, "splitterMyCallsAndSwbd");
    splitterMyCallsAndSwbd_->addWidget(column);
    splitterMyCallsAndSwbd_->addWidget(switchboardColumn);
    splitterMyCallsAndSwbd_->setStretchFactor(1, 1);
    splitterMyCallsAndSwbd_->setSizes({kDesignColumnWidth, kDesignSwitchboardWidth});

    myCallsWidth_ = new SplitterPaneSize(*splitterMyCallsAndSwbd_, *frameMyCallsBorder_, kDesignColumnWidth,
                                         kMinMyCallsWidth, kMinSwitchboardWidth);
    myCallsHeight_ = new SplitterPaneSize(*splitterMyCallsAndOutsideLines_, *frameMyCallsBorder_,
                                          kDesignMyCallsGroupHeight, kMinMyCallsHeight, kMinOutsideLinesHeight);

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(splitterMyCallsAndSwbd_);

    // Until the population finds outside lines, my calls has the column to itself.
    lgOutsideLines_->hide();
}

QFrame* MainFormLayout::makeGroup(const char* name, const char* caption, const char* captionName, QWidget* content,
                                  int contentLeft, int contentRight)
{
    // The style is keyed to the frame's own object name so that the white background and grey
    // border do not spread to the QFrames inside it.
    auto* group = new QFrame;
    group->setObjectName(QString::fromLatin1(name));
    group->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid rgb(182,182,182); }")
                             .arg(QString::fromLatin1(name)));
    auto* image = new QLabel(QString::fromLatin1(caption));
    image->setObjectName(QString::fromLatin1(captionName));
    image->setFont(look::Font(kGroupCaptionPixelHeight, look::kStyleBold));
    image->setStyleSheet(QStringLiteral("color: rgb(%1,%2,%3);")
                             .arg(GroupCaptionColour().red())
                             .arg(GroupCaptionColour().green())
                             .arg(GroupCaptionColour().blue()));
    image->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(group);
    // The 1 px on each side keeps the content clear of the 1 px border; with contentRight 3, the
    // bottom margin is 4.
    layout->setContentsMargins(1, 1, 1, 1 + contentRight);
    layout->setSpacing(0);
    auto* captionRow = new QHBoxLayout;
    captionRow->setContentsMargins(kCaptionLeft, 3, 0, kCaptionBottom);
    captionRow->addWidget(image);
    captionRow->addStretch();
    layout->addLayout(captionRow);
    auto* contentRow = new QHBoxLayout;
    contentRow->setContentsMargins(contentLeft, 0, contentRight, 0);
    // Stretch 1 on the content and on its row gives all spare room to the content, while the
    // caption row keeps its natural height.
    contentRow->addWidget(content, 1);
    layout->addLayout(contentRow, 1);
    return group;
}

QWidget* MainFormLayout::OutsideLinesGroup() const { return lgOutsideLines_; }

void MainFormLayout::ShowOutsideLines(bool shown)
{
    // Stored first, since SetMyCallsHeight, fitMyCalls and SaveSettings read it.
    outsideLinesShown_ = shown;
    lgOutsideLines_->setVisible(shown);
    if (!shown)
        return;
    // A group shown again may come back with no height at all; it gets its design share.
    const QList<int> sizes = splitterMyCallsAndOutsideLines_->sizes();
    if (sizes.size() == 2 && sizes[1] < kMinOutsideLinesHeight) {
        const int total = sizes[0] + sizes[1];
        const int design = kDesignMyCallsGroupHeight + kDesignLinesGroupHeight;
        if (total > design / 2) {
            const int lines = total * kDesignLinesGroupHeight / design;
            splitterMyCallsAndOutsideLines_->setSizes({total - lines, lines});
        } else {
            splitterMyCallsAndOutsideLines_->setSizes({kDesignMyCallsGroupHeight, kDesignLinesGroupHeight});
        }
    }
}

void MainFormLayout::SetMyCallsWidth(int width) { myCallsWidth_->Choose(width); }

void MainFormLayout::SetMyCallsHeight(int height)
{
    if (!outsideLinesShown_)
        return;  // my calls fills the column
    myCallsHeight_->Choose(height);
}

void MainFormLayout::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fitMyCalls();
}

void MainFormLayout::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitMyCalls();
}

void MainFormLayout::fitMyCalls()
{
    // The splitters have shared out a change of size by now; the chosen sizes take back what they can.
    myCallsWidth_->Fit();
    // With the lines hidden, my calls fills the column, and its chosen height is left untouched
    // for when they come back.
    if (outsideLinesShown_)
        myCallsHeight_->Fit();
}

void MainFormLayout::LoadSettings(bool hasOutsideLines)
{
    try {
        AppKeyValStore store;
        bool hadOutsideLines = false;
        if (store.GetBool(kHasOutsideLinesKey, hadOutsideLines)) {
            // A height saved while my calls filled the column is not applied beside the lines.
            int height = 0;
            // Only a height saved without lines and loaded with them is skipped, as that height
            // may be the full column's; the other three combinations pass it on, and
            // SetMyCallsHeight still drops it while the lines are hidden.
            if ((hadOutsideLines || !hasOutsideLines) && store.GetInt(kMyCallsHeightKey, height))
                SetMyCallsHeight(height);
            // The group is hidden only when the flag was read; with no saved flag, its visibility
            // stays as it is.
            if (!hasOutsideLines)
                ShowOutsideLines(false);
        }
        int width = 0;
        // The width does not depend on the flag and is applied even when the flag is missing.
        if (store.GetInt(kMyCallsWidthKey, width))
            SetMyCallsWidth(width);
    } catch (...) {
        // Settings that cannot be read leave the design sizes.
    }
}

void MainFormLayout::SaveSettings(bool hasOutsideLines) const
{
    try {
        AppKeyValStore store;
        // Without the outside lines my calls fills the column: its full height is saved.
        store.SetInt(kMyCallsHeightKey, outsideLinesShown_ ? myCallsHeight_->Chosen() : frameMyCallsBorder_->height());
        store.SetInt(kMyCallsWidthKey, myCallsWidth_->Chosen());
        // The flag is the caller's argument, while the height choice above goes by
        // outsideLinesShown_.
        store.SetBool(kHasOutsideLinesKey, hasOutsideLines);
    } catch (...) {
        // Nothing to tell: the next start uses the design sizes.
    }
}
