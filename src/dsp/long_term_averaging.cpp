/*
 * Condenses a stream of readings into four averages over successive stretches of time: a live
 * window and, behind it, three longer intervals. AddValue feeds the window; when it is full, its
 * result becomes block 0 and the former block 0 moves as a record into the first interval. Records
 * that grow too old for one interval pass to the next, and each interval's block is computed from
 * the records it holds. Results are published through the average object given at construction.
 * The state is restored from a backup file at construction, and saved every few completed windows
 * and at destruction.
 */
#include "dsp/long_term_averaging.h"

#include <algorithm>
#include <cfloat>
#include <limits>
#include <mutex>
#include <sstream>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/chunk.h"
#include "core/definitions.h"
#include "core/filesystem.h"
#include "core/stream_mem.h"
#include "core/whole_file.h"
#include "params/file_name_cleaning.h"
#include "storage/safe_save.h"
#include "system/app_paths.h"
#include "system/dir_enumerator.h"
#include "system/program_log.h"
#include "system/settings_records.h"

namespace {

using r6600::AveragingBlock;
using r6600::FILETIME;

constexpr uint64_t kTicksPerSecond = 10000000;
// One hour, 23 hours, 6 days and 21 days. As the stretches lie end to end, they reach back one
// hour, one day, one week and 28 days.
constexpr uint64_t kDefaultSeconds[4] = {3600, 82800, 518400, 1814400};
// Backups of other runs older than this are deleted: 28 days.
constexpr uint64_t kBackupKeepTicks = 24192000000000ULL;
// Room for the run text in a backup name; the rest of the 255 bytes is the suffix.
constexpr std::size_t kRunTextBytes = 200;

// Like the interval head, this includes the chunk's own 4-byte size: 4 + 8 + 8 + 4 + 3 * 8 + 1 + 1
// + 4 = 54. It has to change together with the fields that WriteBackup writes.
constexpr int32_t kLiveChunkSize = 54;
constexpr int32_t kIntervalHeadSize = 25;  // size, begin, end, count, full
constexpr int32_t kIntervalCount = 3;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Zero and negative readings are valid but do not take part in the averages.
bool positive(double value) {
    return r6600::is_valid_value(value) && value > 0.0;
}

// Bytes of a character in the UTF-8 form of a file name (undecodable bytes, kept as
// U+DC80..U+DCFF, are one byte).
std::size_t utf8_bytes(wchar_t c) {
    const auto u = static_cast<uint32_t>(c);
    if (u < 0x80)
        return 1;
    if (u < 0x800)
        return 2;
    if (u >= 0xDC80 && u <= 0xDCFF)
        return 1;
    return u < 0x10000 ? 3 : 4;
}

// Zero means the default, so no length is zero afterwards; StartLive divides by the window's
// length.
uint64_t length_or_default(uint64_t ticks, int index) {
    return ticks != 0 ? ticks : kDefaultSeconds[index] * kTicksPerSecond;
}

std::string dash_line() {
    return std::string(71, '-') + "\n";
}

}  // namespace

// --- Names and the clean-up -------------------------------------------------------------

std::wstring averaging_run_text(std::wstring_view runText) {
    // The result is used both to name backups and to recognise them in the clean-up, so the two
    // must go through this function. The cut falls between characters: at 199 bytes a two-byte
    // character no longer fits and ends the text.
    std::wstring text(runText);
    r6600::clean_file_name(text);
    std::size_t bytes = 0;
    std::size_t keep = 0;
    for (wchar_t& c : text) {
        if (static_cast<uint32_t>(c) < 0x20 || c == 0x7F)
            c = L'_';
        bytes += utf8_bytes(c);
        if (bytes > kRunTextBytes)
            break;
        ++keep;
    }
    text.resize(keep);
    return text;
}

std::wstring LongTermBackupPath(std::wstring_view runText, int32_t itemId, int32_t channel,
                                std::wstring_view kind) {
    static std::mutex folderLock;
    std::wstring folder;
    {
        // The lock lets one thread at a time look up and create the folder when several averages
        // are set up together.
        const std::lock_guard<std::mutex> hold(folderLock);
        folder = averaging_dir();
        r6600::ensure_dir_exists(folder);
    }
    const std::wstring name = fmt::sprintf(L"%s_id%d_ch%d_%s.bck", averaging_run_text(runText),
                                           itemId, channel, std::wstring(kind));
    return folder + L"/" + name;
}

