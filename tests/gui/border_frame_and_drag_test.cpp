/*
 * Checks the bordered frame and call drags. The frame tests give the frame a size and a pane, then
 * compare the pane's geometry and sampled pixels of a grab with the border and background colours.
 * The drag tests build a drag for a call id. They check that the id reads back only when the
 * drag's own source row and data are given, and that a drop target refuses both foreign or
 * malformed data and a drag of ours seen without that source.
 */
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "pc_clients/dorvane/presentation/gui/MyCallsDragObj.h"
#include "pc_clients/dorvane/presentation/gui/TBorderFrame.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"
#include "tests/support_qt/Artefacts.h"

namespace {

TEST(TBorderFrameTest, ThePaneSitsTwoPixelsInsideAndFollowsResizes)
{
    TBorderFrame frame;
    frame.resize(200, 100);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    auto* pane = new QWidget;
    pane->setAutoFillBackground(true);
    QPalette grey = pane->palette();
    grey.setColor(QPalette::Window, look::ListBackground());
    pane->setPalette(grey);
    frame.SetContent(pane);
    EXPECT_EQ(pane->parentWidget(), &frame);
    // The pane fills the frame less two pixels on each side: 200 - 4 = 196 wide and 100 - 4 = 96
    // high, starting at (2, 2).
    EXPECT_EQ(pane->geometry(), QRect(2, 2, 196, 96));

    frame.resize(300, 150);
    // Resizing the frame moves the pane with it: 300 - 4 = 296 by 150 - 4 = 146.
    EXPECT_EQ(pane->geometry(), QRect(2, 2, 296, 146));

    const QImage image = frame.grab().toImage();
    SaveArtefact(frame, QStringLiteral("border_frame"));
    // Corners and mid-edges on the two outer pixel rings must be border colour; (2, 2) and (297,
    // 147), the first and last pixels inside the rings, must be the pane's own background.
    const struct {
        QPoint at;
        QColor colour;
    } pixels[] = {
        {{0, 0}, look::PaneBorder()},         {{1, 1}, look::PaneBorder()},   {{299, 149}, look::PaneBorder()},
        {{298, 75}, look::PaneBorder()},      {{150, 0}, look::PaneBorder()}, {{2, 2}, look::ListBackground()},
        {{297, 147}, look::ListBackground()},
    };
    for (const auto& p : pixels) {
        EXPECT_EQ(QColor(image.pixel(p.at)), p.colour) << p.at.x() << "," << p.at.y();
    }
}

TEST(TBorderFrameTest, WithoutContentNothingIsPlacedOrDrawn)
{
    TBorderFrame frame;
    frame.resize(200, 100);
    frame.SetContent(nullptr);
    EXPECT_FALSE(frame.HasContent());
    // With no content the top-left pixel stays white, so no border is drawn.
    EXPECT_EQ(QColor(frame.grab().toImage().pixel(0, 0)), QColor(Qt::white));

    auto* pane = new QWidget;
    frame.SetContent(pane);
    // After ClearContent the later resize no longer reaches the pane, as the checks below show.
    frame.ClearContent();
    frame.resize(300, 150);
    // The pane stays where it was, still the frame's child, and the border is gone.
    EXPECT_EQ(pane->geometry(), QRect(2, 2, 196, 96));
    EXPECT_EQ(pane->parentWidget(), &frame);
    EXPECT_EQ(QColor(frame.grab().toImage().pixel(0, 0)), QColor(Qt::white));
}

QDragMoveEvent DragOver(const QMimeData& data)
{
    // Builds the drag-over event a drop target receives at (5, 5) for a move, carrying the given
    // data.
    return QDragMoveEvent(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
}

// The offscreen platform runs no drags, so the parts of the event a target sees while one of ours
// runs are given directly: the source row that Qt names, and the drag's data.
TEST(MyCallsDragObjTest, ACallDragOfThisProgramCarriesOnlyTheCallId)
{
    QWidget row;
    const std::unique_ptr<QDrag> drag(MyCallsDragObj::Create(&row, 4711));
    // With the row that created the drag named as its source, the drag's own data gives back the
    // id it was made with.
    EXPECT_EQ(MyCallsDragObj::DraggedCallId(&row, drag->mimeData()), 4711u);
    // The drag's data holds exactly one format, the call type, and nothing a foreign target could
    // use.
    EXPECT_EQ(drag->mimeData()->formats(), QStringList{QString::fromLatin1(MyCallsDragObj::kMimeType)});
}

TEST(MyCallsDragObjTest, ADropTargetRefusesEverythingElse)
{
    // The same data coming from outside this program (no drag of ours runs).
    QWidget row;
    QDrag* ours = MyCallsDragObj::Create(&row, 4711);
    // The event comes with no source row, so even data made by Create is refused.
    EXPECT_FALSE(MyCallsDragObj::IsMyCallsDrag(DragOver(*ours->mimeData())));
    delete ours;

    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/recording.wav"))});
    QMimeData text;
    text.setText(QStringLiteral("4711"));
    QMimeData forged;
    // Data in the call type that Create did not make, and below one with no colon, must be refused
    // like the file URL and plain text.
    forged.setData(QString::fromLatin1(MyCallsDragObj::kMimeType), "0123456789abcdef:4711");
    QMimeData garbled;
    garbled.setData(QString::fromLatin1(MyCallsDragObj::kMimeType), "no colon here");
    for (const QMimeData* data : {&file, &text, &forged, &garbled}) {
        EXPECT_FALSE(MyCallsDragObj::IsMyCallsDrag(DragOver(*data)));
        // Even from a drag of this program.
        EXPECT_EQ(MyCallsDragObj::DraggedCallId(&row, data), std::nullopt);
    }
    // No data at all gives no id rather than a fault.
    EXPECT_EQ(MyCallsDragObj::DraggedCallId(&row, nullptr), std::nullopt);
}

}  // namespace
