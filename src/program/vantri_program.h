#pragma once
// The analyser program's joins: everything its start hands to the libraries below before
// run_program runs (the drawing and settings-dialog hooks, the headless record runner, the
// engine's and the online devices' creators, every module screen of the module table, the
// disc exchange, the bearing database view, the tool functions of the libraries above the
// shell, the online projects offered at start and the sensor services' board calls).
//
// main() is this call and run_program with interactive_start_options(); the program-level
// tests make the same two calls with the headless display, so whatever the program joins,
// they join too.
//
// Main thread, before run_program and before any thread of the program runs. Installing
// again replaces every join by itself.

void install_vantri_program();
