#include "pc_clients/dorvane/presentation/mainwindow/FavsSetAsideNotice.h"

#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/dorvane/presentation/mainwindow/WindowNotice.h"

void ShowFavsSetAsideNotice(QWidget& window, const std::string& copyPath)
{
    DisplayText texts;
    // The path is the user's own file name: shown as plain text, on a line of its own.
    QMessageBox* box = MakeWindowNotice(&window, QMessageBox::Warning, texts.GetText("FAVS_SetAsideCaption"),
                                        texts.GetText("FAVS_SetAsideMsg") + "\n" + copyPath, "FavsSetAsideBox");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
