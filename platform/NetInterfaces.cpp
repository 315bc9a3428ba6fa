/*
 * Lists the IPv4 addresses of the system's interfaces by walking the linked list that getifaddrs
 * returns. The name, address and netmask of each AF_INET entry are copied into the caller's
 * vector. The list is freed through a unique_ptr with a custom deleter, whatever path the walk
 * takes.
 */
#include "platform/NetInterfaces.h"

#include <ifaddrs.h>
#include <netinet/in.h>

#include <memory>

namespace platform {

namespace {

struct IfAddrsFree {
    void operator()(ifaddrs* list) const { freeifaddrs(list); }
};

// Valid only for AF_INET addresses; the caller checks the family first.
std::uint32_t ipv4Of(const sockaddr* address) { return reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr; }

}  // namespace

bool ListIPv4Interfaces(std::vector<InterfaceAddress>& out)
{
    // Cleared first so that a failed call leaves out empty.
    out.clear();
    ifaddrs* raw = nullptr;
    if (getifaddrs(&raw) != 0) {
        return false;
    }
    const std::unique_ptr<ifaddrs, IfAddrsFree> list(raw);
    for (const ifaddrs* entry = list.get(); entry != nullptr; entry = entry->ifa_next) {
        // Entries without an address or of another family are skipped; an interface with two IPv4
        // addresses gives two items.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) {
            continue;
        }
        InterfaceAddress item;
        item.name = entry->ifa_name != nullptr ? entry->ifa_name : "";
        item.address = ipv4Of(entry->ifa_addr);
        // A missing netmask reads as 0.
        item.netmask = entry->ifa_netmask != nullptr ? ipv4Of(entry->ifa_netmask) : 0;
        out.push_back(std::move(item));
    }
    return true;
}

}  // namespace platform
