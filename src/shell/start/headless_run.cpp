#include "shell/start/headless_run.h"

#include "acquisition/instrument.h"
#include "shell/start/command_line_info.h"
#include "system/program_log.h"
#include "system/settings_store.h"

namespace {

HeadlessRunner g_runner = nullptr;

}  // namespace

HeadlessRunner set_headless_runner(HeadlessRunner runner) {
    HeadlessRunner previous = g_runner;
    g_runner = runner;
    return previous;
}

int run_headless(const KT7CCommandLineInfo& info) {
    settings_store().SaveAll();
    if (g_runner == nullptr) {
        ProgramLog().Log(0, L"Engine error: Unknown error (this program has no headless runner)");
        return kHeadlessUnknownError;
    }
    init_single_module_without_boards(instrument());
    return g_runner(info.pathRecord, info.pathProject, info.id);
}
