#pragma once
#include <gtest/gtest.h>

#include <string>

#include "pc_clients/common/localization/DisplayText.h"
#include "tests/support/ScopedDataHome.h"

// What a dialog test stands on: a private application-data folder (config.ini, log.txt) and the
// shipped display texts, so the dialogs show the texts the program ships. Test thread only.
class ScopedDialogEnv {
public:
    ScopedDialogEnv() {
        const std::string texts = std::string(DORVANE_SOURCE_DIR) + "/pc_clients/common/localization/texts";
        EXPECT_TRUE(DisplayText::Init(texts.c_str(), "current.lang", "current.subst"));
        EXPECT_TRUE(DisplayText().IsRepositoryValid());
    }
    ~ScopedDialogEnv() { DisplayText::Fini(); }
    ScopedDialogEnv(const ScopedDialogEnv&) = delete;
    ScopedDialogEnv& operator=(const ScopedDialogEnv&) = delete;

    const ScopedDataHome& Home() const { return home_; }
    static std::string Text(const char* key) { return DisplayText().GetText(key); }

private:
    ScopedDataHome home_;
};
