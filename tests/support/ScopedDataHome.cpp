/*
 * Sets AppDataDir up afresh in a temporary XDG_DATA_HOME and tears it down on destruction.
 */
#include "tests/support/ScopedDataHome.h"

#include <stdexcept>

#include "pc_clients/common/utilities/AppDataDir.h"

// root_ is declared before dataHome_, so the folder exists before the variable names it.
ScopedDataHome::ScopedDataHome() : dataHome_("XDG_DATA_HOME", root_.Path())
{
    AppDataDir::Fini();
    if (!AppDataDir::Init("Velmora", "Dorvane"))
        throw std::runtime_error("AppDataDir::Init failed");
    AppDataDir::Get().GetPath(dataDir_);
}

ScopedDataHome::~ScopedDataHome() { AppDataDir::Fini(); }
