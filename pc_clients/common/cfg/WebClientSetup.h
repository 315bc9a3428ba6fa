#pragma once
// Connects the C web client to the rest of the program: its log lines (and the configuration
// manager's) go to AppLogger, and its built-in values come from the settings, with the built-in
// constants as defaults. Then WEB_init. Safe to repeat; called by the start-up code and at each
// configuration download, on the GUI thread, while no request runs on another thread.
// Throws AppError when the settings cannot be read (the data folder is not set up).
void InitWebClient();
