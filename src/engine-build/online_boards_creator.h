#pragma once
// The online unit's I/O boards as its engine makes them at every set-up (the engine's board
// creator, registered by install_engine_build_hooks; the analyser registers none and so has
// no boards).
//
// Sections "ONLINE BOARD" and "ONLINE BOARD 2" of the settings file: "port" and "baud"
// (PortSettings; a negative port: no board) and the three I/O keys (OnlineBoardIoSettings),
// read for the first board over 10000 / false / true and for the second over the first's.
// A second section without a port, or with the first's port, gives one board (number 0) in
// both slots; two ports give boards 1 and 2 in this order; no first port gives none.
//
// Threads: the engine owner's thread (MeasEngine::Init).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "instrument/port_settings.h"
#include "engine/engine_hooks.h"
#include "online/online_board.h"

namespace engine_build {

inline constexpr wchar_t kFirstBoardSection[] = L"ONLINE BOARD";
inline constexpr wchar_t kSecondBoardSection[] = L"ONLINE BOARD 2";

// Makes one configured board: number 0 (single), 1 or 2.
using OnlineBoardMaker = std::function<std::unique_ptr<engine::OnlineBoard>(
    int32_t number, const PortSettings& port, const OnlineBoardIoSettings& io)>;

// The boards of the settings file, each made by the maker.
engine::OnlineBoards CreateOnlineBoards(const std::wstring& settingsFile,
                                        const OnlineBoardMaker& make);
// The same with the program's settings file and the online library's OnlineBoard.
engine::OnlineBoards CreateOnlineBoards();

// The online library's board, configured.
std::unique_ptr<engine::OnlineBoard> make_online_board(int32_t number, const PortSettings& port,
                                                       const OnlineBoardIoSettings& io);

}  // namespace engine_build
