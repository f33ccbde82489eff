#include "acquisition/device/board_discovery.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <fmt/printf.h>

#include "acquisition/device/signal_source_hw.h"
#include "instrument/instrument.h"
#include "acquisition/board/ftdi_api.h"
#include "platform/code_page.h"
#include "system/program_log.h"

namespace {

constexpr int32_t kLevelDefault = -1;
constexpr uint32_t kMaxBoards = SignalSourceHw::kMaxBoardIndex + 1;

// The description a board's converter reports: "KT7" for board 0, "KT7_<n>" for board n.
std::string board_description(uint32_t board) {
    return board == 0 ? std::string("KT7") : fmt::sprintf("KT7_%u", board);
}

// The descriptions of the attached devices; empty when the driver cannot list them.
std::vector<std::string> attached_descriptions() {
    const FtdiApi& api = ftdi_api();
    if (!IsFtdiDriverLoaded() || api.FT_CreateDeviceInfoList == nullptr ||
        api.FT_GetDeviceInfoList == nullptr)
        return {};
    DWORD count = 0;
    FT_STATUS status = api.FT_CreateDeviceInfoList(&count);
    if (status != FT_OK) {
        ProgramLog().Log(kLevelDefault, L"Board discovery: device list failed: %s",
                         platform::from_utf8(FtdiStatusText(status)));
        return {};
    }
    if (count == 0)
        return {};
    std::vector<FT_DEVICE_LIST_INFO_NODE> nodes(count);
    DWORD listed = count;
    status = api.FT_GetDeviceInfoList(nodes.data(), &listed);
    if (status != FT_OK) {
        ProgramLog().Log(kLevelDefault, L"Board discovery: device list failed: %s",
                         platform::from_utf8(FtdiStatusText(status)));
        return {};
    }
    std::vector<std::string> descriptions;
    for (DWORD i = 0; i < std::min(listed, count); ++i) {
        const char* text = nodes[i].Description;
        // A converter's field need not hold its terminating zero.
        descriptions.emplace_back(text, strnlen(text, kD2xxDescriptionBytes));
    }
    return descriptions;
}

}  // namespace

uint32_t count_attached_boards() {
    const std::vector<std::string> descriptions = attached_descriptions();
    uint32_t boards = 0;
    while (boards < kMaxBoards &&
           std::find(descriptions.begin(), descriptions.end(), board_description(boards)) !=
               descriptions.end())
        ++boards;
    return boards;
}

void discover_boards(Instrument& inst, int32_t numHwBoards) {
    uint32_t minimum = static_cast<uint32_t>(std::max<int32_t>(numHwBoards, 1));
    // More modules than boards can ever be opened would only cost memory (a large value
    // would fail the allocation at start).
    if (minimum > kMaxBoards) {
        ProgramLog().Log(kLevelDefault, L"Board discovery: num hw boards %d above %u, %u used",
                         numHwBoards, kMaxBoards, kMaxBoards);
        minimum = kMaxBoards;
    }
    inst.InitCnt(minimum, minimum);
    const uint32_t found = count_attached_boards();
    ProgramLog().Log(kLevelDefault, L"Board discovery: %u boards found, at least %u modules", found,
                     minimum);
    inst.hardwareMissing = found == 0;
    const uint32_t modules = std::max(found, minimum);
    inst.InitCnt(modules, modules);
}
