/*
 * Builds the server setup dialog and checks what it collects. The dialog has four quad fields of
 * up to three digits each, a Remote check box that enables the key field and its show toggle, and
 * an OK that joins the quads, checks the address rule and requires a key in remote mode. The
 * stored address, remote flag and key go into the fields once, on first show. An accepted search
 * overwrites the quads. validateAndStore updates serverAddress_ only with a joined address that
 * passes the rule. A key press in a quad or the key field clears the error line, and a dot typed
 * in one of the first three quads moves focus to the next.
 */
#include "pc_clients/dorvane/presentation/dialogs/TSetupServerForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "pc_clients/common/utilities/StringUtils.h"
#include "pc_clients/dorvane/presentation/dialogs/LoginAddressText.h"
#include "pc_clients/dorvane/presentation/dialogs/LoginDialogsLook.h"
#include "pc_clients/dorvane/presentation/dialogs/TSvrSearchForm.h"

namespace {

const QMargins kGroupMargins(9, 4, 9, 4);

// Fixed pixel width of each of the four quad fields.
constexpr int kQuadWidth = 29;

}  // namespace

// All widgets are parented to the dialog, so Qt deletes them with it. CustomizeWindowHint with
// only WindowTitleHint gives a title bar without the default system buttons. Texts are set later,
// in FormActivate.
TSetupServerForm::TSetupServerForm(QWidget* owner, bool noReuse, const std::string& serverAddress, bool remote,
                                   const std::string& pnpKey)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      serverAddress_(serverAddress),
      initialRemote_(remote),
      initialKey_(pnpKey),
      noReuse_(noReuse),
      btnSearch_(new QPushButton(this)),
      ckRemote_(new QCheckBox(this)),
      lbPlugNPlay_(makeDialogLabel(this)),
      edPlugNPlay_(new QLineEdit(this)),
      ckShowKey_(new QCheckBox(this)),
      lbError_(makeDialogLabel(this, true)),
      btnOk_(new QPushButton(this)),
      btnCancel_(new QPushButton(this))
{
    setObjectName(QStringLiteral("TSetupServerForm"));
    applyDialogLook(*this);

    auto* grpServerIP = new QGroupBox(this);
    grpServerIP->setObjectName(QStringLiteral("grpServerIP"));
    auto* quadRow = new QHBoxLayout(grpServerIP);
    // Narrow group margins keep the form at its client height of 212 pixels.
    quadRow->setContentsMargins(kGroupMargins);
    // One to three digits; the rest of the address rule is checked by OK.
    const QRegularExpression quadMask(QStringLiteral("\\d{0,3}"));
    // Lays out "q1 . q2 . q3 . q4": a dot label goes before every quad but the first. Each
    // validator is parented to its field. The dialog filters each field's events for the dot jump.
    for (std::size_t i = 0; i < quads_.size(); ++i) {
        auto* quad = new QLineEdit(grpServerIP);
        quad->setObjectName(QStringLiteral("edQuad%1").arg(i + 1));
        quad->setFixedWidth(kQuadWidth);
        quad->setValidator(new QRegularExpressionValidator(quadMask, quad));
        quad->installEventFilter(this);
        quads_[i] = quad;
        if (i > 0) {
            auto* dot = makeDialogLabel(grpServerIP);
            dot->setText(QStringLiteral("."));
            quadRow->addWidget(dot);
        }
        quadRow->addWidget(quad);
    }
    // The search button sits after the quads, and the stretch keeps both to the left.
    quadRow->addSpacing(12);
    btnSearch_->setObjectName(QStringLiteral("btnSearch"));
    quadRow->addWidget(btnSearch_);
    quadRow->addStretch();

    auto* grpRemote = new QGroupBox(this);
    grpRemote->setObjectName(QStringLiteral("grpRemote"));
    auto* remoteGrid = new QGridLayout(grpRemote);
    remoteGrid->setContentsMargins(kGroupMargins);
    remoteGrid->setVerticalSpacing(4);
    ckRemote_->setObjectName(QStringLiteral("ckRemote"));
    lbPlugNPlay_->setObjectName(QStringLiteral("lbPlugNPlay"));
    edPlugNPlay_->setObjectName(QStringLiteral("edPlugNPlay"));
    // The key starts hidden; ckShowKey toggles the echo mode through the last connect.
    edPlugNPlay_->setEchoMode(QLineEdit::Password);
    edPlugNPlay_->installEventFilter(this);
    ckShowKey_->setObjectName(QStringLiteral("ckShowKey"));
    remoteGrid->addWidget(ckRemote_, 0, 0, 1, 3);
    remoteGrid->addWidget(lbPlugNPlay_, 1, 0);
    remoteGrid->addWidget(edPlugNPlay_, 1, 1);
    remoteGrid->addWidget(ckShowKey_, 1, 2);

    lbError_->setObjectName(QStringLiteral("lbError"));
    btnOk_->setObjectName(QStringLiteral("btnOk"));
    // As default button, OK receives Enter pressed in any field and runs btnOkClick.
    btnOk_->setDefault(true);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    QVBoxLayout* content = makeBannerLayout(*this, QMargins(10, 6, 10, 8));
    content->addWidget(grpServerIP);
    content->addWidget(grpRemote);
    content->addWidget(lbError_);
    content->addLayout(makeOkCancelRow(btnOk_, btnCancel_));
    setMinimumSize(kClientWidth, kClientHeight);
    resize(kClientWidth, kClientHeight);

    connect(btnOk_, &QPushButton::clicked, this, [this] { btnOkClick(); });
    // Cancel skips validation, so serverAddress_ keeps the value last stored.
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSearch_, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(ckRemote_, &QCheckBox::toggled, this, [this] { updateKeyState(); });
    connect(ckShowKey_, &QCheckBox::toggled, this,
            [this](bool shown) { edPlugNPlay_->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
}

// The same rule the search form applies to detected addresses.
bool TSetupServerForm::isValidAddress(const std::string& text) { return isValidServerAddress(text); }

bool TSetupServerForm::IsRemote() const { return ckRemote_->isChecked(); }

std::string TSetupServerForm::GetPlugNPlayKey() const { return edPlugNPlay_->text().toStdString(); }

void TSetupServerForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Once: the search result is put into the quads when the search closes, and a second
    // activation must not overwrite it with the stored address.
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
}

void TSetupServerForm::FormActivate()
{
    setWindowTitle(dialogText("SVRSET_Caption"));
    findChild<QGroupBox*>(QStringLiteral("grpServerIP"))->setTitle(dialogText("SVRSET_IP_Str"));
    findChild<QGroupBox*>(QStringLiteral("grpRemote"))->setTitle(dialogText("SVRSET_Remote_Caption"));
    btnSearch_->setText(dialogText("SVRSET_Search_Str") + QStringLiteral("... "));
    ckRemote_->setText(dialogText("SVRSET_Remote_Str"));
    lbPlugNPlay_->setText(dialogText("SVRSET_PlugNPlay_Str"));
    ckShowKey_->setText(dialogText("SVRSET_ShowKey_Str"));
    btnOk_->setText(dialogText("SVRSET_Ok_Str"));
    btnCancel_->setText(dialogText("SVRSET_Cancel_Str"));
    lbError_->clear();

    // Setting the box emits toggled only when the state changes, so an unchanged false box would
    // leave the key state unset without the explicit updateKeyState below.
    ckRemote_->setChecked(initialRemote_);
    edPlugNPlay_->setText(QString::fromStdString(initialKey_));
    std::vector<std::string> pieces;
    // An invalid or empty stored address leaves pieces empty, so setQuads clears all four quads.
    if (isValidAddress(serverAddress_))
        tokenize(serverAddress_, ".", pieces);
    setQuads(pieces);
    quads_[0]->setFocus();
    updateKeyState();
}

// Quads past the last piece are emptied, and pieces past the fourth are ignored.
void TSetupServerForm::setQuads(const std::vector<std::string>& pieces)
{
    for (std::size_t i = 0; i < quads_.size(); ++i)
        quads_[i]->setText(i < pieces.size() ? QString::fromStdString(pieces[i]) : QString());
}

void TSetupServerForm::updateKeyState()
{
    const bool remote = ckRemote_->isChecked();
    lbPlugNPlay_->setEnabled(remote);
    edPlugNPlay_->setEnabled(remote);
    ckShowKey_->setEnabled(remote);
}

// The filter sees the press before the field does, so the error clears even for keys the validator
// rejects. A dot in quads 1 to 3 is consumed, never typed. A dot in quad 4, or one that comes from
// the key field, goes on to the field.
bool TSetupServerForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        lbError_->clear();
        const auto* key = static_cast<QKeyEvent*>(event);
        for (std::size_t i = 0; i + 1 < quads_.size(); ++i) {
            if (watched == quads_[i] && key->text() == QStringLiteral(".")) {
                quads_[i + 1]->setFocus();
                quads_[i + 1]->selectAll();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSetupServerForm::showError(const char* key, QWidget* focus)
{
    lbError_->setText(dialogText(key));
    focus->setFocus();
}

std::string TSetupServerForm::joinQuads() const
{
    std::string text;
    for (std::size_t i = 0; i < quads_.size(); ++i) {
        const std::string quad = quads_[i]->text().toStdString();
        text += quad;
        if (!quad.empty() && i + 1 < quads_.size())
            text += ".";
    }
    return text;
}

// Checks run in order: any empty quad, with focus on the first empty one; then the address rule,
// with focus on quad 1; then storing; then the key. A missing key in remote mode returns false but
// leaves the new address already stored.
bool TSetupServerForm::validateAndStore()
{
    lbError_->clear();
    for (QLineEdit* quad : quads_) {
        if (quad->text().isEmpty()) {
            showError("SVRSET_InvalidIP_Error", quad);
            return false;
        }
    }
    const std::string joined = joinQuads();
    if (!isValidAddress(joined)) {
        showError("SVRSET_InvalidIP_Error", quads_[0]);
        return false;
    }
    serverAddress_ = joined;
    if (ckRemote_->isChecked() && edPlugNPlay_->text().isEmpty()) {
        showError("SVRSET_NoKey_Error", edPlugNPlay_);
        return false;
    }
    return true;
}

void TSetupServerForm::btnOkClick()
{
    if (validateAndStore())
        accept();
}

// search_ is a QPointer, so it reads null once the search dialog is gone. The guard stops a second
// search while one is open. open() returns at once, and the result arrives in searchFinished.
void TSetupServerForm::btnSearchClick()
{
    if (search_)
        return;
    search_ = new TSvrSearchForm(this, noReuse_, searchPort_);
    connect(search_, &QDialog::finished, this, [this](int result) { searchFinished(result); });
    search_->open();
}

// search_ is cleared first so a new search can start. The pieces are read before deleteLater,
// which defers deletion because finished is emitted from inside the search dialog. A rejected
// search leaves the quads untouched.
void TSetupServerForm::searchFinished(int result)
{
    TSvrSearchForm* search = search_;
    search_ = nullptr;
    if (result == QDialog::Accepted) {
        std::vector<std::string> pieces;
        search->GetFoundServer(pieces);
        setQuads(pieces);
        btnOk_->setFocus();
    }
    search->deleteLater();
}
