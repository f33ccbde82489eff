/*
 * Builds the online cell of one measurement and passes its readings and button presses on. The
 * constructor decides from the item's settings and the queue configuration which logs and whether
 * a regulator exist; the later calls only test those pointers, so a cell without them still keeps
 * its data up to date. OnReadingFinished refreshes the data first and then lets the regulator work
 * on it.
 */
#include "online/online_cell.h"

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "online/online_item_settings.h"
#include "online/online_queue.h"
#include "online/online_queue_cfg.h"
#include "params/file_name_cleaning.h"
#include "platform/code_page.h"
#include "storage/data_buffer.h"
#include "system/app_paths.h"
#include "system/file_operations.h"
#include "system/logger.h"
#include "system/program_log.h"
#include "system/system_error_texts.h"
#include "system/utils_error.h"
#include "texts/datetime_texts.h"

namespace online {

namespace {

constexpr int32_t kLevelDefault = -1;
constexpr rlim_t kOpenFileLimit = 8192;
// Counted in bytes because Linux limits file names in bytes, commonly to 255; the ids and the
// extension are added on top.
constexpr std::size_t kOwnerNameBytes = 100;
constexpr int32_t kLogFiles = 2;
constexpr std::size_t kItemTextUnits = 256;

// The name cut to at most max bytes of UTF-8, at a whole character.
std::wstring cut_to_utf8_bytes(const std::wstring& text, std::size_t max) {
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const uint32_t c = static_cast<uint32_t>(text[i]);
        // The UTF-8 length of the code point, which relies on a wchar_t holding a whole one. With
        // a limit of 3, "aéb" becomes "aé": 1 + 2 bytes fit and the "b" would be the fourth.
        const std::size_t width = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (bytes + width > max)
            return text.substr(0, i);
        bytes += width;
    }
    return text;
}

// Null means that there is no log, and callers must test for it. The line count is capped at
// INT32_MAX so that a larger value does not turn negative in the conversion.
std::unique_ptr<Logger> open_cell_log(const std::wstring& path, uint32_t lines, int32_t level) {
    auto log = std::make_unique<Logger>();
    try {
        log->Open(path, static_cast<int32_t>(std::min<uint32_t>(lines, INT32_MAX)), kLogFiles,
                  false, "");
    } catch (...) {
        // Reported by the logger; the cell works without the log.
        return nullptr;
    }
    log->SetLevel(level);
    return log;
}

}  // namespace

// Raises the soft limit only, never beyond the hard one: soft 1024 with hard 4096 gives 4096, with
// hard 1048576 it gives 8192. Once raised, further calls return early, so each cell may call it.
void raise_open_file_limit() {
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    const rlim_t wanted = limit.rlim_max == RLIM_INFINITY
                              ? kOpenFileLimit
                              : std::min<rlim_t>(kOpenFileLimit, limit.rlim_max);
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur >= wanted)
        return;
    if (limit.rlim_cur == RLIM_INFINITY)
        return;
    limit.rlim_cur = wanted;
    if (::setrlimit(RLIMIT_NOFILE, &limit) == 0) {
        ProgramLog().Log(kLevelDefault, L"_setmaxstdio OK");
    } else {
        // Saved at once, because the logging calls that follow may change errno.
        const int code = errno;
        ProgramLog().Log(kLevelDefault, L"_setmaxstdio ret = %d, %s", -1,
                         utils::system_error_text(static_cast<uint32_t>(code)));
    }
}

// The name is cleaned before it is cut, so the byte limit applies to the text really used. Owner
// "Temp", item 7 and cell 12 give "Temp_id=00007_cellid=00012".
std::wstring OnlineCell::LogBaseName(const std::wstring& ownerName, int32_t itemId,
                                     int32_t cellId) {
    std::wstring owner = ownerName;
    r6600::clean_file_name(owner);
    owner = cut_to_utf8_bytes(owner, kOwnerNameBytes);
    return fmt::sprintf(L"%s_id=%05d_cellid=%05d", owner, itemId, cellId);
}

