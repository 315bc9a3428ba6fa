#pragma once
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExt.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExtsViewer.h"

// A recording viewer of the extensions model: one line per notification, in order. An element is
// written as "<node id>:" (handsets only), its extension, "*" when hot-desked, then
// " <name>/<user name>", and " [<presence>]" when it has one; a list as its elements joined by ", ".
// Test thread only.
class PhoneExtsRecorder : public PhoneExtsViewer {
public:
    static std::string Describe(const PhoneExt& e)
    {
        std::string text = e.IsHandset() ? std::to_string(e.GetNodeId()) + ":" : "";
        text += e.GetExtensionText() + (e.IsHotDesk() ? "*" : "") + " " + e.GetName() + "/" + e.GetUserName();
        if (!e.GetPresence().empty())
            text += " [" + e.GetPresence() + "]";
        return text;
    }

    static std::string DescribeList(const std::vector<PhoneExt*>& elements)
    {
        std::string text;
        for (const PhoneExt* e : elements)
            text += (text.empty() ? "" : ", ") + Describe(*e);
        return text;
    }

    void PhoneExtsChanged(const std::vector<PhoneExt*>& elements) override
    {
        notes.push_back("list: " + DescribeList(elements));
        shown = elements;
    }
    void PhoneExtChanged(PhoneExt* element) override { notes.push_back("changed: " + Describe(*element)); }

    // The notes since the last call.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(notes);
        return taken;
    }

    std::vector<std::string> notes;
    std::vector<PhoneExt*> shown;  // the last list, as a pane keeps it
};
