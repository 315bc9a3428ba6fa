#pragma once
#include <QString>
#include <cstdint>
#include <string>

#include "pc_clients/dorvane/presentation/dialogs/TWarningForm.h"

// Tells the user that recording a call failed; for a file-system failure it names the file and
// what to check. GUI thread.
class TCallRecErrForm : public TWarningForm {
    Q_OBJECT
public:
    TCallRecErrForm(QWidget* owner, std::uint8_t result, const std::string& callText, const std::string& filePath);

    // Opens the message owned by the window and deletes it when it closes.
    static TCallRecErrForm* Open(QWidget* owner, std::uint8_t result, const std::string& callText,
                                 const std::string& filePath);

    // The message: the short form, or for a file-system failure (result 2) three paragraphs.
    QString WarningText() const;

protected:
    void setDisplayTexts() override;

private:
    std::uint8_t result_;
    std::string callText_;
    std::string filePath_;
};