void CleanAveragingBackups(std::wstring_view runText) {
    const FILETIME now = r6600::local_time_now();
    const std::wstring kept = averaging_run_text(runText);
    const std::wstring folder = averaging_dir();
    for (DirEnumerator entry(folder, L"*"); entry.IsValid(); entry.Next()) {
        try {
            // Files of the current run are kept whatever their age. The text may stand anywhere in
            // the name, so an empty run text would keep every entry.
            if (entry.Name().find(kept) != std::wstring::npos)
                continue;
            const std::wstring path = entry.Path();
            FILETIME written = 0;
            utils::get_file_local_time(path, written);
            if (written < now && now - written <= kBackupKeepTicks)
                continue;
            // Never through a link: a link is removed as a link, a folder only when empty.
            const r6600::Ret ret = entry.IsDirectory() ? r6600::remove_dir_if_empty(path)
                                                       : r6600::remove_file(path, nullptr);
            if (ret != r6600::NoError)
                ProgramLog().Log(0, L"Error while deleting path (%s)", path);
        } catch (const std::exception&) {
            // One entry that fails does not stop the walk.
        }
    }
    if (r6600::is_empty_dir(folder) && r6600::is_directory(folder))
        r6600::remove_dir_if_empty(folder);
}

AveragingLengths averaging_lengths_from_settings() {
    const LongTermAverageSettings& settings = long_term_average_settings();
    AveragingLengths lengths{};
    for (int i = 0; i < 4; ++i)
        lengths.ticks[i] = length_or_default(settings.intervalsSec[i] * kTicksPerSecond, i);
    return lengths;
}

// --- The window and the intervals -------------------------------------------------------

void LongTermAveraging::LiveWindow::Clear() {
    // The length is left alone, because it comes from the constructor and not from the data.
    // DBL_MAX in the sum means no valid reading yet, and the infinities let the first value win
    // both comparisons.
    begin = end = 0;
    count = samples = 0;
    sum = DBL_MAX;
    minimum = kInfinity;
    maximum = -kInfinity;
    completed = started = false;
}

bool LongTermAveraging::LiveWindow::operator==(const LiveWindow& o) const {
    return length == o.length && begin == o.begin && end == o.end && count == o.count &&
           samples == o.samples && sum == o.sum && minimum == o.minimum && maximum == o.maximum &&
           completed == o.completed && started == o.started;
}

void LongTermAveraging::AveragingInterval::Add(const Record& record) {
    // Keeps the records in time order without overlap: one that begins before the last record ends
    // is not inserted but offered to the next interval. One wholly outside the range goes the same
    // way, and after the last interval it is dropped.
    if (!records.empty() && record->begin < records.back()->end) {
        if (next != nullptr)
            next->Add(record);
    } else if (record->end > begin && record->begin < end) {
        records.push_back(record);
    } else if (next != nullptr) {
        next->Add(record);
    }
}

// Moves the range so that it ends at t. A new interval starts as t to t + length and stays put,
// not yet full, until t reaches its end; from then on it slides. With 23 hours begun at 10:00, t =
// 10:00 the next day gives 11:00 to 10:00, full. A t before the range, as after a clock set back,
// starts it afresh at t.
void LongTermAveraging::AveragingInterval::Advance(FILETIME t) {
    if (end > begin && t >= begin) {
        if (t > end) {
            end = t;
            begin = t - length;
            full = true;
        } else if (t == end) {
            full = true;
            return;
        } else {
            return;  // inside the range
        }
    } else {
        begin = t;
        end = t + length;
        full = false;
    }
    // The next interval has to move first: its range then reaches up to this one's begin and can
    // accept the records handed over below.
    if (next != nullptr)
        next->Advance(begin);
    while (!records.empty() && records.front()->end <= begin) {
        if (next != nullptr)
            next->Add(records.front());
        records.pop_front();
    }
    const AveragingBlock* previous = nullptr;
    for (const Record& r : records) {
        // After a restart at an earlier time, records may lie beyond the new end. They keep their
        // values and counts but are moved into the range, the first to its begin and later ones
        // onto their predecessor, so that they still count and expire in time.
        if (r->begin >= end) {
            if (previous == nullptr) {
                const FILETIME duration = r->end - r->begin;
                r->begin = begin;
                r->end = begin + duration;
            } else {
                r->begin = previous->begin;
                r->end = previous->end;
            }
        }
        previous = r.get();
    }
}

