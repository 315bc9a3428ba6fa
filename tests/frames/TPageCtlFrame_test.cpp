/*
 * Tests the tabbed page control: construction errors, tab pictures stretched from a template, and
 * how many tabs fit by width before the scroller takes over. It also covers scroll buttons that
 * move the tabs with the selection following, the border left open under the selected tab, and
 * clearing and reinstalling tabs. The fixture builds eight tabs from the control's own bitmaps,
 * each over a coloured label, and hands them over with SetTabs. Only the selected tab's label is
 * shown. The fixture owns the tabs and labels, so the control must be cleared of them before they
 * are destroyed.
 */
#include "pc_clients/dorvane/presentation/frames/TPageCtlFrame.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <functional>
#include <memory>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support_qt/Artefacts.h"

namespace {

// Tabs are laid out 91 pixels apart, one more than this width. Eight need 728.
constexpr int kTabWidth = 90;
constexpr int kHeight = 160;
const QColor kBorder(139, 144, 182);

// Runs the maker and returns its AppError message, or "(no error)" if it returns normally. Any
// other exception passes through to the test.
std::string ErrorOf(const std::function<void()>& make)
{
    try {
        make();
    } catch (const AppError& error) {
        return error.GetMessage();
    }
    return "(no error)";
}

class PageCtlTest : public ::testing::Test {
protected:
    PageCtlTest()
    {
        // Each label gets its own hue, i times 45, so the saved artefacts show which pane is
        // displayed.
        const char* captions[] = {"Directory", "Auto Att.", "Orbits", "Queues",
                                  "Monitors",  "History",   "Active", "Favorites"};
        for (int i = 0; i < 8; ++i) {
            auto frame = std::make_unique<QLabel>(QStringLiteral("pane %1").arg(i));
            frame->setAutoFillBackground(true);
            QPalette palette = frame->palette();
            palette.setColor(QPalette::Window, QColor::fromHsv(i * 45, 40, 250));
            frame->setPalette(palette);
            frame->setAlignment(Qt::AlignCenter);
            // Images()[1] is the normal-tab template and [0] the selected one. Both come from
            // control_, which is built before this constructor body runs.
            tabs_.push_back(std::make_unique<PageCtlTab>(Images()[1], Images()[0], kTabWidth,
                                                         QString::fromLatin1(captions[i]), look::Font(), frame.get()));
            frames_.push_back(std::move(frame));
        }
    }
    ~PageCtlTest() override
    {
        // The caller's order: clear, then the tabs, then the frames, then the page control.
        control_->ClearTabs();
        tabs_.clear();
        frames_.clear();
    }

    const PageCtlImageList& Images() const { return control_->TabBitmaps(); }

    std::vector<PageCtlTab*> Tabs(int count = 8) const
    {
        std::vector<PageCtlTab*> tabs;
        for (int i = 0; i < count; ++i)
            tabs.push_back(tabs_[static_cast<std::size_t>(i)].get());
        return tabs;
    }

    // The control is sized and shown before SetTabs, so the layout done on installing sees the
    // final width.
    void Install(int width, int count = 8)
    {
        control_->resize(width, kHeight);
        control_->show();
        control_->SetTabs(Tabs(count));
    }
    void Resize(int width) { control_->resize(width, kHeight); }

