#pragma once
// The server search: listens for the phone-system server's busy-lamp packets on UDP port 2088
// and offers the address the first well-formed packet names. The packet is not authenticated,
// so the dialog also shows where the packet came from, warns when that differs from the address
// it names, and never accepts a server by itself: the count-down only prompts, the user confirms
// with OK. Cancel is always offered.
//
// Threads: GUI thread only; the detector reports from its own thread through the callback
// manager, as window message 0x8061.
#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc_clients/dorvane/blf/BLFServerDetector.h"
#include "pc_clients/dorvane/presentation/gui/DialogTimer.h"
#include "pc_clients/dorvane/presentation/gui/WindowMessageBinding.h"
#include "platform/WindowMessages.h"

class BLFServerDetectorCBMgr;
class QLabel;
class QPushButton;

class TSvrSearchForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSearchTimeoutMs = 35000;
    static constexpr int kCountdownTickMs = 1000;
    static constexpr int kCountdownSeconds = 15;

    // port: the search port (tests pass 0 to let the system choose one).
    TSvrSearchForm(QWidget* owner, bool noReuse, int port = BLFServerDetector::kSearchPort,
                   DialogTimerFactory timers = QtDialogTimers());
    ~TSvrSearchForm() override;

    // Fills pieces with the found address split at "." and returns the address (empty when none).
    std::string GetFoundServer(std::vector<std::string>& pieces) const;

    platform::WindowHandle Handle() const;
    // The port the running search listens on; 0 while none runs.
    std::uint16_t SearchPort() const;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    platform::LRESULT Dispatch(std::uint32_t msg, platform::WPARAM wParam, platform::LPARAM lParam);
    void ServerDetected(std::uint32_t id);
    void FormActivate();
    void timerSearchingTimer();
    void timerOkTimer();
    void btnOkClick();

    void startSearch();
    void stopSearch();
    void stopTimers();
    void hideButtons();
    void clearTexts();
    void showCountdown();
    void showFound(const std::string& source);
    void showError(const char* key);
    void offerCancel();

    std::string found_;
    const int port_;
    const bool noReuse_;
    int secondsLeft_ = kCountdownSeconds;
    bool active_ = false;
    bool activated_ = false;

    QLabel* lbSearching_;
    QLabel* lbSuccessOrFailure_;
    QLabel* lbWarning_;
    QPushButton* btnOk_;
    QPushButton* btnCancel_;
    QPushButton* btnCancelWithOk_;
    std::unique_ptr<DialogTimer> timerSearching_;
    std::unique_ptr<DialogTimer> timerOk_;

    WindowMessageBinding messages_{
        [this](std::uint32_t msg, platform::WPARAM w, platform::LPARAM l) { return Dispatch(msg, w, l); }};
    std::unique_ptr<BLFServerDetectorCBMgr> callbacks_;
    // After the manager: it reports to it, so it must go first.
    std::unique_ptr<BLFServerDetector> detector_;
};
