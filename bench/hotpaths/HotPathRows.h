#pragma once
// Each file registers its hot paths, every one beside its floor, and names the pairs.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/hotpaths/HotPathReport.h"

void RegisterMd5Rows(std::vector<HotPathRow>& rows);
void RegisterCfgRows(std::vector<HotPathRow>& rows);
void RegisterBlfRows(std::vector<HotPathRow>& rows);
