#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "pc_clients/common/utilities/FileUtils.h"
#include "pc_clients/dorvane/dataAndCtrl/favorites/FavsMgr.h"
#include "pc_clients/dorvane/dataAndCtrl/favorites/FavsViewer.h"
#include "tests/directory/ElementTestEnv.h"
#include "tests/support/ScopedTempFolder.h"

// The directory the favourites are tested against: handset 7 ("Desk 7", user bob) with its own
// extension 201, hot-desk handset 9 without one, extensions 201 (named by handset 7, so no row of
// its own), 202, 203, 204 (no user) and 305, speed dial 999, auto attendant 500, call queue 9001
// (answer dial string *71) and call monitor 9100. A test may replace or add lists before loading.
class FavsTest : public ElementTest {
protected:
    FavsTest()
    {
        lists_ = {
            {"Handsets", "7,Desk 7,bob,1,201;9,Hot Desk 9,,1,"},
            {"Extensions", "201,Ann,ann;202,Carl,carl;203,Dee,dee;204,Nobody,;305,Dora,dora"},
            {"SpeedDials", "999,Pizza,x"},
            {"AutoAttendants", "500,Main Menu"},
            {"CallQueues", "9001,Sales,*71,600"},
            {"CallMonitors", "9100,Lobby,700"},
        };
        EXPECT_TRUE(makeDirPath(home_.DataDir()));
    }
    ~FavsTest() override { FavsMgr::Destroy(); }

    void LoadDirectory()
    {
        MapConfigSource source = MinimalConfig();
        for (const auto& [key, value] : lists_)
            source.values[key] = value;
        ASSERT_EQ(config_->Load(source, "user", "digest", "127.0.7.1", false, ""), 0);
    }

    // favorites.xml with these lists' entries ("<ID>...</ID>" texts inside each list).
    void WriteFavs(const std::map<std::string, std::string>& lists) const
    {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Favorites>";
        for (const auto& [list, entries] : lists)
            xml += "<" + list + ">" + entries + "</" + list + ">";
        WriteFileText(home_.File("favorites.xml"), xml + "</Favorites>");
    }

    // The configuration loaded, the manager made and loaded as the favourites model does it.
    FavsMgr& LoadedManager()
    {
        LoadDirectory();
        FavsMgr::Create();
        FavsMgr& manager = FavsMgr::Instance();
        manager.Load();
        manager.ApplyHDHandsets();
        return manager;
    }

    // The stored entries of a kind, as a second reader of favorites.xml sees them.
    std::vector<std::string> Stored(std::uint8_t kind) const
    {
        std::vector<std::string> texts;
        FavsDocument document;
        EXPECT_TRUE(document.Load(ReadFileText(home_.File("favorites.xml"))).loaded);
        std::vector<FavID> ids;
        document.ReadIDs(kind, ids);
        for (const FavID& id : ids)
            texts.push_back(kind == kFavExternalNum ? id.GetIDText() + "|" + id.GetDescription() : id.GetIDText());
        return texts;
    }

    std::vector<std::string> PurgeLines() const { return LoggedMessages(home_.DataDir(), "FavsMgr", "Warn"); }

    std::map<std::string, std::string> lists_;
};

// A phone element as one text: "h<node> " for one bound to a handset, then extension, name, user
// and presence, and "*" when hot-desked.
inline std::string Describe(const PhoneExt* element)
{
    std::string text = element->IsHandset() ? "h" + std::to_string(element->GetNodeId()) + " " : "";
    text += element->GetExtensionText() + " " + element->GetName() + " " + element->GetUserName();
    if (!element->GetPresence().empty())
        text += " (" + element->GetPresence() + ")";
    if (element->IsHotDesk())
        text += " *";
    return text;
}

inline std::vector<std::string> Describe(const std::vector<PhoneExt*>& elements)
{
    std::vector<std::string> texts;
    for (const PhoneExt* element : elements)
        texts.push_back(Describe(element));
    return texts;
}

// The favourites tab as the model sees it: each call as one line.
class RecordingFavsViewer : public FavsViewer {
public:
    void FavsChanged(const std::vector<PhoneExt*>& phoneExts, const std::vector<CallQ*>& callQs,
                     const std::vector<CallMon*>& callMons, const std::vector<AutoAtt*>& autoAtts,
                     const std::vector<ExternalNum*>& externalNums) override
    {
        std::string line = "favs";
        for (const PhoneExt* element : phoneExts)
            line += " [" + Describe(element) + "]";
        for (const CallQ* queue : callQs)
            line += " [q " + queue->GetName() + "]";
        for (const CallMon* monitor : callMons)
            line += " [m " + monitor->GetName() + "]";
        for (const AutoAtt* attendant : autoAtts)
            line += " [a " + attendant->GetName() + "]";
        for (const ExternalNum* number : externalNums)
            line += " [x " + number->GetNumber() + " " + number->GetFavName() + "]";
        calls.push_back(line);
    }
    void FavPhoneExtsChanged(const std::vector<PhoneExt*>&) override { calls.push_back("unexpected phones"); }
    void FavCallQsChanged(const std::vector<CallQ*>&) override { calls.push_back("unexpected queues"); }
    void FavCallMonsChanged(const std::vector<CallMon*>&) override { calls.push_back("unexpected monitors"); }
    void FavAutoAttsChanged(const std::vector<AutoAtt*>&) override { calls.push_back("unexpected attendants"); }
    void FavExternalNumsChanged(const std::vector<ExternalNum*>&) override { calls.push_back("unexpected numbers"); }
    void FavPhoneExtChanged(PhoneExt* element) override
    {
        calls.push_back("phone [" + Describe(element) + "] state " + std::to_string(element->GetState()));
    }
    void FavCallQChanged(CallQ* queue) override { calls.push_back("queue " + queue->GetName()); }
    void FavCallMonChanged(CallMon* monitor) override { calls.push_back("monitor " + monitor->GetName()); }

    // The calls since the last look.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }

    std::vector<std::string> calls;
};
