#pragma once
// The files and directories of the online server, fixed at its start.
//
// The program directory is that of the running program file (/proc/self/exe). The server
// finds the measurement engine's directories as the engine itself does: init_app_paths for
// the engine's program file "<program dir>/Bin/Mestro", so the work directory is "KT7.ini"
// [PATHS] workdir beside the program, else the program directory, and "data" with its
// "KT7log", and "regulator" are the engine's. Every path is UTF-8; directories end in "/".
//
// Threads: built on the main thread at start, before other threads run; read-only
// afterwards.

#include <string>

struct ServerPaths {
    std::string executable;          // the running program file
    std::string program_dir;         // its directory: what the SERVERPATH placeholder names
    std::string settings_file;       // program_dir "Serfin.ini"
    std::string serial_number_file;  // program_dir "R5180_SN.TXT"
    std::string engine_executable;   // program_dir "Bin/Mestro"
    std::string log_dir;             // the engine's log directory (data "KT7log/")
    std::string server_log;          // log_dir "Serfin.log"
    std::string opc_log;             // log_dir "R5180_OPC.log"
    std::string crash_dump;          // log_dir "Serfin.dmp"
    std::string data_dir;            // the engine's data directory
    std::string unit_script;         // data_dir "script.r51"
    std::string tree_script;         // data_dir "script.ulmex"
    std::string script_staging;      // data_dir "script.tmp"
    std::string limits_file;         // data_dir "limits.json"
    std::string opc_names_file;      // data_dir "opcnames.json"
    std::string queue_dir;           // data_dir "queue/"
    std::string regulator_dir;       // the engine's regulator directory
};

// Resolves the paths for the program file (wide, as the program paths take it), which also
// sets the program paths of app_paths() for the engine's file. A path that no file name can
// hold stays empty.
ServerPaths build_server_paths(const std::wstring& programFile);

// The paths of the last start (empty before).
const ServerPaths& server_paths();
void set_server_paths(ServerPaths paths);
