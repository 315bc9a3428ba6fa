#pragma once
#include <string>
#include <utility>

#include "pc_clients/dorvane/dataAndCtrl/calls/CommandParam.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/VoicemailDestination.h"

// Destinations of an own call's transfers, as the directory's elements offer themselves.

// An element that takes blind transfers to its dial string, as an extension row does.
class BlindTransferTarget : public CommandParam {
public:
    explicit BlindTransferTarget(std::string dialString) : dialString_(std::move(dialString)) {}
    bool SupportsBlindXfr() const override { return true; }
    std::string GetBlindXfrDialString() const override { return dialString_; }

private:
    std::string dialString_;
};

// An extension element as a transfer to voice mail sees it.
class VoicemailTarget : public CommandParam, public VoicemailDestination {
public:
    explicit VoicemailTarget(std::string dialString) : dialString_(std::move(dialString)) {}
    std::string GetVoicemailDialString() const override { return dialString_; }

private:
    std::string dialString_;
};