// Weights each record by its number of values: 10 values averaging 2 and 30 averaging 4 give (20 +
// 120) / 40 = 3.5, not 3. Without records the average stays DBL_MAX and the extremes infinite.
void LongTermAveraging::AveragingInterval::Compute(AveragingBlock& block) const {
    block.begin = begin;
    block.end = end;
    block.average = DBL_MAX;
    block.minimum = kInfinity;
    block.maximum = -kInfinity;
    block.completed = full ? 1 : 0;
    int64_t cnt = 0;
    int64_t samples = 0;
    for (const Record& r : records) {
        if (r6600::is_valid_value(r->average) && r6600::is_invalid(block.average))
            block.average = 0.0;
        // A record of a window without values has count 0 and may carry DBL_MAX as its average;
        // the product is then 0 and the sum is unharmed.
        block.average += r->cnt * r->average;
        block.minimum = std::min(block.minimum, r->minimum);
        block.maximum = std::max(block.maximum, r->maximum);
        cnt += r->cnt;
        samples += r->numSamples;
    }
    block.cnt = static_cast<int32_t>(cnt);
    if (cnt != 0)
        block.average /= static_cast<double>(cnt);
    block.numSamples = static_cast<int32_t>(samples);
}

// --- The state --------------------------------------------------------------------------

LongTermAveraging::LongTermAveraging(r6600::LongTermAverage& average, std::wstring path,
                                     bool logInitState, uint32_t backupPeriod, uint64_t length1,
                                     uint64_t length2, uint64_t length3, uint64_t length4)
    : path_(std::move(path)), backupPeriod_(backupPeriod), average_(average) {
    live_.Clear();
    // The lengths are set before Restore because the backup does not contain them: a restored
    // state goes on with the lengths given here.
    live_.length = length_or_default(length1, 0);
    const uint64_t lengths[3] = {length2, length3, length4};
    for (int i = 0; i < kIntervalCount; ++i) {
        intervals_[i].length = length_or_default(lengths[i], i + 1);
        // Chained from short to long, so that Add and Advance on the first interval reach all
        // three.
        intervals_[i].next = i + 1 < kIntervalCount ? &intervals_[i + 1] : nullptr;
    }
    Restore();
    average_.SetUsed(true);
    if (long_term_average_settings().report > 0) {
        try {
            log_.Open(path_ + L".log", 2000, 2, false, "");
            logOpen_ = true;
        } catch (const std::exception&) {
            // No log file: the averaging goes on without it.
        }
        if (logOpen_ && logInitState) {
            std::ostringstream text;
            text << dash_line() << "INIT STATE:\n";
            average_.Dump(text);
            text << dash_line();
            log_.LogRaw(text.str());
            log_.Close();
        }
    }
}

LongTermAveraging::~LongTermAveraging() {
    // Saves the windows completed since the last periodic backup. This reads average_, which is
    // held by reference, so the average object must outlive this one.
    Backup();
    if (logOpen_)
        log_.Close();
}

// Goes back to an empty state but keeps the configured lengths, which Clear and the loop leave in
// place and which nothing else would supply again.
void LongTermAveraging::ResetState() {
    average_.Init();
    const uint64_t length = live_.length;
    live_.Clear();
    live_.length = length;
    for (AveragingInterval& interval : intervals_) {
        interval.full = false;
        interval.records.clear();
        interval.begin = interval.end = 0;
    }
}

void LongTermAveraging::Restore() {
    LongTermAverageSettings& settings = long_term_average_settings();
    r6600::WholeFile file = r6600::read_whole_file(path_);
    // Only a file that does not exist permits a made-up history. One that exists but cannot be
    // read ends that for this object and, through the shared settings, for those created after it.
    if (file.state == r6600::FileRead::Missing) {
        backFill_ = settings.createTrend;
        return;
    }
    // A state that had a backup ends the made-up histories for the rest of the run.
    settings.createTrend = false;
    if (file.state != r6600::FileRead::Read)
        return;
    try {
        r6600::StreamMem stream;
        if (stream.AttachVector(&file.bytes))
            ReadBackup(stream);
    } catch (const std::exception&) {
        ResetState();
    }
}

