#pragma once
// CFG set up over SRFS with an in-memory save area and a small factory table, and what it logs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "clientlib/srfs.h"
#include "pc_clients/common/cfg/cfg.h"
#include "tests/cfg/MemorySaveArea.h"
#include "tests/web/WebLogCapture.h"

// Not in name order on purpose: CFG sorts its own copy.
inline const CFG_FactoryParam kTestFactory[] = {
    {"Zulu", "", 1, 1, 0},           {"Alpha", "a-default", 1, 1, 0},
    {"FacOnly", "factory", 1, 1, 1}, {"NoFile", "nf", 1, 0, 0},
    {"Number", "", 1, 1, 0},         {"Address", "", 1, 1, 0},
    {"AdminKeySecret", "", 1, 1, 0}, {"BusyLampFieldSecret", "", 1, 1, 0},
};
inline constexpr int kTestFactoryCount = sizeof kTestFactory / sizeof kTestFactory[0];
inline constexpr int kTestSaveAreaSize = 4096;

class CfgFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SRFS_init(4096), 0);
        MemorySaveArea::Area().clear();
    }
    void TearDown() override
    {
        CFG_fini();
        SRFS_shutdown();
    }
    int Init()
    {
        return CFG_init(kTestFactory, kTestFactoryCount, MemorySaveArea::Read, MemorySaveArea::Write,
                        kTestSaveAreaSize);
    }
    static std::string Get(const char* name)
    {
        char* value = CFG_getString(name);
        std::string copy = value != nullptr ? value : "<null>";
        CFG_freeString(value);
        return copy;
    }

    WebLogCapture log_;
};
