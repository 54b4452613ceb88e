// The settings store on the registry: reads are asked on almost every call of the library and
// must stay well above 200,000 a second, writes above 5,000 a second.
#include <benchmark/benchmark.h>

#include <string>

#include "addin/shared/Settings.h"
#include "platform/win/Prefix.h"

namespace {

// One temporary prefix for the whole run, removed at exit.
void usePrivatePrefix() { static win::ScopedPrefix prefix; }

void BM_ReadSettingExisting(benchmark::State& state) {
  usePrivatePrefix();
  dayloom::WriteSetting("Dayloom", "FormCalOptions", "LanguageValue", "2");
  for (auto _ : state) benchmark::DoNotOptimize(dayloom::ReadSetting("Dayloom", "FormCalOptions", "LanguageValue", "1"));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadSettingExisting);

void BM_ReadSettingMissing(benchmark::State& state) {
  usePrivatePrefix();
  for (auto _ : state) benchmark::DoNotOptimize(dayloom::ReadSetting("Dayloom", "NoSuchSection", "NoSuchKey", "default"));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadSettingMissing);

void BM_WriteSetting(benchmark::State& state) {
  usePrivatePrefix();
  long i = 0;
  for (auto _ : state) dayloom::WriteSetting("Dayloom", "Styles", "preventDupIndex", std::to_string(++i));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteSetting);

// Storing the value that is already there, as callers that save their state each time do.
void BM_WriteUnchangedSetting(benchmark::State& state) {
  usePrivatePrefix();
  dayloom::WriteSetting("Dayloom", "Dayloom", "SetLanguage", "2");
  for (auto _ : state) dayloom::WriteSetting("Dayloom", "Dayloom", "SetLanguage", "2");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteUnchangedSetting);

// A read right after a write of this process: the write leaves its value in the cache.
void BM_ReadAfterWrite(benchmark::State& state) {
  usePrivatePrefix();
  long i = 0;
  for (auto _ : state) {
    dayloom::WriteSetting("Dayloom", "Styles", "preventDupIndex", std::to_string(++i));
    benchmark::DoNotOptimize(dayloom::ReadSetting("Dayloom", "Styles", "preventDupIndex", "0"));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadAfterWrite);

}  // namespace
