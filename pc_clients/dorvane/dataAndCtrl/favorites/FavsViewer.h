#pragma once
#include <vector>

class AutoAtt;
class CallMon;
class CallQ;
class ExternalNum;
class PhoneExt;

// The favourites tab as the favourites model sees it. The model sends the whole content, or one
// element that changed; the single-kind list operations are part of the interface but the model
// never calls them. Elements stay the manager's; a viewer keeps pointers only until the next
// FavsChanged. GUI thread.
class FavsViewer {
public:
    virtual void FavsChanged(const std::vector<PhoneExt*>& phoneExts, const std::vector<CallQ*>& callQs,
                             const std::vector<CallMon*>& callMons, const std::vector<AutoAtt*>& autoAtts,
                             const std::vector<ExternalNum*>& externalNums) = 0;
    virtual void FavPhoneExtsChanged(const std::vector<PhoneExt*>& phoneExts) = 0;
    virtual void FavCallQsChanged(const std::vector<CallQ*>& callQs) = 0;
    virtual void FavCallMonsChanged(const std::vector<CallMon*>& callMons) = 0;
    virtual void FavAutoAttsChanged(const std::vector<AutoAtt*>& autoAtts) = 0;
    virtual void FavExternalNumsChanged(const std::vector<ExternalNum*>& externalNums) = 0;
    virtual void FavPhoneExtChanged(PhoneExt* phoneExt) = 0;
    virtual void FavCallQChanged(CallQ* callQ) = 0;
    virtual void FavCallMonChanged(CallMon* callMon) = 0;

protected:
    ~FavsViewer() = default;
};
