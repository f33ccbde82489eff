#pragma once
// LongTermAveraging: the engine behind one LongTermAverage record (storage) of an online
// indicator. It takes one time-stamped value per reading, collects the values of a live
// window (one hour by default, aligned to whole multiples of its length from the FILETIME
// epoch) and, when a window ends, passes its result down three longer averaging intervals
// (23 hours, 6 days and 21 days by default): block 0 of the record holds the last completed
// live window, blocks 1 to 3 the count-weighted means of the windows that fell into each
// interval, and the record's live part the latest value.
//
// The state survives restarts through a backup file (LongTermBackupPath), rewritten after
// completed windows and at destruction through a temporary file, so an interrupted write
// leaves the old backup. With "report" above 0 (settings section "LONG TERM AVG") a log beside
// the backup records completed windows (2: every value too). Without a backup and with
// "create trend" on, a made-up history of the 28 days before the first positive value is fed
// first.
//
// Times are FILETIME ticks (100 ns); lengths are ticks. A value is valid when it is not the
// no-value marker, positive when valid and above 0; only positive values enter the
// statistics. The record is not owned: it lives in the online point's value block and must
// outlive the state. AddValue runs on the device thread that evaluates the point;
// construction and destruction where the processor is set up and destroyed. No lock.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "core/filetime.h"
#include "storage/long_term_average.h"
#include "system/logger.h"

// The run text as it goes into backup names: r6600::clean_file_name, NUL and other control
// characters as "_", cut to at most 200 bytes of the file name's UTF-8 form (whole
// characters), so that a name with its suffix stays a single component of at most 255 bytes.
std::wstring averaging_run_text(std::wstring_view runText);
// averaging_dir ()/"<run>_id<item>_ch<channel>_<kind>.bck", the run text through
// averaging_run_text. Creates the folder under a process-wide lock (errors ignored).
std::wstring LongTermBackupPath(std::wstring_view runText, int32_t itemId, int32_t channel,
                                std::wstring_view kind);
// Deletes the entries of averaging_dir () whose names do not hold the (cleaned) run text and
// whose last-write time is in the future or more than 28 days before now; links are
// deleted as links, folders only when empty. Then the folder itself when it is empty. An
// entry that cannot be deleted is logged and passed over.
void CleanAveragingBackups(std::wstring_view runText);

// The lengths of the live window and the three intervals, in ticks, from the settings; an
// interval of 0 seconds takes its default.
struct AveragingLengths {
    uint64_t ticks[4];
};
AveragingLengths averaging_lengths_from_settings();

class LongTermAveraging {
  public:
    struct AveragingInterval;

    // The live window: the values of the current period.
    struct LiveWindow {
        uint64_t length = 0;
        r6600::FILETIME begin = 0;
        r6600::FILETIME end = 0;
        uint32_t count = 0;    // positive values
        uint32_t samples = 0;  // every value offered
        double sum = 0.0;      // the no-value marker until a valid value came
        double minimum = 0.0;
        double maximum = 0.0;
        bool completed = false;
        bool started = false;

        void Clear();  // the fresh window (times 0)
        bool operator==(const LiveWindow& other) const;
    };

    using Record = std::shared_ptr<r6600::AveragingBlock>;

    // One longer interval: the window records that fell into [begin, end), oldest first.
    struct AveragingInterval {
        uint64_t length = 0;
        r6600::FILETIME begin = 0;
        r6600::FILETIME end = 0;
        AveragingInterval* next = nullptr;  // the following interval; null for the last
        std::deque<Record> records;
        bool full = false;  // the preceding level reached the end of the range

        void Add(const Record& record);
        // t: the begin of the preceding level's range.
        void Advance(r6600::FILETIME t);
        // The count-weighted mean of the records into block (its other fields kept).
        void Compute(r6600::AveragingBlock& block) const;
    };

    // Restores the backup at `path` (or prepares the made-up history), marks the record
    // used and, with "report" above 0, opens the log (logging the state when asked).
    // backupPeriod: completed windows between backups (0: after every one). A length of 0
    // takes its default.
    LongTermAveraging(r6600::LongTermAverage& average, std::wstring path, bool logInitState,
                      uint32_t backupPeriod, uint64_t length1, uint64_t length2, uint64_t length3,
                      uint64_t length4);
    // Writes the backup once more and closes the log.
    ~LongTermAveraging();
    LongTermAveraging(const LongTermAveraging&) = delete;
    LongTermAveraging& operator=(const LongTermAveraging&) = delete;

    // One reading: its times, value (the no-value marker for a reading that has none), status
    // word and valid flag for the live record.
    void AddValue(r6600::FILETIME begin, r6600::FILETIME end, double value, int32_t status,
                  uint8_t valid);
    // Writes the backup file; errors are swallowed (the next completed window tries again).
    void Backup();

    const LiveWindow& Live() const { return live_; }
    const AveragingInterval& Interval(int index) const { return intervals_[index]; }
    const std::wstring& Path() const { return path_; }

  private:
    void Restore();
    // Reads the backup; false at the first field that fails (what was read stays).
    bool ReadBackup(r6600::Stream& stream);
    bool WriteBackup(r6600::Stream& stream) const;
    void ResetState();
    void StartLive(r6600::FILETIME t);
    void CompleteLive();
    void ComputeIntervals();
    void BackFill(r6600::FILETIME begin, double value, int32_t status, uint8_t valid);
    void LogCompleted();
    bool Logging() const;

    std::wstring path_;
    uint32_t backupPeriod_ = 0;
    uint32_t completedSinceBackup_ = 0;
    r6600::LongTermAverage& average_;  // not owned
    LiveWindow live_;
    AveragingInterval intervals_[3];
    std::string pendingText_;
    Logger log_;
    bool logOpen_ = false;
    bool backFill_ = false;
    // Set while the made-up history is fed: no log text and no backups then.
    bool quiet_ = false;
};
