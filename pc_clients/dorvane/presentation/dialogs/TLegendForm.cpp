/*
 * Builds the legend of pane pictures: three framed groups (my calls, directory states, outside
 * lines), each with a drawn header band and one row per state that pairs a picture with a label.
 * The pictures are drawn once, in the constructor, from the image vaults and colour look. Label
 * texts and header titles come from the language table at every showing, through the keys stored
 * in rows_ and headers_. A timer from the injected factory toggles the hold picture while the form
 * is shown. Hiding stops the timer and restores the picture.
 */
#include "pc_clients/dorvane/presentation/dialogs/TLegendForm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>
#include <functional>

#include "pc_clients/dorvane/presentation/dialogs/DialogParts.h"
#include "pc_clients/dorvane/presentation/gui/ImgVaults.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"

struct TLegendForm::Row {
    // Owned by the form through Qt parenting; the row only refers to it.
    QLabel* label;
    // Points to a string literal, so it outlives the form; it is looked up again at each showing.
    const char* key;
};

namespace {

constexpr QSize kHeaderSize(98, 17);
constexpr int kMyCallsImage = 16;
// Side in pixels of directory swatches; handset pictures are centred inside this square.
constexpr int kDirImage = 25;
constexpr int kLinesImage = 20;

// A directory state: the row colour the extensions pane paints, framed like a row.
QPixmap Swatch(int side, const QColor& colour)
{
    QPixmap picture(side, side);
    picture.fill(colour);
    QPainter painter(&picture);
    painter.setPen(look::HeaderLine());
    // The rectangle is drawn at side-1 because a one-pixel pen on 0..side-1 would otherwise fall
    // off the right and bottom edges.
    painter.drawRect(0, 0, side - 1, side - 1);
    return picture;
}

// A handset picture of the extension rows, centred on a row-coloured swatch.
QPixmap HandsetSwatch(const QPixmap& handset)
{
    QPixmap picture = Swatch(kDirImage, look::ListRow());
    QPainter painter(&picture);
    // Integer centring: a 16-pixel handset on the 25-pixel swatch lands at (25-16)/2 = 4.
    painter.drawPixmap((kDirImage - handset.width()) / 2, (kDirImage - handset.height()) / 2, handset);
    return picture;
}

// The left end of an outside-line key, where its colour shows, at the legend's size.
QPixmap LineKeyEnd(const QPixmap& key)
{
    const int side = key.height();
    // Takes a square as wide as the key is tall from its left edge, then scales it to 20×20.
    // Taking the square first keeps the result from being squeezed.
    return key.copy(0, 0, side, side).scaled(kLinesImage, kLinesImage, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The group's header picture: our own band in the pane-border colour with the group's title.
QPixmap HeaderPicture(const QString& title)
{
    QPixmap picture(kHeaderSize);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // A horizontal gradient over the 98-pixel width, from the pane border colour at the left to
    // white at the right.
    QLinearGradient band(0, 0, kHeaderSize.width(), 0);
    band.setColorAt(0, look::PaneBorder());
    band.setColorAt(1, Qt::white);
    painter.fillRect(picture.rect(), band);
    painter.setPen(Qt::white);
    painter.setFont(look::Font(look::kTextPixelHeight, look::kStyleBold));
    // The title is inset 4 pixels from the left and centred vertically in the 17-pixel band.
    painter.drawText(picture.rect().adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
    return picture;
}

QLabel* MakeImage(QWidget* parent, const QPixmap& picture, int side)
{
    auto* image = new QLabel(parent);
    // A fixed size keeps the rows of one group aligned whatever size the picture has.
    image->setFixedSize(side, side);
    image->setPixmap(picture);
    return image;
}

}  // namespace

TLegendForm::TLegendForm(QWidget* owner, const DialogTimerFactory& timers) : QDialog(owner)
{
    ApplyDialogLook(*this, 181, 557);
    // Placeholder title; the real caption is set in setDisplayTexts at each showing.
    setWindowTitle(QStringLiteral("#Legend"));

    const TCallStateImgVault callStates;
    const THandsetImgVault handsets;
    const TLineStateImgVault lineStates;
    using CallImg = TCallStateImgVault::ImageID;
    using LineImg = TLineStateImgVault::ImageID;

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    root->setSpacing(8);

    // One group: its header picture, then one row per state.
    auto addGroup = [&](const char* headerKey, int side,
                        std::initializer_list<std::pair<const char*, QPixmap>> states) -> std::vector<QLabel*> {
        // Returns the picture labels in the order given, so a caller can pick a row's picture by
        // its index.
        auto* group = MakeDialogGroup(this);
        auto* column = new QVBoxLayout(group);
        column->setSpacing(4);
        auto* header = new QLabel(group);
        header->setFixedSize(kHeaderSize);
        // Only the label and key are kept; the header picture is drawn later, because its title
        // depends on the language text.
        headers_.emplace_back(header, headerKey);
        column->addWidget(header);
        std::vector<QLabel*> images;
        for (const auto& [key, picture] : states) {
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            QLabel* image = MakeImage(group, picture, side);
            auto* label = new QLabel(group);
            label->setObjectName(QString::fromLatin1(key));
            row->addWidget(image);
            // Stretch 1 lets the text take the row's spare width while the picture keeps its fixed
            // side.
            row->addWidget(label, 1);
            column->addLayout(row);
            rows_.push_back({label, key});
            images.push_back(image);
        }
        root->addWidget(group);
        return images;
    };

    const std::vector<QLabel*> myCalls = addGroup("LEGEND_MYCALLS_Header", kMyCallsImage,
                                                  {{"LEGEND_MYCALLS_RINGING", callStates.GetImage(CallImg::Ringing)},
                                                   {"LEGEND_MYCALLS_ACTIVE", callStates.GetImage(CallImg::Handset)},
                                                   {"LEGEND_MYCALLS_HOLD", callStates.GetImage(CallImg::Handset)},
                                                   {"LEGEND_MYCALLS_PARKED", callStates.GetImage(CallImg::Parked)},
                                                   {"LEGEND_MYCALLS_ENDED", callStates.GetImage(CallImg::Ended)}});
    // Index 2 is the third entry above, LEGEND_MYCALLS_HOLD; reordering that list would make a
    // different row blink.
    imgMyCallsHold_ = myCalls[2];
    imgMyCallsHold_->setObjectName(QStringLiteral("imgMyCallsHold"));
    // Blinking must not move the row's label.
    QSizePolicy holdPolicy = imgMyCallsHold_->sizePolicy();
    holdPolicy.setRetainSizeWhenHidden(true);
    imgMyCallsHold_->setSizePolicy(holdPolicy);

    addGroup("LEGEND_DIR_Header", kDirImage,
             {{"LEGEND_DIR_IDLE", Swatch(kDirImage, look::ListRow())},
              {"LEGEND_DIR_RINGING", Swatch(kDirImage, look::ExtensionRinging())},
              {"LEGEND_DIR_INUSE", Swatch(kDirImage, look::ExtensionInUse())},
              {"LEGEND_DIR_DND", Swatch(kDirImage, look::ExtensionDoNotDisturb())},
              {"LEGEND_DIR_HANDSET", HandsetSwatch(handsets.GetImage(THandsetImgVault::ImageID::Handset))},
              {"LEGEND_DIR_HOTDESKHANDSET", HandsetSwatch(handsets.GetImage(THandsetImgVault::ImageID::HotDesk))}});
    addGroup("LEGEND_LINES_Header", kLinesImage,
             {{"LEGEND_LINES_IDLE", LineKeyEnd(lineStates.GetImage(LineImg::Idle))},
              {"LEGEND_LINES_RINGING", LineKeyEnd(lineStates.GetImage(LineImg::Ringing))},
              {"LEGEND_LINES_INUSE", LineKeyEnd(lineStates.GetImage(LineImg::InUse))}});

    btnOK_ = MakeDialogButton(this);
    btnOK_->setDefault(true);
    connect(btnOK_, &QPushButton::clicked, this, &TLegendForm::btnOKClick);
    // The stretch pushes OK to the bottom when the form is taller than its groups.
    root->addStretch();
    root->addWidget(btnOK_, 0, Qt::AlignHCenter);

    // The timer is made here but started only in showEvent.
    timerBlink_ = timers(this, [this] { timerBlinkTimer(); });
}

// Defined here, where Row is a complete type, so rows_ can be destroyed.
TLegendForm::~TLegendForm() = default;

QLabel* TLegendForm::RowLabel(const char* key) const
{
    // Linear search by string content, not pointer; the first row with the key wins.
    for (const Row& row : rows_) {
        if (std::strcmp(row.key, key) == 0)
            return row.label;
    }
    return nullptr;
}

void TLegendForm::showEvent(QShowEvent* event)
{
    // Texts are refreshed before the base show handling, so a changed language shows at once.
    FormShow();
    // A form restored from the task bar is shown again without having been hidden by us.
    if (!timerBlink_->IsActive())
        timerBlink_->Start(kBlinkMs);
    QDialog::showEvent(event);
}

void TLegendForm::hideEvent(QHideEvent* event)
{
    // Nobody sees a hidden form blink: no wake-ups for it, and it shows the picture whole again.
    timerBlink_->Stop();
    // Stopping may leave the picture hidden mid-blink; making it visible again means each showing
    // starts with the whole picture.
    imgMyCallsHold_->setVisible(true);
    QDialog::hideEvent(event);
}

void TLegendForm::FormShow() { setDisplayTexts(); }

void TLegendForm::setDisplayTexts()
{
    setWindowTitle(dialogText("LEGEND_Caption"));
    btnOK_->setText(dialogText("LEGEND_OK"));
    for (const Row& row : rows_)
        row.label->setText(dialogText(row.key));
    for (const auto& [header, key] : headers_)
        header->setPixmap(HeaderPicture(dialogText(key)));
}

// isVisibleTo(this) reads the picture's own hidden state relative to the form, so the toggle does
// not depend on whether the form's parents are shown.
void TLegendForm::timerBlinkTimer() { imgMyCallsHold_->setVisible(!imgMyCallsHold_->isVisibleTo(this)); }

// Hiding keeps the form and its drawn pictures for the next Legend click.
void TLegendForm::btnOKClick() { hide(); }
