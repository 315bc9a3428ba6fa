#pragma once
#include <string>

// The appearance name of the user's own phone: the first field of the phone description in the
// station configuration (empty before the phone's welcome). Any thread.
std::string OwnAppearanceName();
