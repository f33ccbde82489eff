#include "start/headless_run.h"

#include "acquisition/device/board_discovery.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "start/command_line_info.h"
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
    discover_boards(instrument(), instrument_globals().numHwBoards);
    return g_runner(info.pathRecord, info.pathProject, info.id);
}
