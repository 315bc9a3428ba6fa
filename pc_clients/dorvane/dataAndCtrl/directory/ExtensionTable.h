#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The numbers the configuration lists (the handsets' extensions, the extensions, the speed dials),
// each with the user name and name that an element taking the number shows. Sorted by number in
// one block: a large site has tens of thousands, looked up only when hot desking moves a number.
class ExtensionTable {
public:
    struct Entry {
        std::string number;
        std::string userName;
        std::string name;
    };

    // Takes the records in configuration order and makes the table at the end, so that a large
    // configuration costs one sort. The first record of a number gives it its user name and name;
    // a later extension or speed dial of that number renames it, a later handset does not.
    class Builder {
    public:
        // Room for this many records, so that a large configuration is copied in once.
        void Reserve(std::size_t records);
        void AddHandset(const std::string& number, const std::string& userName, const std::string& name);
        void AddNumber(const std::string& number, const std::string& userName, const std::string& name);
        ExtensionTable Build() &&;

    private:
        std::vector<Entry> records_;
        std::vector<bool> renames_;
    };

    // Null when the table lacks the number.
    const Entry* Find(const std::string& number) const;
    // A number the table lacks comes in with the user name and name; one it has takes the name.
    void AddOrRename(const std::string& number, const std::string& userName, const std::string& name);

private:
    std::vector<Entry> entries_;
};
