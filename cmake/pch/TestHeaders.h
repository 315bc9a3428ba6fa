#pragma once
// GoogleTest, which every test file includes, precompiled once per test program.
#include "cmake/pch/StdHeaders.h"

#include <gtest/gtest.h>
