#pragma once
#include <gtest/gtest.h>

#include <string>

#include "pc_clients/common/localization/DisplayText.h"

// The display texts loaded from a folder, the program's own unless told, for the object's
// lifetime; a test failure when they do not load. Test thread only.
class ScopedDisplayTexts {
public:
    explicit ScopedDisplayTexts(const std::string& folder = std::string(DORVANE_SOURCE_DIR) +
                                                            "/pc_clients/common/localization/texts")
    {
        EXPECT_TRUE(DisplayText::Init(folder.c_str(), "current.lang", "current.subst"));
        EXPECT_TRUE(DisplayText().IsRepositoryValid());
    }
    ~ScopedDisplayTexts() { DisplayText::Fini(); }
    ScopedDisplayTexts(const ScopedDisplayTexts&) = delete;
    ScopedDisplayTexts& operator=(const ScopedDisplayTexts&) = delete;
};
