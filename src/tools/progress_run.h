#pragma once
// Runs a long file operation under the progress dialog and keeps its result code, which the
// dialog itself only shows. UI thread; returns when the job has ended.

#include <string>

#include "core/long_process.h"
#include "core/ret.h"

r6600::Ret run_with_progress(const std::wstring& title, r6600::LongProcess& job);
