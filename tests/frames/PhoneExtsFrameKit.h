#pragma once
#include <QImage>
#include <QPoint>
#include <memory>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExt.h"
#include "pc_clients/dorvane/presentation/frames/PhoneExtsDispElem.h"
#include "pc_clients/dorvane/presentation/frames/TPhoneExtsFrame.h"

// The elements an extensions pane is shown in the tests, owned here as the model would own them.
class ExtensionList {
public:
    // A plain extension (no handset): never coloured, no picture.
    PhoneExt* AddExtension(const std::string& number, const std::string& name, const std::string& userName = "")
    {
        return keep(std::make_unique<PhoneExt>(name, userName, number));
    }
    // A handset with its extension, in the busy-lamp state (1 ringing, 2 in use) and flag (DND).
    PhoneExt* AddHandset(std::uint32_t id, const std::string& number, const std::string& name, int state = 0,
                         bool dnd = false, bool hotDesk = false, const std::string& userName = "")
    {
        PhoneExt* element = keep(std::make_unique<PhoneExt>(id, name, userName, true, number, hotDesk));
        element->UpdateBLF(id, std::stoi(number), state, dnd);
        return element;
    }
    // Deletes every element, as a model's rebuild does.
    void Clear() { elements_.clear(); }
    std::vector<PhoneExt*> Pointers() const
    {
        std::vector<PhoneExt*> pointers;
        for (const auto& element : elements_)
            pointers.push_back(element.get());
        return pointers;
    }

private:
    PhoneExt* keep(std::unique_ptr<PhoneExt> element)
    {
        elements_.push_back(std::move(element));
        return elements_.back().get();
    }

    std::vector<std::unique_ptr<PhoneExt>> elements_;
};

// A started extensions pane listing extension 202 "Bob": the drop target of the call-drag tests.
class ExtensionDropTarget {
public:
    ExtensionDropTarget()
    {
        extensions_.AddExtension("202", "Bob");
        pane_.resize(300, 200);
        pane_.Start();
        pane_.PhoneExtsChanged(extensions_.Pointers());
    }
    ~ExtensionDropTarget() { pane_.Stop(); }
    ExtensionDropTarget(const ExtensionDropTarget&) = delete;
    ExtensionDropTarget& operator=(const ExtensionDropTarget&) = delete;

    TPhoneExtsFrame& Pane() { return pane_; }
    // The centre of 202's row.
    QPoint OnRow() { return pane_.GetRow(0).GetRect().center(); }

private:
    ExtensionList extensions_;
    TPhoneExtsFrame pane_{nullptr};
};

// The centre of the row at the list index, in the frame's (and canvas's) coordinates.
inline QPoint RowCentre(TPhoneExtsFrame& frame, int index) { return frame.GetRow(index).GetRect().center(); }

inline PhoneExtsDispElem& Row(TPhoneExtsFrame& frame, int index)
{
    return static_cast<PhoneExtsDispElem&>(frame.GetRow(index));
}

// The extension cells of the frame's rows, in list order.
inline std::vector<std::string> ShownExtensions(TPhoneExtsFrame& frame)
{
    std::vector<std::string> texts;
    for (int i = 0; i < frame.GetRowCount(); ++i)
        texts.push_back(Row(frame, i).GetExtensionCell().GetText().toStdString());
    return texts;
}