// Reads the chunks in exactly the order WriteBackup writes them: the four blocks, the live window,
// the interval count, then the intervals from short to long. A change to one of the two methods
// needs the same change in the other.
bool LongTermAveraging::ReadBackup(r6600::Stream& stream) {
    r6600::ChunkReader outer;
    if (!outer.Begin(stream) || !average_.Read(stream))
        return false;
    {
        r6600::ChunkReader r;
        uint8_t completed = live_.completed ? 1 : 0;
        uint8_t started = live_.started ? 1 : 0;
        const bool ok = r.Begin(stream) && r.ReadUInt64(live_.begin) && r.ReadUInt64(live_.end) &&
                        r.ReadUInt32(live_.count) && r.ReadDouble(live_.sum) &&
                        r.ReadDouble(live_.minimum) && r.ReadDouble(live_.maximum) &&
                        r.ReadByte(completed) && r.ReadByte(started) && r.ReadUInt32(live_.samples);
        live_.completed = completed != 0;
        live_.started = started != 0;
        if (!ok || !r.End())
            return false;
    }
    int32_t count = 0;
    if (!outer.ReadInt32(count))
        return false;
    for (int32_t i = 0; i < std::min(count, kIntervalCount); ++i) {
        AveragingInterval& interval = intervals_[i];
        r6600::ChunkReader r;
        int32_t records = 0;
        if (!r.Begin(stream) || !r.ReadUInt64(interval.begin) || !r.ReadUInt64(interval.end) ||
            !r.ReadInt32(records))
            return false;
        // A count the chunk cannot hold is damage: it would make up records without end.
        const int64_t room =
            (static_cast<int64_t>(r.Size()) - kIntervalHeadSize) / AveragingBlock::kSize;
        if (records < 0 || records > std::max<int64_t>(room, 0))
            return false;
        for (int32_t k = 0; k < records; ++k) {
            auto record = std::make_shared<AveragingBlock>();
            if (stream.Tell() < r.GetEnd() && !record->Read(stream))
                return false;
            interval.records.push_back(record);
        }
        uint8_t full = interval.full ? 1 : 0;
        if (!r.ReadByte(full))
            return false;
        interval.full = full != 0;
        if (!r.End())
            return false;
    }
    return outer.End();
}

bool LongTermAveraging::WriteBackup(r6600::Stream& stream) const {
    // The outer chunk states its size before its content, so the intervals have to be added up
    // first. The two 4s in the total are the outer chunk's own size and the interval count.
    uint32_t intervalBytes = 0;
    for (const AveragingInterval& interval : intervals_)
        intervalBytes += kIntervalHeadSize +
                         AveragingBlock::kSize * static_cast<uint32_t>(interval.records.size());
    r6600::ChunkWriter outer;
    if (!outer.Begin(stream,
                     r6600::LongTermAverage::kSize + 4 + kLiveChunkSize + 4 + intervalBytes) ||
        !average_.Write(stream))
        return false;
    r6600::ChunkWriter w;
    if (!w.Begin(stream, kLiveChunkSize) || !w.WriteUInt64(live_.begin) ||
        !w.WriteUInt64(live_.end) || !w.WriteUInt32(live_.count) || !w.WriteDouble(live_.sum) ||
        !w.WriteDouble(live_.minimum) || !w.WriteDouble(live_.maximum) ||
        !w.WriteByte(live_.completed ? 1 : 0) || !w.WriteByte(live_.started ? 1 : 0) ||
        !w.WriteUInt32(live_.samples) || !w.End())
        return false;
    if (!outer.WriteInt32(kIntervalCount))
        return false;
    for (const AveragingInterval& interval : intervals_) {
        r6600::ChunkWriter iw;
        const auto n = static_cast<uint32_t>(interval.records.size());
        if (!iw.Begin(stream, kIntervalHeadSize + AveragingBlock::kSize * n) ||
            !iw.WriteUInt64(interval.begin) || !iw.WriteUInt64(interval.end) ||
            !iw.WriteInt32(static_cast<int32_t>(n)))
            return false;
        for (const Record& record : interval.records)
            if (!record->Write(stream))
                return false;
        if (!iw.WriteByte(interval.full ? 1 : 0) || !iw.End())
            return false;
    }
    return outer.End();
}

