/*
 * Checks a header of sized sections, driven by simulated mouse events, and the Border helper it
 * paints with. The fixture places a 300-wide, 20-high header 40 pixels from the parent's left
 * edge, with sections 40 and 107 wide. Its section edges therefore sit at 40 and 147 in paint-box
 * coordinates. A recording frame takes the header's paint, resize and click callbacks; each test
 * drives the pointer and compares what was recorded with the expected rectangles, widths and
 * sections. The drag line is reported in parent coordinates, so it is offset by kLeft.
 */
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_clients/dorvane/presentation/gui/Border.h"
#include "pc_clients/dorvane/presentation/gui/Hdr.h"
#include "pc_clients/dorvane/presentation/gui/TextWriter.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"
#include "tests/support_qt/Artefacts.h"

namespace {

// A frame's header part: paints each section as the list frames do and records what it was told.
class RecordingHeaderFrame : public HdrCallback {
public:
    // Receives each section's rectangle in paint-box coordinates. It fills the section, draws its
    // bottom and right lines, and writes the caption inset 4 pixels on each side and 3 from the
    // top.
    void PaintSection(Hdr&, HdrSection& section, QPainter& painter, QRect rect) override
    {
        painted.push_back(rect);
        painter.fillRect(rect, look::HeaderSection());
        Border(rect, Border::kBottom | Border::kRight, 1, look::HeaderLine()).Draw(painter);
        TextWriter caption(look::Font(), rect.top() + 3, rect.left() + 4, rect.width() - 8, true,
                           static_cast<TextWriter::Alignment>(section.GetAlignment()), look::kStyleBold);
        caption.SetText(section.GetText());
        painter.setPen(Qt::black);
        caption.Draw(painter);
    }
    // Stores the width at the moment of the callback, so a test can tell the reported width from
    // the final one.
    void SectionResized(Hdr&, HdrSection& section) override { resized.push_back({&section, section.GetWidth()}); }
    void SectionClick(HdrSection& section) override { clicked.push_back(&section); }

    struct Resize {
        HdrSection* section;
        int width;
    };
    std::vector<QRect> painted;
    std::vector<Resize> resized;
    std::vector<HdrSection*> clicked;
};

// A shown frame with a header of two sections, 40 and 107 pixels wide, 40 pixels from the left.
class HdrTest : public testing::Test {
protected:
    // The header's left edge within the parent, added to drag-line positions since those are in
    // parent coordinates.
    static constexpr int kLeft = 40;

    void SetUp() override
    {
        parent_.resize(360, 120);
        header_.SetLeft(kLeft);
        header_.SetTop(0);
        header_.SetWidth(300);
        header_.SetHeight(20);
        header_.AddSection()->SetWidth(40);
        header_.GetSection(0)->SetText(QStringLiteral("Ext"));
        header_.AddSection()->SetWidth(107);
        header_.GetSection(1)->SetText(QStringLiteral("Name"));
        parent_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent_));
    }

    QWidget* Box() { return header_.GetPaintBox(); }
    // Qt drops a move to where the last move went, even when a press or release was elsewhere in
    // between, so each move first passes through a point of the parent below the header.
    void Move(int x)
    {
        // (1, 100) lies below the 20-pixel header, so the following move always differs from the
        // last one and is delivered.
        QTest::mouseMove(&parent_, QPoint(1, 100));
        QTest::mouseMove(Box(), QPoint(x, 10));
    }
    void Press(int x)
    {
        Move(x);
        // Moves first so the header has hit-tested x before the press arrives.
        QTest::mousePress(Box(), Qt::LeftButton, {}, QPoint(x, 10));
    }
    void Release(int x) { QTest::mouseRelease(Box(), Qt::LeftButton, {}, QPoint(x, 10)); }
    void Drag(int from, int to)
    {
        Press(from);
        Move(to);
        Release(to);
    }

    QWidget parent_;
    RecordingHeaderFrame frame_;
    // Built from the parent and the recording frame, both declared above it, so it is destroyed
    // before either.
    Hdr header_{&parent_, &frame_};
};

// A section index of -1 means none was found.
struct HitCase {
    bool sizable;
    int x;
    int hitSection;
    int edgeSection;
};

