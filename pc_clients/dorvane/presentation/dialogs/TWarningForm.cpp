/*
 * Lays out the shared warning dialog and leaves the texts to each subclass. A banner sits on top,
 * the icon and message share a row below it, and the OK button is centred beneath. On every show,
 * FormShow fills the texts through the subclass's setDisplayTexts and loads the icon before the
 * base handler runs, so the dialog appears complete.
 */
#include "pc_clients/dorvane/presentation/dialogs/TWarningForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "pc_clients/dorvane/presentation/dialogs/DialogParts.h"

namespace {
constexpr int kIconSize = 40;
}

TWarningForm::TWarningForm(QWidget* owner, const Design& design) : QDialog(owner)
{
    ApplyDialogLook(*this, design.clientWidth, design.clientHeight);
    // A placeholder until the first show sets the real caption.
    setWindowTitle(QString::fromLatin1(design.captionPlaceholder));

    imgWarnIcon_ = new QLabel(this);
    imgWarnIcon_->setObjectName(QStringLiteral("imgWarnIcon"));
    imgWarnIcon_->setFixedSize(kIconSize, kIconSize);
    lbWarning_ = new QLabel(this);
    lbWarning_->setObjectName(QStringLiteral("lbWarning"));
    // The message carries call texts and paths from outside: never markup.
    lbWarning_->setTextFormat(Qt::PlainText);
    lbWarning_->setWordWrap(true);
    // Left alignment is fixed; the design adds the vertical placement, such as AlignTop for the
    // time warning.
    lbWarning_->setAlignment(Qt::AlignLeft | design.labelAlignment);

    btnOk_ = MakeDialogButton(this, 56, 22);
    btnOk_->setDefault(true);
    connect(btnOk_, &QPushButton::clicked, this, &QDialog::accept);

    auto* mainGroup = new QHBoxLayout;
    mainGroup->setContentsMargins(10, 10, 10, 0);
    mainGroup->setSpacing(design.labelOffset);
    mainGroup->addWidget(imgWarnIcon_, 0, Qt::AlignVCenter);
    // Stretch 1 gives the message all the width beside the fixed 40-pixel icon.
    mainGroup->addWidget(lbWarning_, 1);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(1, 1, 1, 10);
    root->setSpacing(0);
    root->addWidget(MakeWarningBanner(this));
    // Stretch 1 hands any extra height to the icon and message row.
    root->addLayout(mainGroup, 1);
    root->addSpacing(10);
    root->addWidget(btnOk_, 0, Qt::AlignHCenter);
}

void TWarningForm::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TWarningForm::FormShow()
{
    setDisplayTexts();
    showWarningIcon();
}

void TWarningForm::showWarningIcon()
{
    // Taken from the current style on each show and scaled to the icon label's fixed 40 by 40.
    imgWarnIcon_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(kIconSize, kIconSize));
}

void TWarningForm::openAndForget(TWarningForm* form)
{
    // The form deletes itself on close, so a pointer kept from OpenOnce dangles once it closes.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->open();
}
