#pragma once
// What the lists every screen can open leave behind (screen_lists.cpp): the update an update
// file prepared, and the playlist of the signal source that replays all records.
//
// UI thread only.

#include <memory>
#include <string>
#include <vector>

#include "online/record_playlist.h"

// The update that a chosen update file prepared, as the arguments of the update batch:
// the batch ("u45.bat" of the program directory), the update file and the program
// directory followed by "/". Empty when none is pending; every event of the update list
// clears it. Nothing in the program runs it: the update list prepares an update and leaves
// the page, it never installs one.
std::vector<std::wstring>& pending_update_command();

// The one playlist of the screens; null when none. A new one (or null) deletes the old.
online::RecordPlaylist* record_playlist();
void set_record_playlist(std::unique_ptr<online::RecordPlaylist> playlist);

// Saves every settings section and the file: "Settings saved" on success, otherwise
// "Profile could not be created" with the file error text 24 (false).
bool save_settings_now();
