#pragma once
#include <QDialog>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/favorites/FavsMgr.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

// The favourites selection: a check list of everything the phone system offers as a favourite
// (extensions and handsets, speed dials, auto attendants, call queues, call monitors) and a grid
// of other phone numbers, each with a name. OK checks that every grid row has both, hands both
// choices to the favourites manager, which updates favorites.xml and its elements, and closes;
// the opener reads whether anything changed.
//
// When favorites.xml cannot be written, the dialog stays open with the user's choices on screen
// and says so; OK tries again, Cancel leaves. GUI thread.
class TFavsSelForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 583;
    static constexpr int kClientHeight = 669;
    static constexpr int kNameColumn = 0;
    static constexpr int kNumberColumn = 1;

    explicit TFavsSelForm(QWidget* owner);

    // True once OK applied a change (the favourites pane is then rebuilt).
    bool GetChanged() const { return changed_; }

    void btnAddNumClick();
    void btnDeleteNumClick();
    void btnOKClick();

    QListWidget* SysExtsList() const { return chklstboxSysExts_; }
    QTableWidget* OtherNumsGrid() const { return strgridOtherPhoneNums_; }
    QLabel* ErrorLabel() const { return lbErrorMsg_; }
    QPushButton* OkButton() const { return btnOK_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void setDisplayTexts();
    // The grid's rows as external numbers; false (with the error shown) when a row lacks a cell.
    bool collectNumbers(std::vector<FavID>& numbers);
    QString cellText(int row, int column) const;
    void setCellText(int row, int column, const QString& text);
    void showError(const char* key);

    FavsMgr& manager_;
    bool changed_ = false;
    bool shown_ = false;
    // The manager's rows as last read; line i of the check list is row i.
    std::vector<FavSelection> selections_;

    QLabel* lbSysExts_;
    QListWidget* chklstboxSysExts_;
    QLabel* lbOtherPhoneNums_;
    QTableWidget* strgridOtherPhoneNums_;
    QPushButton* btnAddNum_;
    QPushButton* btnDeleteNum_;
    QLabel* lbErrorMsg_;
    QPushButton* btnOK_;
    QPushButton* btnCancel_;
};
