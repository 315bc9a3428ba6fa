#include "pc_clients/dorvane/dataAndCtrl/favorites/FavsDocument.h"

#include <set>
#include <sstream>
#include <string_view>

#include "pc_clients/dorvane/dataAndCtrl/favorites/XmlPlainText.h"

namespace {

constexpr const char* kRootName = "Favorites";
constexpr const char* kEntryName = "ID";
constexpr const char* kDescriptionName = "Description";

const char* ListName(std::uint8_t kind)
{
    static constexpr std::array<const char*, kFavExternalNum> names = {
        "Extensions", "Handsets", "SpeedDials", "AutoAtts", "CallQs", "CallMons", "ExternalNums"};
    return names[kind - 1];
}

bool IsText(const pugi::xml_node& node) { return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata; }

// The element's own text: its text children, without the text of elements inside it. False when it
// has no text child at all.
bool OwnText(const pugi::xml_node& element, std::string& text)
{
    text.clear();
    bool found = false;
    for (const pugi::xml_node& child : element.children()) {
        if (IsText(child)) {
            text += child.value();
            found = true;
        }
    }
    return found;
}

std::string OwnText(const pugi::xml_node& element)
{
    std::string text;
    OwnText(element, text);
    return text;
}

// Replaces the element's own text; the elements inside it stay, after the text.
void SetOwnText(pugi::xml_node element, const std::string& text)
{
    for (pugi::xml_node child = element.first_child(); child;) {
        const pugi::xml_node next = child.next_sibling();
        if (IsText(child))
            element.remove_child(child);
        child = next;
    }
    if (text.empty())
        return;
    // A text of blanks only beside an element would read back as indentation; a CDATA section keeps it.
    const bool blanksOnly = text.find_first_not_of(" \t\r\n") == std::string::npos;
    element.prepend_child(blanksOnly ? pugi::node_cdata : pugi::node_pcdata).set_value(PlainXmlText(text).c_str());
}

// Holds one element to the rules the parser does not check; plain-texts its attribute values.
bool CheckElement(pugi::xml_node element, std::string& error)
{
    if (!IsXmlName(element.name())) {
        error = "an element name that is not well-formed";
        return false;
    }
    std::set<std::string_view> names;
    for (pugi::xml_attribute attribute : element.attributes()) {
        if (!IsXmlName(attribute.name()) || !names.insert(attribute.name()).second) {
            error = "an attribute name that is not well-formed or not unique";
            return false;
        }
        attribute.set_value(PlainXmlText(attribute.value()).c_str());
    }
    return true;
}

// Walks the tree without recursion, so that any depth the parser accepts is safe here.
bool CheckTree(pugi::xml_node root, std::string& error)
{
    pugi::xml_node node = root;
    while (node) {
        if (node.type() == pugi::node_element) {
            if (!CheckElement(node, error))
                return false;
        } else if (IsText(node)) {
            node.set_value(PlainXmlText(node.value()).c_str());
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && node != root && !node.next_sibling())
            node = node.parent();
        if (!node || node == root)
            break;
        node = node.next_sibling();
    }
    return true;
}

void AppendDeclaration(pugi::xml_document& document)
{
    pugi::xml_node declaration = document.prepend_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    declaration.append_attribute("standalone") = "yes";
}

}  // namespace

void FavsDocument::CreateNew()
{
    document_.reset();
    AppendDeclaration(document_);
    pugi::xml_node root = document_.append_child(kRootName);
    for (std::uint8_t kind = kFavExtension; kind <= kFavExternalNum; ++kind)
        lists_[kind - 1] = root.append_child(ListName(kind));
}

