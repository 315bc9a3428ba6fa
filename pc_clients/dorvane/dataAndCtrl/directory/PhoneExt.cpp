#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExt.h"

#include <utility>

#include "pc_clients/dorvane/server/ServerConfig.h"

PhoneExt::PhoneExt(std::uint32_t handsetId, std::string name, std::string userName, bool hasExtension,
                   std::string extension, bool hotDesk)
    : name_(std::move(name)),
      userName_(std::move(userName)),
      handset_(true),
      nodeId_(handsetId),
      hotDesk_(hotDesk),
      hasExtension_(hasExtension)
{
    if (hasExtension_) {
        extension_ = std::move(extension);
        MakeDialStrings();
    }
}

PhoneExt::PhoneExt(std::string name, std::string userName, std::string number)
    : name_(std::move(name)), userName_(std::move(userName)), hasExtension_(true), extension_(std::move(number))
{
    MakeDialStrings();
}

void PhoneExt::MakeDialStrings()
{
    // A configuration that is not loaded gives no prefix: the extension alone.
    std::string prefix;
    ServerConfig config;
    config->GetVoiceMailPrefixPlan(prefix);
    voicemailDialString_ = prefix + extension_;
}

std::string PhoneExt::GetVoicemailDialString() const { return hasExtension_ ? voicemailDialString_ : std::string(); }
