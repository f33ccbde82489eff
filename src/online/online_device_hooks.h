#pragma once
// Registers the creators of the online unit's serial boards that the measuring devices and
// the engine reach through acquisition/device/device_hooks.h: the input multiplexer
// (MultiplexerBoard::Create: a board only when one is configured) and the board resetter of
// the devices' watchdogs (a Resetator under the watchdog's name, none while the settings
// give the reset device no port). Both programs call it once at start, before any device
// runs.

void install_online_device_hooks();
