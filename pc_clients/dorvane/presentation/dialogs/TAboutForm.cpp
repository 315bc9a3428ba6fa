/*
 * Builds the About dialog: a banner, a sunken rule and four plain-text labels over a centred OK
 * button, in a fixed 312 by 155 client area. The constructor only builds widgets and sets a
 * placeholder title. Texts are filled on each show, from the display texts and the executable's
 * file version and comments. A failure reading the version information leaves the version line
 * empty instead of stopping the dialog.
 */
#include "pc_clients/dorvane/presentation/dialogs/TAboutForm.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/AppExeFileInfo.h"
#include "pc_clients/dorvane/presentation/dialogs/DialogParts.h"

namespace {

QLabel* MakeInfoLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    // The object name lets callers and tests find each label with findChild.
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

TAboutForm::TAboutForm(QWidget* owner) : QDialog(owner)
{
    ApplyDialogLook(*this, 312, 155);
    // A placeholder; setDisplayTexts replaces it with the display text on each show.
    setWindowTitle(QStringLiteral("#About"));

    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    lbVersion_ = MakeInfoLabel(this, "lbVersion");
    // The comments may be longer than the form is wide.
    lbVersion_->setWordWrap(true);
    lbRights_ = MakeInfoLabel(this, "lbRights");
    lbPhoneNumber_ = MakeInfoLabel(this, "lbPhoneNumber");
    lbURL_ = MakeInfoLabel(this, "lbURL");
    btnOk_ = MakeDialogButton(this);
    btnOk_->setDefault(true);
    // OK accepts, and reject is overridden to accept too, so every way of closing ends as
    // accepted.
    connect(btnOk_, &QPushButton::clicked, this, &QDialog::accept);

    auto* labels = new QVBoxLayout;
    labels->setContentsMargins(10, 6, 10, 8);
    labels->setSpacing(3);
    labels->addWidget(lbVersion_);
    labels->addWidget(lbRights_);
    labels->addWidget(lbPhoneNumber_);
    labels->addWidget(lbURL_);
    labels->addStretch();
    // The stretch above the button keeps the labels at the top and OK at the bottom.
    labels->addWidget(btnOk_, 0, Qt::AlignHCenter);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(makeDialogBanner(this));
    root->addWidget(bevel);
    // Stretch factor 1 gives the label column all the height left below the banner and the rule.
    root->addLayout(labels, 1);
}

QString TAboutForm::VersionLine(const QString& prefix, const std::string& fileVersion, const std::string& comments)
{
    // With an empty version the line is empty even if there are comments; prefix "Version ",
    // version "1.2" and comments "build 7" give "Version 1.2 - build 7".
    if (fileVersion.empty())
        return {};
    QString line = prefix + QString::fromStdString(fileVersion);
    if (!comments.empty())
        line += QStringLiteral(" - ") + QString::fromStdString(comments);
    return line;
}

void TAboutForm::showEvent(QShowEvent* event)
{
    // Texts are set before the base show runs, so the first paint already has them, and they are
    // read again each time the dialog opens.
    FormShow();
    QDialog::showEvent(event);
}

void TAboutForm::FormShow() { setDisplayTexts(); }

void TAboutForm::setDisplayTexts()
{
    std::string fileVersion;
    std::string comments;
    try {
        AppExeFileInfo info;
        info.GetFileVersion(fileVersion);
        info.GetComments(comments);
    } catch (const AppError&) {
        // One value may have been read before the other threw; both are cleared, so the line is
        // either complete or empty.
        fileVersion.clear();
        comments.clear();
    }
    btnOk_->setText(dialogText("ABOUT_OK"));
    setWindowTitle(dialogText("ABOUT_Caption"));
    lbVersion_->setText(VersionLine(dialogText("ABOUT_Version"), fileVersion, comments));
    lbRights_->setText(dialogText("ABOUT_Copyright") + QLatin1Char(' ') + dialogText("ABOUT_Rights"));
    lbPhoneNumber_->setText(dialogText("ABOUT_PhoneNumber"));
    lbURL_->setText(dialogText("ABOUT_URL"));
}
