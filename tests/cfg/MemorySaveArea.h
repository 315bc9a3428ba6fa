#pragma once
// A save-area backend in memory for the configuration manager's tests: reads give the bytes a
// test prepared (zeros by default), writes are kept. Test thread only.
#include <algorithm>
#include <cstring>
#include <vector>

struct MemorySaveArea {
    static std::vector<unsigned char>& Area()
    {
        static std::vector<unsigned char> area;
        return area;
    }
    static int Read(unsigned char* buffer, int length)
    {
        std::vector<unsigned char>& area = Area();
        std::memset(buffer, 0, static_cast<std::size_t>(length));
        if (!area.empty())
            std::memcpy(buffer, area.data(), std::min(area.size(), static_cast<std::size_t>(length)));
        return 0;
    }
    static int Write(const unsigned char* bytes, int length)
    {
        Area().assign(bytes, bytes + length);
        return 0;
    }
};