void LongTermAveraging::Backup() {
    try {
        // The whole state is built in memory first, so a failure while writing the chunks leaves
        // the previous backup untouched.
        std::vector<uint8_t> bytes;
        r6600::StreamMem stream;
        if (!stream.AttachVector(&bytes) || !WriteBackup(stream))
            return;
        r6600::save_file_replacing(
            path_, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const std::exception&) {
        // The next completed window tries again.
    }
}

bool LongTermAveraging::Logging() const {
    return logOpen_ && !quiet_;
}

void LongTermAveraging::StartLive(FILETIME t) {
    bool inside = false;
    // A completed window leaves its begin and end behind, and the next one continues from there
    // without a gap if t falls into it.
    if (live_.end > live_.begin) {
        live_.begin = live_.end;
        live_.end = live_.begin + live_.length;
        inside = t >= live_.begin && t < live_.end;
    }
    if (!inside) {
        // Otherwise the window is aligned to a multiple of its length: with one hour, a first
        // reading at 10:25 opens 10:00 to 11:00. This serves the very first window as well as gaps
        // and jumps in time.
        live_.begin = t - t % live_.length;
        live_.end = live_.begin + live_.length;
    }
    // The first interval ends where the live window begins, so that the stretches adjoin and
    // records that have become too old move on.
    intervals_[0].Advance(live_.begin);
    live_.started = true;
}

void LongTermAveraging::CompleteLive() {
    AveragingBlock block = average_.GetBlock(0);
    // The former block 0 must go to the first interval before it is overwritten. The intervals
    // therefore lag one window behind: at the end of the third window, block 0 holds the third and
    // the second becomes a record.
    if (block.completed != 0)
        intervals_[0].Add(std::make_shared<AveragingBlock>(block));
    block.begin = live_.begin;
    block.end = live_.end;
    block.cnt = static_cast<int32_t>(live_.count);
    block.numSamples = static_cast<int32_t>(live_.samples);
    if (live_.count != 0) {
        block.average = live_.sum / live_.count;
        block.minimum = live_.minimum;
        block.maximum = live_.maximum;
    } else {
        // No positive value came in: the sum is DBL_MAX if there was no valid reading at all, or 0
        // if the valid ones were zero or negative.
        block.average = live_.sum;
        block.minimum = kInfinity;
        block.maximum = -kInfinity;
    }
    block.completed = 1;
    average_.SetBlock(0, block);
    live_.count = live_.samples = 0;
    live_.sum = DBL_MAX;
    live_.minimum = kInfinity;
    live_.maximum = -kInfinity;
    // The begin and end are kept on purpose, since StartLive continues from them. With started
    // false, the next reading opens the new window.
    live_.completed = live_.started = false;
    ComputeIntervals();
}

void LongTermAveraging::ComputeIntervals() {
    for (int i = 0; i < kIntervalCount; ++i) {
        AveragingBlock block = average_.GetBlock(i + 1);
        intervals_[i].Compute(block);
        average_.SetBlock(i + 1, block);
    }
}

// Makes up readings over the whole span before begin, rising linearly from 70 % of the value. With
// the default lengths the step is 360 s and the span 2419200 s, so n = 6720 readings take the
// value from 0.7 to just below 1.0 times the real one.
void LongTermAveraging::BackFill(FILETIME begin, double value, int32_t status, uint8_t valid) {
    // A made-up history needs a real value to rise towards: a reading without one (or a
    // non-positive one) makes up nothing.
    if (!positive(value))
        return;
    uint64_t seconds[4];
    for (int i = 0; i < 4; ++i)
        seconds[i] = (i == 0 ? live_.length : intervals_[i - 1].length) / kTicksPerSecond;
    const uint64_t step = std::max<uint64_t>(seconds[0] / 10, 1);
    const uint64_t span = seconds[0] + seconds[1] + seconds[2] + seconds[3];
    const uint64_t n = span / step;
    // The second test keeps the start time, begin minus the span, from going below zero.
    if (n == 0 || begin < span * kTicksPerSecond)
        return;
    const double increment = 0.3 * value / static_cast<double>(n);
    double v = value - static_cast<double>(n) * increment;
    // Thousands of readings run through AddValue here; the flag keeps them out of the log and from
    // writing the backup file again and again.
    quiet_ = true;
    for (FILETIME t = begin - span * kTicksPerSecond; t < begin; t += step * kTicksPerSecond) {
        AddValue(t, t, v, status, valid);
        v += increment;
    }
    quiet_ = false;
}

void LongTermAveraging::AddValue(FILETIME begin, FILETIME end, double value, int32_t status,
                                 uint8_t valid) {
    const int32_t report = quiet_ ? 0 : long_term_average_settings().report;
    if (report >= 2) {
        std::ostringstream line;
        r6600::write_filetime(begin, line) << " - ";
        r6600::write_filetime(end, line) << ": ";
        line << value << "\n";
        pendingText_ += line.str();
    }
    if (backFill_) {
        // Cleared before the call, because BackFill calls AddValue itself and would otherwise
        // start over without end.
        backFill_ = false;
        BackFill(begin, value, status, valid);
    }
    // A reading that ends before it begins is treated as a single moment, so the window tests
    // below see an ordered pair.
    if (end < begin)
        end = begin;
    bool completed = false;
    if (!live_.started) {
        // The reading lies wholly outside the window, after a gap or a step back in time. The
        // window is closed with what it has and a new one opened for the reading. One that merely
        // overlaps the window's begin still counts in it.
        StartLive(begin);
    } else if (end < live_.begin || begin >= live_.end) {
        completed = true;
        CompleteLive();
        StartLive(begin);
    }
    const bool hasValue = r6600::is_valid_value(value);
    // The first valid reading turns the "no value" mark into a sum of 0, even when the reading
    // itself is not positive and adds nothing.
    if (hasValue && r6600::is_invalid(live_.sum))
        live_.sum = 0.0;
    if (positive(value)) {
        live_.sum += value;
        live_.minimum = std::min(live_.minimum, value);
        live_.maximum = std::max(live_.maximum, value);
        ++live_.count;
    }
    // Counts every reading, so numSamples can exceed cnt: five readings of which one is 0 and one
    // invalid give 5 samples and a count of 3.
    ++live_.samples;
    // A reading that reaches the end is included and closes the window at once, without waiting
    // for the next one: in a window up to 11:00, one from 10:59 to 11:00 does so.
    if (end >= live_.end) {
        completed = true;
        CompleteLive();
    }

    r6600::LiveRecord liveRecord = average_.GetLive();
    liveRecord.status = status;
    if (hasValue) {
        liveRecord.time = begin;
        liveRecord.valid = valid;
        liveRecord.live = value;
        liveRecord.minimum = live_.minimum;
        liveRecord.maximum = live_.maximum;
    } else {
        // Without a value the record keeps its last time, value and extremes and is merely marked
        // invalid; the status above is updated all the same.
        liveRecord.valid = 0;
    }
    average_.SetLive(liveRecord);

    if (completed) {
        if (report != 0 && Logging())
            LogCompleted();
        // Made-up windows are counted too, though they never trigger a save, so after a made-up
        // history the first real window to complete may write the backup.
        ++completedSinceBackup_;
        if (!quiet_ && completedSinceBackup_ >= backupPeriod_) {
            Backup();
            completedSinceBackup_ = 0;
        }
    }

    AveragingBlock blocks[4];
    for (int i = 0; i < 4; ++i)
        blocks[i] = average_.GetBlock(i);
    for (int i = 3; i >= 1; --i) {
        // When a longer stretch already holds samples, the shorter one before it is reported as
        // completed even if its range is not yet full, as can happen after its range has
        // restarted.
        if (blocks[i].numSamples != 0 && blocks[i - 1].completed == 0) {
            blocks[i - 1].completed = 1;
            average_.SetBlock(i - 1, blocks[i - 1]);
        }
    }
}

void LongTermAveraging::LogCompleted() {
    const int32_t report = long_term_average_settings().report;
    std::ostringstream text;
    // The text collected since the last entry, one line per reading at report level 2 and up, goes
    // out ahead of the results it led to.
    text << pendingText_;
    pendingText_.clear();
    const AveragingBlock first = average_.GetBlock(0);
    if (first.cnt == 1)
        text << "!!!\n";
    average_.Dump(text);
    if (report >= 2) {
        first.Dump(text);
        text << "\n";
        for (const AveragingInterval& interval : intervals_) {
            // Computed into a scratch block so that logging leaves the published blocks alone. If
            // a new window has started meanwhile, the ranges have moved and the figures can differ
            // from those blocks.
            AveragingBlock scratch;
            interval.Compute(scratch);
            scratch.Dump(text);
            text << " {";
            for (const Record& record : interval.records) {
                text << "{";
                record->Dump(text);
                text << "}"
                     << ", ";
            }
            text << "}"
                 << "\n";
        }
    }
    text << "\n";
    log_.LogRaw(text.str());
    log_.Close();
}
