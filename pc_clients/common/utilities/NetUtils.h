#pragma once
// IPv4 helpers the busy-lamp field uses to find its own address, netmask and broadcast address,
// and the texts of socket errors. Addresses and netmasks are in network byte order.
// Reentrant; any thread.
#include <cstdint>
#include <string>

// The local address the system would use to reach the remote one (a UDP socket is connected to
// it, nothing is sent). False when the socket, the connect or the address query fails.
bool getLocalAddrFor(std::uint32_t remoteAddress, std::uint32_t& localAddress);
// The netmask of the interface holding the local address (the last match wins). False when the
// interfaces cannot be listed or none holds the address; out is then unchanged.
bool getInterfaceNetmask(std::uint32_t localAddress, std::uint32_t& netmask);
// getLocalAddrFor, then getInterfaceNetmask of its result.
bool GetSrcIPAddrAndNetmask(std::uint32_t remoteAddress, std::uint32_t& localAddress, std::uint32_t& netmask);

std::uint32_t broadcastAddress(std::uint32_t address, std::uint32_t netmask);
bool sameSubnet(std::uint32_t a, std::uint32_t b, std::uint32_t netmask);

// The text of the calling thread's last socket error (errno).
std::string wsaErrorText();
// The text of one socket error, given as the errno value.
std::string socketErrorText(int error);
