#pragma once
#include "pc_clients/dorvane/phonectl/PhoneControlIF.h"

// Handle that keeps the one phone-control object alive: the first handle creates it, the last
// release deletes it (and with it the phone link's threads). Made and dropped on any thread that
// does not run the link's reports.
class PhoneControl {
public:
    PhoneControl();
    ~PhoneControl();
    PhoneControl(const PhoneControl&) = delete;
    PhoneControl& operator=(const PhoneControl&) = delete;

    PhoneControlIF* operator->() const { return impl_; }

private:
    PhoneControlIF* impl_;
};
