/*
 * Checks AppError's texts. The full text puts the id, source and line ahead of the message and
 * replaces what the out string held. A null or empty message reads as a fixed placeholder.
 * THROW_APP_ERROR records the throwing file, and Clone copies all of it.
 */
#include "pc_clients/common/utilities/AppError.h"

#include <gtest/gtest.h>

#include <memory>

TEST(AppErrorTest, FullTextNamesIdSourceAndLine)
{
    AppError error("m", 1234, "X", 7);
    std::string text = "stale";
    error.GetFullText(text);
    EXPECT_EQ(text, "[ID: 1234, Source: X:7] m");
}

TEST(AppErrorTest, MissingMessageReadsAsNoDetails)
{
    for (const char* message : {static_cast<const char*>(nullptr), ""}) {
        AppError error(message, 1234, "f.cpp", 1);
        EXPECT_EQ(error.GetMessage(), "no specific error details");
    }
    // SetMessage follows the same empty-message rule as the constructor.
    AppError error("first", 1234, "f.cpp", 1);
    error.SetMessage("");
    EXPECT_EQ(error.GetMessage(), "no specific error details");
    error.SetMessage("second");
    EXPECT_EQ(error.GetMessage(), "second");
}

TEST(AppErrorTest, ThrowMacroCarriesIdAndPositionAndCloneCopiesAll)
{
    try {
        THROW_APP_ERROR("Unable to open log file");
    } catch (const AppError& error) {
        std::unique_ptr<AppError> copy(error.Clone());
        std::string original;
        std::string cloned;
        error.GetFullText(original);
        copy->GetFullText(cloned);
        EXPECT_EQ(cloned, original);
        // The macro gives id 1234, the same id the logger test expects.
        EXPECT_EQ(copy->GetId(), 1234);
        EXPECT_NE(original.find("app_error_test.cpp:"), std::string::npos) << original;
        EXPECT_NE(original.find("] Unable to open log file"), std::string::npos) << original;
    }
}
