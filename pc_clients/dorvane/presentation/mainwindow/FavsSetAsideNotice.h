#pragma once
#include <string>

class QWidget;

// Tells the user, once, in a message over the window, that favorites.xml could not be read and
// where the damaged file was kept, so that the favourites are not silently empty. The message does
// not block: it is opened, and deletes itself when closed. GUI thread.
void ShowFavsSetAsideNotice(QWidget& window, const std::string& copyPath);
