/*
 * Derives the server's file and directory paths from the program file and holds one set for the
 * process. Building a set does not publish it: server_paths() shows it only after
 * set_server_paths.
 */
#include "server/server_paths.h"

#include "core/paths.h"
#include "platform/path_codec.h"
#include "system/app_paths.h"

namespace {

ServerPaths g_paths;

std::string native(const std::wstring& path) {
    std::string out;
    return platform::path_to_native(path, out) ? out : std::string();
}

// An empty path stays empty; adding the slash would turn it into the root directory.
std::string as_directory(const std::wstring& path) {
    std::string out = native(path);
    if (!out.empty() && out.back() != '/')
        out += '/';
    return out;
}

}  // namespace

ServerPaths build_server_paths(const std::wstring& programFile) {
    const std::wstring programDir = program_parent_dir(programFile);
    const std::wstring engine = r6600::path_join(programDir, L"Bin/Mestro");
    // Must come before app_paths() and regulator_dir() are read below, since it sets them up for
    // the engine's file.
    init_app_paths(L"", engine);
    const AppPaths& engine_paths = app_paths();

    ServerPaths p;
    p.executable = native(programFile);
    p.program_dir = as_directory(programDir);
    // Without this test an empty directory would leave bare names such as "Serfin.ini", relative
    // to the working directory.
    if (!p.program_dir.empty()) {
        p.settings_file = p.program_dir + "Serfin.ini";
        p.serial_number_file = p.program_dir + "R5180_SN.TXT";
        p.engine_executable = p.program_dir + "Bin/Mestro";
    }
    p.log_dir = as_directory(engine_paths.log_dir);
    if (!p.log_dir.empty()) {
        p.server_log = p.log_dir + "Serfin.log";
        p.opc_log = p.log_dir + "R5180_OPC.log";
        p.crash_dump = p.log_dir + "Serfin.dmp";
    }
    p.data_dir = as_directory(engine_paths.data_dir);
    if (!p.data_dir.empty()) {
        p.unit_script = p.data_dir + "script.r51";
        p.tree_script = p.data_dir + "script.ulmex";
        p.script_staging = p.data_dir + "script.tmp";
        p.limits_file = p.data_dir + "limits.json";
        p.opc_names_file = p.data_dir + "opcnames.json";
        p.queue_dir = p.data_dir + "queue/";
    }
    p.regulator_dir = as_directory(regulator_dir());
    return p;
}

const ServerPaths& server_paths() {
    return g_paths;
}

// Overwrites the object that server_paths() hands out by reference, without a lock.
void set_server_paths(ServerPaths paths) {
    g_paths = std::move(paths);
}
