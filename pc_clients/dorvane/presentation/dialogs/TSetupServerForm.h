#pragma once
// The server setup: the server's IPv4 address in four quads, remote mode and the Plug-N-Play
// key (entered like a password, with a toggle that shows it). Opened by the login dialog, which
// reads the three values back after OK; the server search fills the quads.
//
// Threads: GUI thread only.
#include <QDialog>
#include <QPointer>
#include <array>
#include <string>
#include <vector>

#include "pc_clients/dorvane/blf/BLFServerDetector.h"
#include "pc_clients/dorvane/presentation/dialogs/TSvrSearchForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TSetupServerForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 387;
    static constexpr int kClientHeight = 212;

    TSetupServerForm(QWidget* owner, bool noReuse, const std::string& serverAddress, bool remote,
                     const std::string& pnpKey);

    // Read by the owner after OK.
    const std::string& GetServerAddress() const { return serverAddress_; }
    bool IsRemote() const;
    // The key field's text, also when Remote is unchecked.
    std::string GetPlugNPlayKey() const;

    // The port the server search listens on (tests choose their own).
    void SetSearchPort(int port) { searchPort_ = port; }
    // The running search dialog, if any.
    TSvrSearchForm* SearchForm() const { return search_; }

    // The address rule of the quads joined: four decimal quads, no leading zeros, not all ones.
    static bool isValidAddress(const std::string& text);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormActivate();
    void btnOkClick();
    void btnSearchClick();
    void searchFinished(int result);
    void updateKeyState();
    bool validateAndStore();
    std::string joinQuads() const;
    void setQuads(const std::vector<std::string>& pieces);
    void showError(const char* key, QWidget* focus);

    std::string serverAddress_;
    const bool initialRemote_;
    const std::string initialKey_;
    const bool noReuse_;
    int searchPort_ = BLFServerDetector::kSearchPort;
    bool activated_ = false;

    std::array<QLineEdit*, 4> quads_;
    QPushButton* btnSearch_;
    QCheckBox* ckRemote_;
    QLabel* lbPlugNPlay_;
    QLineEdit* edPlugNPlay_;
    QCheckBox* ckShowKey_;
    QLabel* lbError_;
    QPushButton* btnOk_;
    QPushButton* btnCancel_;
    QPointer<TSvrSearchForm> search_;
};