OnlineCell::OnlineCell(r6600::DataBuffer* buffer, IOnlineCellCmdListener* cellListener,
                       const std::wstring& ownerName)
    : listener(cellListener) {
    if (buffer == nullptr)
        throw std::runtime_error("OnlineCell: null buf");
    data = std::make_unique<OnlineData>(buffer);
    const OnlineItemSettings settings = online_item_settings(buffer->GetItem());
    controlButtonMask = settings.controlButton;
    const RegulatorCfg& cfg = online_queue_cfg().Find(settings.SettingsId());
    // The higher level wins: a configured 1 with an own level of 4 gives 4. The comparison runs in
    // 64 bits and the result is capped below, so a huge level cannot wrap to a negative one and
    // switch the logs off.
    int64_t level = cfg.log;
    if (settings.hasOwnLogLevel)
        level = std::max<int64_t>(level, settings.ownLogLevel);
    const int32_t logLevel = static_cast<int32_t>(std::min<int64_t>(level, INT32_MAX));
    // Level 0 or below creates neither directory nor files, level 1 only the summary, and 2 or
    // more both logs.
    if (logLevel > 0) {
        const std::wstring dir = meas_log_dir();
        try {
            utils::create_directory(dir);
        } catch (const utils::UtilsError&) {
            // The logs opened in it report it.
        }
        const std::wstring base = dir + L"/" +
                                  LogBaseName(ownerName, static_cast<int32_t>(settings.itemId),
                                              static_cast<int32_t>(settings.cellId));
        if (logLevel > 1) {
            cellLog = open_cell_log(base + L".log", cfg.logLines, logLevel);
            if (cellLog) {
                cellLog->LogRaw(std::string(51, '*'));
                cellLog->LogText("");
                const std::string item = buffer->GetItem().GetDefaultName();
                std::wstring text = platform::from_utf8(item);
                // Cut after decoding, so the limit counts characters and cannot split a UTF-8
                // sequence.
                if (text.size() > kItemTextUnits)
                    text.resize(kItemTextUnits);
                cellLog->LogRaw(platform::to_utf8(text));
            }
        }
        summaryLog = open_cell_log(base + L"_summary.csv", cfg.logLines, logLevel);
        if (summaryLog)
            summaryLog->OmitMilliseconds();
    }
    // Needs the data and the logs to exist already; either log pointer may be null here.
    if (online_queue() != nullptr && settings.saveRegulator)
        regulator = create_cell_regulator(*data, cellLog.get(), summaryLog.get());
    // A log that stays open between writes holds a file descriptor for the life of the cell, up to
    // two per cell, so many cells could use up the process limit.
    const bool keepsFileOpen = (cellLog && !cellLog->IsCloseAfterWrite()) ||
                               (summaryLog && !summaryLog->IsCloseAfterWrite());
    if (keepsFileOpen)
        raise_open_file_limit();
}

OnlineCell::~OnlineCell() {
    // The regulator writes into the logs: it goes first.
    regulator.reset();
    summaryLog.reset();
    cellLog.reset();
    // Released after the regulator, which was created with a reference to it.
    data.reset();
}

// Null below level 4, even when the log file exists with its heading; callers have to test the
// result.
Logger* OnlineCell::GetLog() {
    return cellLog && cellLog->GetLevel() > 3 ? cellLog.get() : nullptr;
}

void OnlineCell::Log(const std::wstring& line) {
    if (Logger* log = GetLog())
        log->LogMessage(0, line);
}

void OnlineCell::OnReadingFinished() {
    data->Update();
    if (cellLog && cellLog->GetLevel() >= 4) {
        // The header is copied under the lock, so formatting and writing the line do not hold it.
        data->Lock();
        const r6600::DataRecordHeader header = data->GetHeader();
        data->Unlock();
        cellLog->Log(3, L"%s; status: 0x%08x; buflen: %d; saving",
                     format_filetime(r6600::FILETIME{header.GetRecordTime()}),
                     static_cast<uint32_t>(header.GetStatus()), header.GetPayloadLength());
    }
    if (regulator)
        regulator->OnReadingFinished();
}

void OnlineCell::OneReading() {
    if (regulator)
        regulator->OneReading();
}

// Ignored for an item without control buttons, unlike OneReading, which asks the regulator in any
// case. The listener is told as well; the binary processor only sets an atomic flag then, so the
// call does not wait for a reading.
void OnlineCell::OneReadingButton() {
    if (controlButtonMask == 0)
        return;
    if (regulator)
        regulator->OneReading();
    if (listener != nullptr)
        listener->OnOneReadingButton();
}

}  // namespace online
