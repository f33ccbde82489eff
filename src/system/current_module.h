#pragma once
// The number of the module screen that is open. The main dialog sets it when it switches
// modules; lower layers read it where a limit applies to one module only.
//
// Threads: written on the UI thread, read from any thread.

#include <atomic>
#include <cstdint>

// Module numbers read below the screens.
inline constexpr int32_t kModuleAnalyser = 1;
inline constexpr int32_t kModuleRoute = 2;
inline constexpr int32_t kModuleRunup = 3;
inline constexpr int32_t kModulePomur = 7;
inline constexpr int32_t kModuleTevra = 8;
inline constexpr int32_t kModuleOctave = 9;
inline constexpr int32_t kModuleCalib = 10;
inline constexpr int32_t kModuleBumpTest = 11;
inline constexpr int32_t kModuleTests = 13;

// 0 until the main dialog opens a module.
extern std::atomic<int32_t> CurrentModuleId;