TEST_F(HdrTest, HitTestFindsEdgesWithinFivePixelsAndSectionsElsewhere)
{
    // With sizing on, x within 5 of an edge gives that edge and no section: 35 to 45 give edge 0,
    // 142 to 152 give edge 1, while 34 and 46 fall in sections; 160 lies past every section and
    // edge.
    const HitCase cases[] = {
        {true, 35, -1, 0},
        {true, 40, -1, 0},
        {true, 45, -1, 0},
        {true, 34, 0, -1},
        {true, 46, 1, -1},
        {true, 142, -1, 1},
        {true, 147, -1, 1},
        {true, 152, -1, 1},
        {true, 20, 0, -1},
        {true, 1, 0, -1},
        {true, 100, 1, -1},
        {true, 160, -1, -1},
        {false, 38, -1, -1},
        {false, 41, 1, -1},
        {false, 20, 0, -1},
        {false, 145, -1, -1},
        {false, 160, -1, -1},
        // A section's range starts one pixel right of the edge before it, the first one's at 1: the
        // header's first pixel column hits no section.
        {true, 0, -1, -1},
        {false, 0, -1, -1},
        {false, 1, 0, -1},
    };
    for (const HitCase& c : cases) {
        header_.SetSizable(c.sizable);
        Move(c.x);
        const std::string what = (c.sizable ? "sizable, x " : "not sizable, x ") + std::to_string(c.x);
        EXPECT_EQ(header_.GetHitSection(), c.hitSection) << what;
        EXPECT_EQ(header_.GetEdgeSection(), c.edgeSection) << what;
        // The split cursor shows exactly when an edge is under the pointer.
        EXPECT_EQ(Box()->cursor().shape(), c.edgeSection >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor) << what;
    }
}

TEST_F(HdrTest, OfTwoEdgesInReachTheNearerWinsAndOnATieTheLeftOne)
{
    header_.SetSizable(true);
    header_.GetSection(1)->SetMinWidth(1);
    header_.GetSection(1)->SetWidth(4);  // edges at 40 and 44
    // A third section of 60 puts one more edge at 104, out of reach of the points tested.
    header_.AddSection()->SetWidth(60);
    const struct {
        int x;
        int edgeSection;
    } cases[] = {{41, 0}, {42, 0}, {43, 1}, {47, 1}, {49, 1}, {50, -1}};
    for (const auto& c : cases) {
        Move(c.x);
        EXPECT_EQ(header_.GetEdgeSection(), c.edgeSection) << "x " << c.x;
    }
}

TEST_F(HdrTest, DraggingAnEdgeSetsTheWidthNeverBelowTheMinimum)
{
    header_.SetSizable(true);
    const struct {
        int to;
        int width;
    } cases[] = {{10, 10}, {0, 5}, {-30, 5}, {90, 90}};
    for (const auto& c : cases) {
        // Each case starts from 40 again, since the previous drag changed the width.
        header_.GetSection(0)->SetWidth(40);
        frame_.resized.clear();
        Drag(40, c.to);
        // A whole drag gives a single report, not one per move.
        ASSERT_EQ(frame_.resized.size(), 1u) << "to " << c.to;
        EXPECT_EQ(frame_.resized[0].section, header_.GetSection(0));
        EXPECT_EQ(frame_.resized[0].width, c.width) << "to " << c.to;
        EXPECT_EQ(header_.GetSection(0)->GetWidth(), c.width);
        EXPECT_FALSE(header_.IsDragging());
    }
}

TEST_F(HdrTest, ReleasingWhereTheDragStartedReportsNothing)
{
    header_.SetSizable(true);
    Press(42);
    // Moving away and back before release leaves the width at 40 and gives no report.
    Move(20);
    Move(42);
    Release(42);
    EXPECT_TRUE(frame_.resized.empty());
    EXPECT_EQ(header_.GetSection(0)->GetWidth(), 40);
}

TEST_F(HdrTest, TheDragLineFollowsThePointerOverTheParentsHeightAndGoesAtTheEnd)
{
    header_.SetSizable(true);
    // The press falls 2 pixels left of the edge, and the line starts on the edge itself at 40 +
    // 40; after moving to 70 it keeps that offset, at 72 + 40, and the width becomes 72.
    Press(38);  // edge at 40, two pixels to the right of the pointer
    ASSERT_TRUE(header_.IsDragging());
    EXPECT_EQ(header_.GetDragLineX(), kLeft + 40);
    Move(70);
    EXPECT_EQ(header_.GetDragLineX(), kLeft + 72);
    SaveArtefact(parent_, QStringLiteral("hdr_dragging"));
    Release(70);
    EXPECT_EQ(header_.GetDragLineX(), -1);
    EXPECT_EQ(header_.GetSection(0)->GetWidth(), 72);
}

TEST_F(HdrTest, AClickIsReportedOnlyWhenReleasedOnThePressedSection)
{
    header_.SetClickable(true);
    header_.SetSizable(true);
    const struct {
        int press;
        int release;
        int clicked;  // -1: no click
    } cases[] = {{20, 25, 0}, {100, 60, 1}, {20, 100, -1}, {20, 160, -1}, {20, 38, -1}};
    for (const auto& c : cases) {
        frame_.clicked.clear();
        Press(c.press);
        Move(c.release);
        Release(c.release);
        if (c.clicked < 0) {
            EXPECT_TRUE(frame_.clicked.empty()) << c.press << " to " << c.release;
        } else {
            ASSERT_EQ(frame_.clicked.size(), 1u) << c.press << " to " << c.release;
            EXPECT_EQ(frame_.clicked[0], header_.GetSection(c.clicked));
        }
        // No press lands within reach of an edge, so no case resizes.
        EXPECT_TRUE(frame_.resized.empty());
    }

    // With clicking off, even a press and release on the same spot reports nothing.
    header_.SetClickable(false);
    frame_.clicked.clear();
    Press(20);
    Release(20);
    EXPECT_TRUE(frame_.clicked.empty());
}

