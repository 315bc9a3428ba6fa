#pragma once
// The handset choice after a server login that returned several handsets: the handset of the
// last successful login (the saved MAC) is listed first and preselected, the others follow in
// the server's order. Every handset stays choosable, also when several carry the saved MAC.
//
// Threads: GUI thread only.
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "pc_clients/dorvane/server/CfgRecords.h"

class QLabel;
class QListWidget;
class QPushButton;

class THandsetsDialog : public QDialog {
    Q_OBJECT
public:
    // A copy of one handset record; the records themselves belong to ServerConfig.
    struct TUserHandset {
        std::uint32_t id = 0;
        std::string name;
        std::string macAddress;
        std::string ipAddress;
        std::uint32_t port = 0;
    };

    THandsetsDialog(QWidget* owner, const UserHandsetVec& handsets, const std::string& savedMac);

    // Clears the record, then fills it from the selected handset; false without a selection.
    bool GetSelectedHandset(CfgLoggedOnUserHandset& out) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void btnOkClick();

    std::vector<TUserHandset> handsets_;  // in list order
    int preselect_ = -1;

    QLabel* lbHandsets_;
    QListWidget* listHandsets_;
    QLabel* lbPrompt_;
    QPushButton* btnOk_;
    QPushButton* btnCancel_;
};
