#pragma once
#include <cstdint>
#include <string>

// The second interface of the directory elements that can be favourites: what a favourite row
// shows and how the favourites find the element again by its command-parameter id.
class Fav {
public:
    virtual ~Fav() = default;
    // The text of the favourite row's first column.
    virtual std::string GetFavInfo() const = 0;
    // The favourite's name, the row's second column.
    virtual std::string GetFavName() const = 0;
    // Ids are the command parameter's 32-bit unsigned ids.
    virtual bool IsCmdParamID(std::uint32_t id) const = 0;
    virtual std::uint32_t GetCmdParamID() const = 0;
};
