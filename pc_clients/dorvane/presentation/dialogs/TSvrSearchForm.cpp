/*
 * Listens on a port for a server announcement and offers the first valid one to the user. On first
 * show the search starts. A detector is created with callbacks that know this dialog's message
 * window, whose detection messages Dispatch routes to ServerDetected, and a timeout runs
 * alongside. ServerDetected fetches the parameters, stops the search and shows either an error or
 * the found address with a count-down on OK. OK accepts with found_ kept for GetFoundServer, while
 * both cancel buttons and Esc go through reject, which clears found_. stopSearch is the shared
 * reset: it stops both timers, hides the buttons, clears the texts and destroys the detector.
 */
#include "pc_clients/dorvane/presentation/dialogs/TSvrSearchForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/common/utilities/StringUtils.h"
#include "pc_clients/dorvane/blf/BLFServerDetectorCBMgr.h"
#include "pc_clients/dorvane/blf/BLFWindowMessages.h"
#include "pc_clients/dorvane/presentation/dialogs/LoginAddressText.h"
#include "pc_clients/dorvane/presentation/dialogs/LoginDialogsLook.h"

namespace {

constexpr const char* kLogSource = "Login";

QPushButton* makeButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

}  // namespace

// callbacks_ is built from messages_.Handle() here, so messages_ must be constructed first.
// btnCancel_ is shown while searching or after a failure, and btnCancelWithOk_ next to OK after a
// find; both reject.
TSvrSearchForm::TSvrSearchForm(QWidget* owner, bool noReuse, int port, DialogTimerFactory timers)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      port_(port),
      noReuse_(noReuse),
      lbSearching_(makeDialogLabel(this)),
      lbSuccessOrFailure_(makeDialogLabel(this)),
      lbWarning_(makeDialogLabel(this, true)),
      btnOk_(makeButton(this, "btnOk")),
      btnCancel_(makeButton(this, "btnCancel")),
      btnCancelWithOk_(makeButton(this, "btnCancelWithOk")),
      timerSearching_(timers(this, [this] { timerSearchingTimer(); })),
      timerOk_(timers(this, [this] { timerOkTimer(); })),
      callbacks_(std::make_unique<BLFServerDetectorCBMgr>(messages_.Handle()))
{
    setObjectName(QStringLiteral("TSvrSearchForm"));
    applyDialogLook(*this);
    lbSearching_->setObjectName(QStringLiteral("lbSearching"));
    lbSuccessOrFailure_->setObjectName(QStringLiteral("lbSuccessOrFailure"));
    lbSuccessOrFailure_->setAlignment(Qt::AlignCenter);
    lbWarning_->setObjectName(QStringLiteral("lbWarning"));
    lbWarning_->setWordWrap(false);
    btnOk_->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk_);
    buttons->addWidget(btnCancel_);
    buttons->addWidget(btnCancelWithOk_);
    buttons->addStretch();
    auto* content = new QVBoxLayout;
    content->setContentsMargins(10, 6, 10, 8);
    content->addWidget(lbSearching_);
    content->addWidget(lbSuccessOrFailure_);
    content->addWidget(lbWarning_);
    content->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeDialogBanner(this));
    layout->addLayout(content);
    setMinimumSize(328, 104);

    connect(btnOk_, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel_, &QPushButton::clicked, this, &TSvrSearchForm::reject);
    connect(btnCancelWithOk_, &QPushButton::clicked, this, &TSvrSearchForm::reject);
}

// Order matters. The message window goes first, so no detection is dispatched during teardown.
// active_ then makes ServerDetected ignore any that remain. stopSearch destroys the detector,
// which was given callbacks_.get(), before the callbacks are released.
TSvrSearchForm::~TSvrSearchForm()
{
    messages_.Unregister();
    active_ = false;
    stopSearch();
    callbacks_.reset();
}

platform::WindowHandle TSvrSearchForm::Handle() const { return messages_.Handle(); }

// 0 before the search, after it stops, or when listening failed.
std::uint16_t TSvrSearchForm::SearchPort() const { return detector_ ? detector_->GetPort() : 0; }

// pieces is always emptied first and stays empty when nothing was found.
std::string TSvrSearchForm::GetFoundServer(std::vector<std::string>& pieces) const
{
    pieces.clear();
    if (!found_.empty())
        tokenize(found_, ".", pieces);
    return found_;
}

void TSvrSearchForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The search starts once; the dialog opens no child that could make it active again.
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
}

void TSvrSearchForm::FormActivate()
{
    active_ = true;
    stopSearch();
    setWindowTitle(dialogText("SVRSRCH_Caption"));
    btnOk_->setText(dialogText("SVRSRCH_Ok_Str"));
    btnCancel_->setText(dialogText("SVRSRCH_Cancel_Str"));
    btnCancelWithOk_->setText(dialogText("SVRSRCH_Cancel_Str"));
    startSearch();
}

// lParam carries the detection id; other messages are ignored.
platform::LRESULT TSvrSearchForm::Dispatch(std::uint32_t msg, platform::WPARAM, platform::LPARAM lParam)
{
    if (msg == blf::kMsgServerDetected)
        ServerDetected(static_cast<std::uint32_t>(lParam));
    return 0;
}

