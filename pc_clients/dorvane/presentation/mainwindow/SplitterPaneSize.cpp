#include "pc_clients/dorvane/presentation/mainwindow/SplitterPaneSize.h"

#include <QSplitter>
#include <algorithm>

SplitterPaneSize::SplitterPaneSize(QSplitter& splitter, const QWidget& content, int designFirst, int minContent,
                                   int minSecond)
    : QObject(&splitter),
      splitter_(splitter),
      content_(content),
      designFirst_(designFirst),
      minContent_(minContent),
      minSecond_(minSecond)
{
    // Only the user's drags move the handle this way; a resize of the window does not. The pane
    // is laid out anew by then.
    connect(&splitter_, &QSplitter::splitterMoved, this, [this] { chosen_ = contentSize(); });
}

int SplitterPaneSize::contentSize() const
{
    return splitter_.orientation() == Qt::Horizontal ? content_.width() : content_.height();
}

int SplitterPaneSize::chrome() const
{
    const QList<int> sizes = splitter_.sizes();
    return sizes.size() == 2 ? sizes[0] - contentSize() : 0;
}

void SplitterPaneSize::Choose(int contentSize)
{
    chosen_ = std::max(contentSize, minContent_);
    Fit();
}

int SplitterPaneSize::Chosen() const { return chosen_ ? *chosen_ : designFirst_ - chrome(); }

void SplitterPaneSize::Fit()
{
    const QList<int> sizes = splitter_.sizes();
    // Until the content shows, its size says nothing of what the pane adds around it.
    if (sizes.size() != 2 || !content_.isVisible())
        return;
    const int chrome = sizes[0] - contentSize();
    const int wanted = chosen_ ? *chosen_ + chrome : designFirst_;
    const int total = sizes[0] + sizes[1];
    const int least = minContent_ + chrome;
    const int first = std::clamp(wanted, least, std::max(least, total - minSecond_));
    if (first != sizes[0])
        splitter_.setSizes({first, std::max(0, total - first)});
}