FavsDocument::LoadResult FavsDocument::Load(const std::string& bytes)
{
    LoadResult result;
    document_.reset();
    lists_ = {};
    // Comments, processing instructions and the declaration are not kept; the document type is
    // read only to be dropped. Whitespace between elements carries no meaning, but a text that is
    // all blanks stays.
    const unsigned flags = pugi::parse_default | pugi::parse_doctype | pugi::parse_ws_pcdata_single;
    const pugi::xml_parse_result parsed = document_.load_buffer(bytes.data(), bytes.size(), flags, pugi::encoding_auto);
    if (!parsed) {
        result.error = std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset);
        document_.reset();
        return result;
    }
    int elements = 0;
    for (pugi::xml_node node = document_.first_child(); node;) {
        const pugi::xml_node next = node.next_sibling();
        if (node.type() == pugi::node_doctype) {
            result.doctypeIgnored = true;
            document_.remove_child(node);
        } else if (node.type() == pugi::node_element) {
            ++elements;
        }
        node = next;
    }
    if (elements != 1)
        result.error = "not exactly one root element";
    else
        result.loaded = CheckTree(document_.document_element(), result.error);
    if (!result.loaded) {
        document_.reset();
        return result;
    }
    AppendDeclaration(document_);
    FindLists();
    return result;
}

void FavsDocument::FindLists()
{
    pugi::xml_node root = document_.document_element();
    for (std::uint8_t kind = kFavExtension; kind <= kFavExternalNum; ++kind) {
        pugi::xml_node list = root.child(ListName(kind));
        lists_[kind - 1] = list ? list : root.append_child(ListName(kind));
    }
}

std::string FavsDocument::Write() const
{
    std::ostringstream out;
    document_.save(out, "\t", pugi::format_indent, pugi::encoding_utf8);
    return out.str();
}

pugi::xml_node FavsDocument::List(std::uint8_t kind) const
{
    return IsFavKind(kind) ? lists_[kind - 1] : pugi::xml_node();
}

void FavsDocument::ReadIDs(std::uint8_t kind, std::vector<FavID>& out) const
{
    // Every element of the list is an entry, whatever its name.
    for (const pugi::xml_node& entry : List(kind).children()) {
        if (entry.type() != pugi::node_element)
            continue;
        if (kind == kFavExternalNum)
            out.emplace_back(kind, OwnText(entry), OwnText(entry.child(kDescriptionName)));
        else
            out.emplace_back(kind, OwnText(entry));
    }
}

bool FavsDocument::Append(const FavID& id)
{
    pugi::xml_node list = List(id.GetKind());
    if (!list)
        return false;
    pugi::xml_node entry = list.append_child(kEntryName);
    SetOwnText(entry, id.GetIDText());
    if (id.GetKind() == kFavExternalNum)
        SetOwnText(entry.append_child(kDescriptionName), id.GetDescription());
    return true;
}

namespace {

// The entry holds the identifier: the same id text and, for an external number, a "Description"
// with the same text. Texts compare exactly; an entry without text holds the empty text.
bool EntryHolds(const pugi::xml_node& entry, const FavID& id)
{
    if (entry.type() != pugi::node_element || OwnText(entry) != PlainXmlText(id.GetIDText()))
        return false;
    if (id.GetKind() != kFavExternalNum)
        return true;
    const pugi::xml_node description = entry.child(kDescriptionName);
    return description && OwnText(description) == PlainXmlText(id.GetDescription());
}

}  // namespace

bool FavsDocument::Replace(const FavID& oldId, const FavID& newId)
{
    if (oldId.GetKind() != kFavExternalNum)
        return false;
    for (pugi::xml_node entry : List(kFavExternalNum).children()) {
        if (EntryHolds(entry, oldId)) {
            SetOwnText(entry, newId.GetIDText());
            SetOwnText(entry.child(kDescriptionName), newId.GetDescription());
            return true;
        }
    }
    return false;
}

bool FavsDocument::Remove(const FavID& id)
{
    pugi::xml_node list = List(id.GetKind());
    for (pugi::xml_node entry : list.children()) {
        if (EntryHolds(entry, id))
            return list.remove_child(entry);
    }
    return false;
}
