#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pc_clients/common/utilities/FileUtils.h"
#include "pc_clients/dorvane/dataAndCtrl/favorites/FavID.h"
#include "pc_clients/dorvane/dataAndCtrl/favorites/FavsStore.h"
#include "tests/support/ExternalTool.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/ScopedTempFolder.h"

// A private application-data folder for favorites.xml, and xmllint as the independent reader of
// what the store wrote. Test thread only.
class FavsFileTest : public ::testing::Test {
protected:
    FavsFileTest() { EXPECT_TRUE(makeDirPath(home_.DataDir())); }

    std::string FavsPath() const { return home_.File("favorites.xml"); }
    std::string FileText() const { return ReadFileText(FavsPath()); }
    void WriteFavs(const std::string& text) const { WriteFileText(FavsPath(), text); }

    // xmllint's verdict on the file: well-formed, and no network or entity loading on its part.
    static bool WellFormed(const std::string& path)
    {
        return RunTool({"xmllint", "--noout", "--nonet", path}).exitCode == 0;
    }
    // The XPath expression's value in the file, as xmllint reads it (without the line end it adds).
    static std::string XPath(const std::string& path, const std::string& expression)
    {
        std::string value = RunTool({"xmllint", "--nonet", "--xpath", expression, path}).output;
        if (!value.empty() && value.back() == '\n')
            value.pop_back();
        return value;
    }

    // Every kind's identifiers as "kind:id|description" lines, kinds 1 to 7 in order.
    static std::vector<std::string> AllIDs(FavsStore& store)
    {
        std::vector<std::string> lines;
        for (std::uint8_t kind = kFavExtension; kind <= kFavExternalNum; ++kind) {
            std::vector<FavID> ids;
            EXPECT_TRUE(store.GetFavIDs(kind, ids));
            for (const FavID& id : ids)
                lines.push_back(std::to_string(kind) + ":" + id.GetIDText() + "|" + id.GetDescription());
        }
        return lines;
    }

    std::vector<std::string> Logged(const std::string& level) const
    {
        return LoggedMessages(home_.DataDir(), "FavsStore", level);
    }

    ScopedDataHome home_;
};