    std::vector<int> VisibleTabs() const
    {
        std::vector<int> visible;
        for (int i = 0; i < static_cast<int>(tabs_.size()); ++i) {
            if (tabs_[static_cast<std::size_t>(i)]->IsVisible())
                visible.push_back(i);
        }
        return visible;
    }
    std::vector<int> ShownFrames() const
    {
        std::vector<int> shown;
        for (int i = 0; i < static_cast<int>(frames_.size()); ++i) {
            if (frames_[static_cast<std::size_t>(i)]->isVisibleTo(control_.get()))
                shown.push_back(i);
        }
        return shown;
    }
    void Click(int x, int y = 10)
    {
        // The point is in control coordinates. It is mapped into whichever child sits there, and
        // the test fails if none does.
        QWidget* strip = control_->childAt(x, y);
        ASSERT_NE(strip, nullptr);
        QTest::mouseClick(strip, Qt::LeftButton, {}, strip->mapFrom(control_.get(), QPoint(x, y)));
    }
    void ClickRightButton() { Click(control_->width() - 10); }
    void ClickLeftButton() { Click(10); }
    QImage Grab(const char* artefact)
    {
        // Pending events are processed first, so the layout and painting from the last resize or
        // click are in the grab.
        QCoreApplication::processEvents();
        EXPECT_FALSE(SaveArtefact(*control_, QString::fromLatin1(artefact)).isEmpty());
        return control_->grab().toImage();
    }

