// The configuration's list values: records separated by ';', fields by ','. A record with the
// wrong number of fields is logged and skipped; the list as a whole never fails.
#include <optional>
#include <vector>

#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/common/utilities/StringUtils.h"
#include "pc_clients/dorvane/server/ServerConfig.h"

namespace {

// Tag passed with every log line this file writes.
constexpr const char* kLogSource = "SvrCfg";

}  // namespace

// How one record list reads and what its log lines say.
struct RecordListSpec {
    const char* parser;       // the parser's name in log lines
    const char* key;          // the configuration key
    const char* kind;         // "Incorrect number of <kind> fields"
    const char* recordLabel;  // "(<label>=<record>)"
    // Inclusive bounds on a record's comma-separated field count; equal for fixed records, 5 to 7
    // for the two handset lists.
    std::size_t minFields;
    std::size_t maxFields;
};

namespace {

// The parsers read only the leading fields, so the handset lists accept 5 to 7 fields but use just
// the first five.
const RecordListSpec kAutoAttendants{"parseAutoAttendants", "AutoAttendants", "auto attendant", "AA", 2, 2};
const RecordListSpec kCallMonitors{"parseCallMonitors", "CallMonitors", "CallMonitor", "CallMonitor", 3, 3};
const RecordListSpec kCallQueues{"parseCallQueues", "CallQueues", "CallQueue", "CallQueue", 4, 4};
const RecordListSpec kExtensions{"parseExtensions", "Extensions", "Extension", "Extension", 3, 3};
const RecordListSpec kHandsets{"parseHandsets", "Handsets", "handset", "nodeInfo", 5, 7};
const RecordListSpec kHDHandsets{"parseHDHandsets", "HDHandsets", "HDHandset", "nodeInfo", 2, 2};
const RecordListSpec kLoggedOnUserHandsets{
    "parseLoggedOnUserHandsets", "LoggedOnUserHandsets", "handset", "nodeInfo", 5, 7};
const RecordListSpec kOutsideLines{"parseOutsideLines", "OutsideLines", "outsideLine", "nodeInfo", 3, 3};
const RecordListSpec kPagingZones{"parsePagingZones", "PagingZones", "pagingZone", "nodeInfo", 2, 2};
const RecordListSpec kSpeedDials{"parseSpeedDials", "SpeedDials", "speedDial", "nodeInfo", 3, 3};

// Logs the whole raw value at Debug level before it is split.
void logEntry(const char* parser, const char* key, const std::string& value)
{
    AppLogger log;
    log.Debug(kLogSource, "ServerConfig_impl::%s(): %s=%s\n", parser, key, value.c_str());
}

}  // namespace

// Splits value into records at ';' and each record into fields at ','. add sees only records whose
// field count lies in the spec's range, in text order: for "10,Main;11" with the auto attendant
// spec, the first record is added and the second is logged as (AA=11) and skipped.
template <class Add>
void ServerConfig_impl::parseRecords(const RecordListSpec& spec, const std::string& value, Add add)
{
    logEntry(spec.parser, spec.key, value);
    std::vector<std::string> records;
    std::vector<std::string> fields;
    splitAtChar(value, ';', records);
    for (const std::string& record : records) {
        splitAtChar(record, ',', fields);
        if (fields.size() < spec.minFields || fields.size() > spec.maxFields) {
            AppLogger log;
            log.Error(kLogSource, "ServerConfig_impl::%s(): Incorrect number of %s fields (%s=%s)\n", spec.parser,
                      spec.kind, spec.recordLabel, record.c_str());
            continue;
        }
        // The count check lets add index fields up to minFields-1 without its own bounds test.
        add(fields);
    }
}

bool ServerConfig_impl::parseAutoAttendants(const std::string& value)
{
    parseRecords(kAutoAttendants, value, [this](const std::vector<std::string>& f) {
        // Only the first field loses its leading blanks; the second is stored as it stands.
        autoAttendants_.push_back(CfgAutoAttendant{trimLeadingBlanks(f[0]), f[1]});
    });
    return true;
}

bool ServerConfig_impl::parseCallMonitors(const std::string& value)
{
    parseRecords(kCallMonitors, value, [this](const std::vector<std::string>& f) {
        // The stored id is tagged as a call monitor node for busy-lamp handling.
        const CfgCallMonitor& monitor = callMonitors_.emplace_back(CfgCallMonitor{readDecimalU32(f[0]), f[1], f[2]});
        SetBLFNodeType(monitor.id, kBLFCallMonitor);
    });
    return true;
}

bool ServerConfig_impl::parseCallQueues(const std::string& value)
{
    parseRecords(kCallQueues, value, [this](const std::vector<std::string>& f) {
        const CfgCallQueue& queue = callQueues_.emplace_back(CfgCallQueue{readDecimalU32(f[0]), f[1], f[2], f[3]});
        SetBLFNodeType(queue.id, kBLFCallQueue);
    });
    return true;
}

bool ServerConfig_impl::parseExtensions(const std::string& value)
{
    parseRecords(kExtensions, value, [this](const std::vector<std::string>& f) {
        // The record's third field comes before its second in CfgExtension's initializer.
        extensions_.push_back(CfgExtension{trimLeadingBlanks(f[0]), f[2], f[1]});
    });
    return true;
}

bool ServerConfig_impl::parseHandsets(const std::string& value)
{
    parseRecords(kHandsets, value, [this](const std::vector<std::string>& f) {
        // Fields past the fifth, when a record has six or seven, are not read.
        const CfgHandset& handset =
            handsets_.emplace_back(CfgHandset{readDecimalU32(f[0]), f[1], f[2], readFlag(f[3]), f[4]});
        SetBLFNodeType(handset.id, kBLFHandset);
    });
    return true;
}