TEST_F(HdrTest, SectionsArePaintedLeftToRightAndNotAtAllWhenHidden)
{
    frame_.painted.clear();
    const QPixmap shown = Box()->grab();
    // Only the two sections are painted, in order, at their paint-box positions; the rest of the
    // 300-pixel width gets no call.
    EXPECT_EQ(frame_.painted, (std::vector<QRect>{QRect(0, 0, 40, 20), QRect(40, 0, 107, 20)}));
    SaveArtefact(*Box(), QStringLiteral("hdr_sections"));
    // The bottom line of the first section, in the header-line colour.
    EXPECT_EQ(QColor(shown.toImage().pixel(10, 19)), look::HeaderLine());

    header_.SetShowSections(false);
    frame_.painted.clear();
    Box()->grab();
    // With sections hidden no paint callback runs, though hit testing below still works.
    EXPECT_TRUE(frame_.painted.empty());
    // It still follows the pointer.
    Move(100);
    EXPECT_EQ(header_.GetHitSection(), 1);
}

TEST(HdrSectionTest, SizesNeverGoBelowTheirMinimums)
{
    QWidget parent;
    RecordingHeaderFrame frame;
    Hdr header(&parent, &frame);
    // Asking for index 2 on an empty header creates sections up to it, so the count becomes 3,
    // each 20 wide by default.
    HdrSection* section = header.GetSection(2);
    EXPECT_EQ(header.GetSectionCount(), 3);
    EXPECT_EQ(section->GetWidth(), 20);
    section->SetWidth(3);
    // The default minimum width is 5, so 3 becomes 5; a raised minimum of 30 then lifts 10 to 30.
    EXPECT_EQ(section->GetWidth(), 5);
    section->SetMinWidth(30);
    section->SetWidth(10);
    EXPECT_EQ(section->GetWidth(), 30);

    // Heights are held to the same floor: 2 becomes 5 on every section.
    header.SetHeight(2);
    for (int i = 0; i < header.GetSectionCount(); ++i) {
        EXPECT_EQ(header.GetSection(i)->GetHeight(), 5);
    }
    header.SetHeight(24);
    // A section added after SetHeight takes the header's current height.
    EXPECT_EQ(header.AddSection()->GetHeight(), 24);
    EXPECT_EQ(header.GetPaintBox()->geometry(), QRect(0, 0, 20, 24));
}

TEST(BorderTest, TwoLinesOnAllSidesAreTwoNestedOutlines)
{
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // A 2-pixel border on all sides draws two nested 1-pixel outlines, (0, 0) to (9, 5) and
        // (1, 1) to (8, 4), inside the 10 by 6 rectangle.
        Border(QRect(0, 0, 10, 6), Border::kAllSides, 2, Qt::black).Draw(painter);
    }
    const auto onOutline = [](int x, int y, QRect outline) {
        return outline.contains(x, y) &&
               (x == outline.left() || x == outline.right() || y == outline.top() || y == outline.bottom());
    };
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool expected = onOutline(x, y, QRect(QPoint(0, 0), QPoint(9, 5))) ||
                                  onOutline(x, y, QRect(QPoint(1, 1), QPoint(8, 4)));
            // Every pixel of the 12 by 8 image is checked, so the margin outside the rectangle and
            // its inner area must stay white.
            EXPECT_EQ(image.pixel(x, y) == qRgb(0, 0, 0), expected) << x << "," << y;
        }
    }
}

TEST(BorderTest, OnlyTheSidesOfTheMaskAreDrawn)
{
    const struct {
        int mask;
        QPoint inked;
        QPoint blank;
    } cases[] = {
        {Border::kTop, {5, 0}, {5, 5}},
        {Border::kBottom, {5, 5}, {5, 0}},
        {Border::kLeft, {0, 3}, {9, 3}},
        {Border::kRight, {9, 3}, {0, 3}},
    };
    for (const auto& c : cases) {
        QImage image(10, 6, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            // Each single-side mask inks its own side and leaves the opposite side white.
            Border(image.rect(), c.mask, 1, look::PaneBorder()).Draw(painter);
        }
        EXPECT_EQ(QColor(image.pixel(c.inked)), look::PaneBorder()) << "mask " << c.mask;
        EXPECT_EQ(image.pixel(c.blank), qRgb(255, 255, 255)) << "mask " << c.mask;
    }
}

}  // namespace
