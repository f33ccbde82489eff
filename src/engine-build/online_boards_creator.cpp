/*
 * Turns up to two serial port sections of the settings file into a board list and the two slot
 * indices into it. Choosing the boards is kept apart from building them: the maker is a parameter,
 * and the overload without arguments supplies make_online_board and the program's settings file.
 */
#include "engine-build/online_boards_creator.h"

#include "online/online_binary_processor.h"
#include "system/app_paths.h"

namespace engine_build {

engine::OnlineBoards CreateOnlineBoards(const std::wstring& settingsFile,
                                        const OnlineBoardMaker& make) {
    engine::OnlineBoards result;
    PortSettings firstPort;
    firstPort.Load(settingsFile, kFirstBoardSection);
    if (firstPort.port < 0)
        return result;
    OnlineBoardIoSettings firstIo;
    firstIo.Read(settingsFile, kFirstBoardSection);
    PortSettings secondPort;
    secondPort.Load(settingsFile, kSecondBoardSection);
    // Ports 3 and 3 give one board with both slots at index 0; ports 3 and 4 give two boards with
    // slots 0 and 1.
    if (secondPort.port < 0 || secondPort.port == firstPort.port) {
        result.boards.push_back(make(0, firstPort, firstIo));
        result.first = 0;
        result.second = 0;
        return result;
    }
    // Starting from a copy makes the first board's values the defaults of the second.
    OnlineBoardIoSettings secondIo = firstIo;
    secondIo.Read(settingsFile, kSecondBoardSection);
    result.boards.push_back(make(1, firstPort, firstIo));
    result.boards.push_back(make(2, secondPort, secondIo));
    result.first = 0;
    result.second = 1;
    return result;
}

engine::OnlineBoards CreateOnlineBoards() {
    return CreateOnlineBoards(app_paths().config_file, &make_online_board);
}

std::unique_ptr<engine::OnlineBoard> make_online_board(int32_t number, const PortSettings& port,
                                                       const OnlineBoardIoSettings& io) {
    auto board = std::make_unique<OnlineBoard>(std::make_unique<online::OnlineBinaryProcessorList>());
    board->Configure(number, port, io);
    return board;
}

}  // namespace engine_build
