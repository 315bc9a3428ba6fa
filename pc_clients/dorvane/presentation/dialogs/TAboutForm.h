#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// The program's version and the maker's contact texts. GUI thread.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* owner);

    // Empty without a file version; else the prefix and the version, and " - " and the comments
    // when there are any.
    static QString VersionLine(const QString& prefix, const std::string& fileVersion, const std::string& comments);

    QLabel* VersionLabel() const { return lbVersion_; }
    QLabel* RightsLabel() const { return lbRights_; }
    QLabel* PhoneNumberLabel() const { return lbPhoneNumber_; }
    QLabel* UrlLabel() const { return lbURL_; }
    QPushButton* OkButton() const { return btnOk_; }

    // OK is the cancel button too: Esc and the close box end with OK.
    void reject() override { accept(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void setDisplayTexts();

    QLabel* lbVersion_;
    QLabel* lbRights_;
    QLabel* lbPhoneNumber_;
    QLabel* lbURL_;
    QPushButton* btnOk_;
};
