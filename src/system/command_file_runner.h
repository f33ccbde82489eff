#pragma once
// Runs a command file found on the instrument disc: only a regular file (a link, directory
// or device never runs), started directly by its path with an argument vector, never
// through a shell, so nothing in the disc's names or the arguments is parsed as a command;
// the given directory is its working directory. A waited run returns the program's exit
// code; a started run returns at once and a waiter thread of its own reaps the program and
// logs its exit code ("\"<name>\" returned <code>"), so it never stays a zombie.
//
// Any thread.

#include <string>
#include <vector>

// The exit code, or -1 when the file is not a regular file, could not be started or did
// not end by itself. Arguments follow the program's path (argument 0).
int run_command_file(const std::wstring& path, const std::wstring& workingDir,
                     const std::vector<std::wstring>& arguments);

// Starts the file without waiting for it; false when it is not a regular file or could not
// be started (logged).
bool start_command_file(const std::wstring& path, const std::wstring& workingDir,
                        const std::vector<std::wstring>& arguments);