void TSvrSearchForm::stopTimers()
{
    timerSearching_->Stop();
    timerOk_->Stop();
}

void TSvrSearchForm::hideButtons()
{
    btnOk_->hide();
    btnCancel_->hide();
    btnCancelWithOk_->hide();
}

void TSvrSearchForm::clearTexts()
{
    lbSearching_->clear();
    lbSuccessOrFailure_->clear();
    lbWarning_->clear();
    lbWarning_->hide();
}

void TSvrSearchForm::stopSearch()
{
    stopTimers();
    hideButtons();
    clearTexts();
    detector_.reset();
}

void TSvrSearchForm::offerCancel()
{
    btnCancel_->show();
    btnCancel_->setFocus();
}

void TSvrSearchForm::startSearch()
{
    stopSearch();
    found_.clear();
    lbSearching_->setText(dialogText("SVRSRCH_Searching_Str"));
    lbSuccessOrFailure_->setText(dialogText("SVRSRCH_TimeWarn_Str"));
    lbSuccessOrFailure_->show();
    offerCancel();
    timerSearching_->Start(kSearchTimeoutMs);
    // With port_ at -1 no detector is made, but the timeout still runs and ends in the no-server
    // text.
    if (port_ == -1)
        return;
    try {
        detector_ = std::make_unique<BLFServerDetector>(callbacks_.get(), static_cast<std::uint16_t>(port_), noReuse_);
    } catch (const AppError& error) {
        // Another program may hold the port without sharing it; the user can only leave.
        AppLogger log;
        log.Error(kLogSource, "TSvrSearchForm::startSearch() cannot listen on port %d -- %s\n", port_,
                  error.GetMessage().c_str());
        // showError stops the timeout, so the failure text is not replaced by the no-server text.
        showError("SVRSRCH_ListenFail_Str");
    }
}

void TSvrSearchForm::ServerDetected(std::uint32_t id)
{
    if (!active_)
        return;
    const std::unique_ptr<DetectedBLFServerParams> params = callbacks_->GetDetectedServer(id);
    // An id without parameters is skipped and the search keeps running.
    if (!params)
        return;
    stopSearch();
    const std::string text = addressText(params->serverAddress);
    AppLogger log;
    // The check is made on the formatted text, and an invalid address leaves nothing to accept.
    if (!isValidServerAddress(text)) {
        found_.clear();
        log.Error(kLogSource, "Server Search has detected a server with INVALID IP: %s\n", text.c_str());
        showError("SVRSRCH_Error_Str");
        return;
    }
    found_ = text;
    log.Debug(kLogSource, "Server Search has detected server: %s\n", text.c_str());
    showFound(addressText(params->sourceAddress));
}

void TSvrSearchForm::showError(const char* key)
{
    stopTimers();
    clearTexts();
    lbSuccessOrFailure_->setText(dialogText(key));
    offerCancel();
}

void TSvrSearchForm::showFound(const std::string& source)
{
    clearTexts();
    lbSuccessOrFailure_->setText(dialogText("SVRSRCH_FoundServer_Str") + QString::fromStdString(found_));
    lbSearching_->setText(dialogText("SVRSRCH_SentFrom_Str") + QString::fromStdString(source));
    // lbWarning_ does not wrap, so adjustSize widens the dialog to fit it.
    if (source != found_) {
        // Anyone on the network can send such a packet: say so before the user takes it.
        lbWarning_->setText(dialogText("SVRSRCH_SourceDiffers_Str"));
        lbWarning_->show();
        adjustSize();
    }
    // With a count of 3, OK reads [3], then [2], then [1], then plain OK.
    secondsLeft_ = kCountdownSeconds;
    showCountdown();
    btnCancelWithOk_->show();
    btnOk_->show();
    btnOk_->setFocus();
    timerOk_->Start(kCountdownTickMs);
}

void TSvrSearchForm::showCountdown()
{
    btnOk_->setText(QStringLiteral("  ") + dialogText("SVRSRCH_Ok_Str") + QStringLiteral(" [") +
                    QString::number(secondsLeft_) + QStringLiteral("]  "));
}

void TSvrSearchForm::timerOkTimer()
{
    // max keeps the count from going below zero.
    secondsLeft_ = std::max(0, secondsLeft_ - 1);
    if (secondsLeft_ > 0) {
        showCountdown();
        return;
    }
    // The count-down only prompts: the found server is taken when the user confirms it.
    timerOk_->Stop();
    btnOk_->setText(QStringLiteral("  ") + dialogText("SVRSRCH_Ok_Str") + QStringLiteral("  "));
    btnOk_->setFocus();
}

void TSvrSearchForm::timerSearchingTimer()
{
    // Destroys the detector, so only Cancel is left.
    stopSearch();
    found_.clear();
    lbSuccessOrFailure_->setText(dialogText("SVRSRCH_NoServer_Str"));
    offerCancel();
}

void TSvrSearchForm::btnOkClick()
{
    // stopSearch does not touch found_, so the accepted dialog still reports the address.
    stopSearch();
    accept();
}

void TSvrSearchForm::reject()
{
    stopSearch();
    // After any cancel or Esc, GetFoundServer returns empty.
    found_.clear();
    QDialog::reject();
}
