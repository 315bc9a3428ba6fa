/*
 * Serves a ServerConfigSource from an in-memory map of name to text, so tests can drive a
 * configuration load with exact values. Every getter first appends the name to asked, then reads
 * through Value, where an unset name gives the empty text: integers then read as 0, flags as
 * false, and addresses fail to parse. Load ignores its arguments and returns loads. MinimalConfig
 * gives a base that loads with status 0, and tests add their own values on top of it.
 */
#pragma once
#include <arpa/inet.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "pc_clients/dorvane/server/ServerConfigSource.h"

// A configuration as a table of texts, read the way the download's manager reads its values:
// an unset name reads as the empty text, 0 or false. Records every name asked for.
class MapConfigSource : public ServerConfigSource {
public:
    std::map<std::string, std::string> values;
    std::set<std::string> withoutText;  // names for which no text at all can be had
    bool loads = true;
    // Holds names in call order, including repeats; WasAsked searches it.
    std::vector<std::string> asked;

    bool Load(const std::string&, bool, const std::string&, const std::string&, const std::string&) override
    {
        return loads;
    }
    bool GetString(const char* name, std::string& out) override
    {
        asked.push_back(name);
        // A name listed in withoutText makes GetString fail and leave out as it was. An unset name
        // instead gives true and an empty text.
        if (withoutText.count(name) != 0)
            return false;
        out = Value(name);
        return true;
    }
    std::int32_t GetLong(const char* name) override
    {
        asked.push_back(name);
        return static_cast<std::int32_t>(std::strtol(Value(name).c_str(), nullptr, 10));
    }
    std::uint32_t GetULong(const char* name) override
    {
        asked.push_back(name);
        // Uses base 0, so "0x10" reads as 16 and "010" as 8, while GetLong reads only decimal.
        return static_cast<std::uint32_t>(std::strtoul(Value(name).c_str(), nullptr, 0));
    }
    bool GetBool(const char* name) override
    {
        asked.push_back(name);
        const std::string value = Value(name);
        const std::size_t first = value.find_first_not_of(' ');
        if (first == std::string::npos)
            return false;
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(value[first])));
        // Only the first non-blank character counts, in either case: "yes" and "True" give true,
        // while "no" and "" give false.
        return c == '1' || c == 'T' || c == 'Y';
    }
    bool GetIpAddr(const char* name, std::uint32_t& address) override
    {
        asked.push_back(name);
        const std::string value = Value(name);
        in_addr parsed{};
        if (inet_pton(AF_INET, value.substr(0, value.find(':')).c_str(), &parsed) != 1)
            return false;
        address = parsed.s_addr;
        return true;
    }

    bool WasAsked(const std::string& name) const
    {
        for (const std::string& a : asked)
            if (a == name)
                return true;
        return false;
    }

private:
    std::string Value(const std::string& name) const
    {
        const auto found = values.find(name);
        return found == values.end() ? std::string() : found->second;
    }
};

// A configuration that loads with status 0 and holds no lists.
inline MapConfigSource MinimalConfig()
{
    MapConfigSource source;
    source.values = {
        {"ConfigResultStatus", "0"},
        {"ConfigFileVersion", "3"},
        {"AdminKeySecret", "0x0102030405060708"},
        {"BusyLampFieldBinding", "127.0.7.1"},
        {"BusyLampFieldPort", "5050"},
        {"BusyLampFieldSecret", "1122334455667788"},
        {"BusyLampFieldSecure", "1"},
        {"CurrentServerUTCTime", "1700000000"},
        {"MaxCallsInQueue", "10"},
    };
    return source;
}