    ScopedDataHome home_;  // the log of the vaults and errors
    std::unique_ptr<TPageCtlFrame> control_ = std::make_unique<TPageCtlFrame>(nullptr);
    std::vector<std::unique_ptr<QLabel>> frames_;
    std::vector<std::unique_ptr<PageCtlTab>> tabs_;
};

TEST_F(PageCtlTest, ConstructorsRefuseMissingOrInvalidArguments)
{
    QLabel frame;
    const QImage image = Images()[0];
    const QFont font = look::Font();
    const PageCtlImageList threePictures(3, QImage(30, 26, QImage::Format_RGB32));
    // The order of the checks is also tested: templates are checked before the frame, and the
    // frame before the width. Three pictures are too few for the scroller. A width of 1 with an
    // empty caption is accepted.
    const struct {
        const char* label;
        std::function<void()> make;
        std::string expected;
    } cases[] = {
        {"normal template", [&] { PageCtlTab(QImage(), image, 90, "x", font, &frame); },
         "Invalid tab bitmap template pointer"},
        {"selected template", [&] { PageCtlTab(image, QImage(), 90, "x", font, &frame); },
         "Invalid tab bitmap template pointer"},
        {"template before frame", [&] { PageCtlTab(QImage(), image, 0, "x", font, nullptr); },
         "Invalid tab bitmap template pointer"},
        {"frame", [&] { PageCtlTab(image, image, 90, "x", font, nullptr); }, "Invalid content frame pointer"},
        {"frame before width", [&] { PageCtlTab(image, image, 0, "x", font, nullptr); },
         "Invalid content frame pointer"},
        {"zero width", [&] { PageCtlTab(image, image, 0, "x", font, &frame); }, "Invalid tab width"},
        {"negative width", [&] { PageCtlTab(image, image, -5, "x", font, &frame); }, "Invalid tab width"},
        {"scroll button", [&] { ScrollBtn(image, QImage()); }, "Invalid scroll button bitmap pointer"},
        {"no image list", [&] { PageCtlTabScroller(3, nullptr); }, "Invalid scroll buttons image list"},
        {"short image list", [&] { PageCtlTabScroller(3, &threePictures); }, "Invalid scroll button bitmap pointer"},
        {"well made", [&] { PageCtlTab(image, image, 1, "", font, &frame); }, "(no error)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.make), c.expected) << c.label;
}

TEST_F(PageCtlTest, TabPicturesStretchTheTemplateMiddle)
{
    QLabel frame;
    const QImage& normal = Images()[1];
    ASSERT_EQ(normal.size(), QSize(30, 20));
    // The 30-wide template is stretched to 90. Its left 15 columns are copied, column 15 is
    // repeated across the middle 60, and the right 15 come from template columns 15 to 29.
    const PageCtlTab wide(normal, Images()[0], 90, "", look::Font(), &frame);
    const QImage& image = wide.NormalImage();
    ASSERT_EQ(image.size(), QSize(90, 20));
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 15; ++x)
            EXPECT_EQ(image.pixel(x, y), normal.pixel(x, y)) << x << "," << y;
        for (int x = 15; x < 75; ++x)
            EXPECT_EQ(image.pixel(x, y), normal.pixel(15, y)) << x << "," << y;
        for (int x = 75; x < 90; ++x)
            EXPECT_EQ(image.pixel(x, y), normal.pixel(x - 60, y)) << x << "," << y;
    }
    // A tab no wider than the template takes nothing of it.
    const PageCtlTab narrow(normal, Images()[0], 30, "", look::Font(), &frame);
    for (int x = 0; x < 30; ++x)
        EXPECT_EQ(narrow.NormalImage().pixelColor(x, 0), QColor(Qt::white)) << x;
}

TEST_F(PageCtlTest, LayoutByWidth)
{
    const struct {
        int width;
        bool scrolling;
        int visibleCount;
        std::vector<int> visible;
        int selected;
        // At 728 all eight fit and no scroller shows. At 727 the scroller appears and tabs start
        // at 31, after the left button. At 151 and below no tab is shown, nothing is selected and
        // no frame is visible.
        int firstX;
    } cases[] = {
        {800, false, 0, {0, 1, 2, 3, 4, 5, 6, 7}, 0, 0},
        {728, false, 0, {0, 1, 2, 3, 4, 5, 6, 7}, 0, 0},
        {727, true, 7, {0, 1, 2, 3, 4, 5, 6}, 0, 31},
        {400, true, 3, {0, 1, 2}, 0, 31},
        {152, true, 0, {0}, 0, 31},
        {151, true, 0, {}, -1, 0},
        {60, true, 0, {}, -1, 0},
    };
    for (const auto& c : cases) {
        Install(c.width);
        const std::string label = "width " + std::to_string(c.width);
        ASSERT_NE(control_->Scroller(), nullptr);
        EXPECT_EQ(control_->Scroller()->IsVisible(), c.scrolling) << label;
        if (c.scrolling) {
            EXPECT_EQ(control_->Scroller()->VisibleCount(), c.visibleCount) << label;
        }
        EXPECT_EQ(VisibleTabs(), c.visible) << label;
        EXPECT_EQ(control_->SelectedIndex(), c.selected) << label;
        EXPECT_EQ(ShownFrames(), c.selected < 0 ? std::vector<int>{} : std::vector<int>{c.selected}) << label;
        for (std::size_t i = 0; i < c.visible.size(); ++i) {
            EXPECT_EQ(tabs_[static_cast<std::size_t>(c.visible[i])]->X(), c.firstX + static_cast<int>(i) * 91) << label;
        }
        const QRect content = frames_[0]->geometry();
        // Whatever the width, the content frame sits 2 pixels in from the sides and 20 down. It is
        // 4 narrower than the control and 22 shorter.
        EXPECT_EQ(content, QRect(2, 20, c.width - 4, kHeight - 18 - 4)) << label;
        if (c.width == 727 || c.width == 400 || c.width == 152 || c.width == 151) {
            Grab(("page_ctl_width_" + std::to_string(c.width)).c_str());
        }
        // Cleared each time round, so the next case installs onto an empty control.
        control_->ClearTabs();
    }
}

TEST_F(PageCtlTest, ScrollButtonsMoveTheTabsAndTheSelectionFollows)
{
    Install(400);
    const PageCtlTabScroller& scroller = *control_->Scroller();
    EXPECT_FALSE(scroller.LeftButton().IsActive());
    EXPECT_TRUE(scroller.RightButton().IsActive());

    // At offset 0 the left button is inactive, and clicking it changes neither the offset nor the
    // selection.
    ClickLeftButton();  // inactive: nothing moves
    EXPECT_EQ(scroller.Offset(), 0);
    EXPECT_EQ(control_->SelectedIndex(), 0);

    ClickRightButton();
    EXPECT_EQ(scroller.Offset(), 1);
    EXPECT_EQ(VisibleTabs(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(control_->SelectedIndex(), 1);
    EXPECT_EQ(ShownFrames(), std::vector<int>{1});
    EXPECT_TRUE(scroller.LeftButton().IsActive());

    // Eight tabs with three shown stop at offset 5. The extra clicks are ignored once the right
    // button goes inactive.
    for (int i = 0; i < 6; ++i)
        ClickRightButton();  // stops with the last tab shown
    EXPECT_EQ(scroller.Offset(), 5);
    EXPECT_EQ(VisibleTabs(), (std::vector<int>{5, 6, 7}));
    EXPECT_FALSE(scroller.RightButton().IsActive());
    EXPECT_EQ(control_->SelectedIndex(), 5);
    Grab("page_ctl_scrolled_to_end");

    // At offset 5 the third tab shown is tab 7, at x 31 + 2 × 91. After scrolling left to offset
    // 4, tab 7 leaves the view, so the selection falls to tab 6, the last one shown.
    Click(31 + 2 * 91 + 45);  // the third tab shown: 7
    EXPECT_EQ(control_->SelectedIndex(), 7);
    EXPECT_EQ(ShownFrames(), std::vector<int>{7});
    ClickLeftButton();
    EXPECT_EQ(scroller.Offset(), 4);
    EXPECT_EQ(control_->SelectedIndex(), 6);  // the last tab shown
    EXPECT_EQ(ShownFrames(), std::vector<int>{6});

    // Other buttons do nothing; a click on the selected tab keeps it.
    QWidget* strip = control_->childAt(10, 10);
    // A right-button click on the scroll button's spot must not scroll.
    QTest::mouseClick(strip, Qt::RightButton, {}, QPoint(control_->width() - 10, 10));
    EXPECT_EQ(scroller.Offset(), 4);
    Click(31 + 2 * 91 + 45);
    EXPECT_EQ(control_->SelectedIndex(), 6);
}

TEST_F(PageCtlTest, ResizingKeepsTheSelectedTabInView)
{
    Install(800);
    // At 800 there is no scroller, so tab 6 starts at 6 × 91 = 546.
    Click(6 * 91 + 45);
    ASSERT_EQ(control_->SelectedIndex(), 6);

    Resize(400);  // three fit: scrolled forward until tab 6 is the last one shown
    EXPECT_EQ(control_->Scroller()->Offset(), 4);
    EXPECT_EQ(VisibleTabs(), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(control_->SelectedIndex(), 6);
    Grab("page_ctl_shrunk_selection_kept");

    // At 582, five tabs fit. With tab 6 still the last one shown, the offset drops from 4 to 2.
    Resize(400 + 2 * 91);  // two more fit: the offset comes down by two
    EXPECT_EQ(control_->Scroller()->VisibleCount(), 5);
    EXPECT_EQ(control_->Scroller()->Offset(), 2);
    EXPECT_EQ(VisibleTabs(), (std::vector<int>{2, 3, 4, 5, 6}));

    Resize(728);
    EXPECT_FALSE(control_->Scroller()->IsVisible());
    EXPECT_EQ(control_->Scroller()->Offset(), 0);
    EXPECT_EQ(control_->SelectedIndex(), 6);
}

TEST_F(PageCtlTest, TooNarrowSelectsNoneUntilATabComesIntoView)
{
    // At 120 no tab fits, so no border gap is open and no frame is shown. Widening to 400 selects
    // tab 0 and opens the gap.
    Install(120);
    EXPECT_EQ(control_->SelectedIndex(), -1);
    EXPECT_FALSE(control_->Border()->HasGap());
    EXPECT_TRUE(ShownFrames().empty());
    Resize(400);
    EXPECT_EQ(control_->SelectedIndex(), 0);
    EXPECT_EQ(ShownFrames(), std::vector<int>{0});
    EXPECT_TRUE(control_->Border()->HasGap());
}

TEST_F(PageCtlTest, BorderStaysOpenUnderTheSelectedTab)
{
    Install(400);
    // Tab 1 starts at 31 + 91 = 122. The gap in the top two border lines runs from 124 to 209,
    // with border colour at 123 and 210 on either side.
    Click(31 + 91 + 45);  // tab 1, at x 122
    ASSERT_EQ(control_->SelectedIndex(), 1);
    const QImage image = Grab("page_ctl_border_gap");
    const int top = 18;  // tab height 20, less 2
    for (int line = 0; line < 2; ++line) {
        const int y = top + line;
        EXPECT_EQ(image.pixelColor(123, y), kBorder) << "before the gap, line " << line;
        for (int x = 124; x <= 122 + 90 - 3; ++x)
            EXPECT_NE(image.pixelColor(x, y), kBorder) << x << ", line " << line;
        EXPECT_EQ(image.pixelColor(122 + 90 - 2, y), kBorder) << "after the gap, line " << line;
        EXPECT_EQ(image.pixelColor(60, y), kBorder) << "under another tab, line " << line;
    }
    // Two lines down the sides and along the bottom.
    for (int inset = 0; inset < 2; ++inset) {
        EXPECT_EQ(image.pixelColor(inset, 80), kBorder);
        EXPECT_EQ(image.pixelColor(399 - inset, 80), kBorder);
        EXPECT_EQ(image.pixelColor(200, kHeight - 1 - inset), kBorder);
    }
}

TEST_F(PageCtlTest, NoTabsLeaveNothingSelectedAndTheBorderClosed)
{
    Install(400, 0);
    // With no tabs the control still counts as active. Nothing is selected, and the outline closes
    // at rows 0 and 1.
    EXPECT_TRUE(control_->IsActive());
    EXPECT_EQ(control_->SelectedIndex(), -1);
    EXPECT_FALSE(control_->Border()->HasGap());
    const QImage image = Grab("page_ctl_no_tabs");
    // Without tabs the outline starts at the top, closed.
    EXPECT_EQ(image.pixelColor(200, 0), kBorder);
    EXPECT_EQ(image.pixelColor(200, 1), kBorder);
    EXPECT_NE(image.pixelColor(200, 2), kBorder);
    EXPECT_EQ(ErrorOf([&] { control_->SelectTab(0); }), "TPageCtlFrame: tab index out of range");
}

TEST_F(PageCtlTest, ClearAndReinstall)
{
    Install(400);
    ClickRightButton();
    ClickRightButton();
    // Clearing deactivates the control and drops its scroller. Every frame is hidden and disabled,
    // even after two scrolls.
    control_->ClearTabs();
    EXPECT_FALSE(control_->IsActive());
    EXPECT_EQ(control_->Scroller(), nullptr);
    EXPECT_TRUE(ShownFrames().empty());
    for (const auto& frame : frames_)
        EXPECT_FALSE(frame->isEnabled());
    Resize(300);  // ignored while inactive

    // The three tabs are indexed within the new list. Index 0 shows frame 2 and index 2 shows
    // frame 7, while index 3 is out of range.
    control_->SetTabs({tabs_[2].get(), tabs_[5].get(), tabs_[7].get()});
    EXPECT_EQ(control_->SelectedIndex(), 0);
    EXPECT_EQ(ShownFrames(), std::vector<int>{2});
    EXPECT_TRUE(frames_[2]->isEnabled());
    EXPECT_EQ(ErrorOf([&] { control_->SelectTab(3); }), "TPageCtlFrame: tab index out of range");
    EXPECT_EQ(ErrorOf([&] { control_->SelectTab(-1); }), "TPageCtlFrame: tab index out of range");
    control_->SelectTab(2);
    EXPECT_EQ(ShownFrames(), std::vector<int>{7});
}

// The page control may go first: frames still installed are handed back, not deleted with it.
TEST_F(PageCtlTest, DestroyingTheControlLeavesTheFramesToTheirOwner)
{
    Install(400);
    control_.reset();
    for (const auto& frame : frames_)
        EXPECT_EQ(frame->parentWidget(), nullptr);
    // The fixture's destructor calls ClearTabs on control_, so a new control is put in its place.
    control_ = std::make_unique<TPageCtlFrame>(nullptr);  // for the fixture's clean-up
}

}  // namespace