bool ServerConfig_impl::parseHDHandsets(const std::string& value)
{
    parseRecords(kHDHandsets, value, [this](const std::vector<std::string>& f) {
        hdHandsets_.push_back(CfgHDHandset{readDecimalU32(f[0]), f[1]});
    });
    return true;
}

bool ServerConfig_impl::parseLoggedOnUserHandsets(const std::string& value)
{
    parseRecords(kLoggedOnUserHandsets, value, [this](const std::vector<std::string>& f) {
        // Both the first and the fifth fields are read as decimal numbers.
        loggedOnUserHandsets_.push_back(
            CfgLoggedOnUserHandset{readDecimalU32(f[0]), f[1], f[2], f[3], readDecimalU32(f[4])});
    });
    return true;
}

bool ServerConfig_impl::parseOutsideLines(const std::string& value)
{
    parseRecords(kOutsideLines, value, [this](const std::vector<std::string>& f) {
        const CfgOutsideLine& line = outsideLines_.emplace_back(CfgOutsideLine{readDecimalU32(f[0]), f[1], f[2]});
        SetBLFNodeType(line.id, kBLFOutsideLine);
    });
    return true;
}

bool ServerConfig_impl::parsePagingZones(const std::string& value)
{
    parseRecords(kPagingZones, value, [this](const std::vector<std::string>& f) {
        pagingZones_.push_back(CfgPagingZone{trimLeadingBlanks(f[0]), f[1]});
    });
    return true;
}

bool ServerConfig_impl::parseSpeedDials(const std::string& value)
{
    parseRecords(kSpeedDials, value, [this](const std::vector<std::string>& f) {
        speedDials_.push_back(CfgSpeedDial{trimLeadingBlanks(f[0]), f[1], f[2]});
    });
    return true;
}

bool ServerConfig_impl::parsePkgOrbits(const std::string& value)
{
    // Entries are comma-separated ids with no field-count check; each entry adds one orbit, whose
    // number parsePkgOrbitsNumPlan fills later.
    logEntry("parsePkgOrbits", "ParkingOrbits", value);
    std::vector<std::string> entries;
    splitAtChar(value, ',', entries);
    for (const std::string& entry : entries) {
        CfgParkingOrbit& orbit = parkingOrbits_.emplace_back();
        orbit.id = readDecimalU32(entry);
        SetBLFNodeType(orbit.id, kBLFParkingOrbit);
    }
    return true;
}

bool ServerConfig_impl::parsePkgOrbitsNumPlan(const std::string& value)
{
    // Pairs numbers with orbits by position, so it must run after parsePkgOrbits.
    logEntry("parsePkgOrbitsNumPlan", "ParkingOrbitsNumberPlan", value);
    std::vector<std::string> entries;
    // With 3 orbits and 2 numbers, the third orbit keeps the number it was made with.
    splitAtChar(value, ',', entries);
    // Entries beyond the last orbit have no orbit to number.
    for (std::size_t i = 0; i < entries.size() && i < parkingOrbits_.size(); ++i)
        parkingOrbits_[i].number = entries[i];
    return true;
}

bool ServerConfig_impl::parseAcdBlfNodes(const std::string& value)
{
    logEntry("parseAcdBlfNodes", "AcdBlfNodes", value);
    std::vector<std::string> entries;
    // Entries are separated by ';' here, unlike parking orbits, which use ','.
    splitAtChar(value, ';', entries);
    for (const std::string& entry : entries) {
        const std::uint32_t nodeId = readDecimalU32(entry);
        acdBlfNodes_.push_back(nodeId);
        SetBLFNodeType(nodeId, kBLFAcdNode);
    }
    return true;
}

bool ServerConfig_impl::parseCallQSupervisor(const std::string& value)
{
    logEntry("parseCallQSupervisor", "CallQueueSupervisor", value);
    std::vector<std::string> entries;
    splitAtChar(value, ';', entries);
    // A single flag stands for the first ten queues.
    constexpr std::size_t kSingleFlagQueues = 10;
    // "1" yields ten copies of readFlag("1"), while "1;0" yields two flags, one per queue.
    if (entries.size() == 1) {
        callQueueSupervisor_.insert(callQueueSupervisor_.end(), kSingleFlagQueues, readFlag(entries[0]));
        return true;
    }
    // With several entries, each becomes one queue's flag in order, however many there are.
    for (const std::string& entry : entries)
        callQueueSupervisor_.push_back(readFlag(entry));
    return true;
}

bool ServerConfig_impl::parseAdminKeySecret(const std::string& value)
{
    // When readHexKey yields no key, adminKey_ is left as it was and the false return makes
    // readKeyBlock clear loaded_.
    const std::optional<KeyBytes8> key = readHexKey(value);
    if (!key) {
        AppLogger log;
        log.Error(kLogSource, "ServerConfig_impl::parseAdminKeySecret(): Incorrect key secret length\n");
        return false;
    }
    adminKey_ = *key;
    return true;
}

bool ServerConfig_impl::parseBLFSecret(const std::string& value)
{
    const std::optional<KeyBytes8> key = readHexKey(value);
    if (!key) {
        AppLogger log;
        log.Error(kLogSource, "ServerConfig_impl::parseBLFSecret(): Incorrect secret key length\n");
        return false;
    }
    // The parsed bytes go to siteKey_ through SetKey with their count, not stored as a field.
    siteKey_.SetKey(key->data(), key->size());
    return true;
}
