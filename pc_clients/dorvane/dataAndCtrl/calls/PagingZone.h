#pragma once
#include <string>

// One paging zone of the server configuration, for the main window's Page menu: paging it dials
// its dial string on the own phone's appearance with a new own call id. Not a command parameter.
//
// GUI thread (Dial blocks it up to the phone's command wait).
class PagingZone {
public:
    PagingZone(std::string name, std::string dialString);

    // False, with one log line, when the phone control refuses the request.
    bool Dial();

    const std::string& GetName() const { return name_; }
    const std::string& GetDialString() const { return dialString_; }

    // By dial string, byte by byte: "12" comes before "2".
    static bool LessByDialString(const PagingZone& a, const PagingZone& b) { return a.dialString_ < b.dialString_; }

private:
    std::string name_;
    std::string dialString_;
};
