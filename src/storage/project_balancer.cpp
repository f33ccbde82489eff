/*
 * Keeps one balancing project in memory and in a single file: a setup, a table of plane records
 * and a flat list of run entries. With P planes, each run takes P neighbouring entries: run 0 is
 * the initial run, runs 1 to P are the trial runs and later ones carry correction weights. Open
 * reads the file into memory and hands it to Load, while Save serialises through SaveTo and then
 * replaces the file. Editing methods usually cut the runs after the edited one, change the entry,
 * call ComputeRun and finally AddRun, which appends a new run once the last is complete. Values
 * are stored with their own units and converted to the setup's units when queried.
 */
#include "storage/project_balancer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "core/definitions.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "core/phasor.h"
#include "core/stream.h"
#include "core/stream_mem.h"
#include "core/unit_conversion.h"
#include "core/whole_file.h"
#include "params/balancing_limits.h"
#include "storage/balancing_math.h"
#include "storage/safe_save.h"

namespace r6600 {

using balancing::has_value;

namespace {

// A named object rather than a literal, because the amplitude conversion takes its detections by
// address.
constexpr int32_t kRms = 3;

// The failure code of a stream operation that reported none.
Ret failure_code(const Stream& stream, Ret fallback) {
    return stream.lastError == NoError ? fallback : stream.lastError;
}

// Stores the low byte first whatever the byte order of the machine: 258 becomes 02 01 00 00. The
// shifts work on an unsigned copy, so -1 gives four FF bytes without shifting a negative number.
bool write_int32(Stream& stream, int32_t value) {
    uint8_t bytes[4];
    const auto u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(u >> (8 * i));
    return stream.Write(bytes, 4);
}

// Counterpart of write_int32. When fewer than four bytes can be read, value keeps what it held
// before.
bool read_int32(Stream& stream, int32_t& value) {
    uint8_t bytes[4];
    if (!stream.Read(bytes, 4))
        return false;
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= uint32_t{bytes[i]} << (8 * i);
    value = static_cast<int32_t>(u);
    return true;
}

// A run record whose declared size runs past the end of the data is cut short: refused
// before its fields (and its block-angle list) are read. Nothing is checked when the
// position or size cannot be taken; the record's own reader then decides.
bool run_record_fits(Stream& stream) {
    const int64_t position = stream.Tell();
    const int64_t size = stream.GetSize();
    // With fewer than four bytes left there is no size word to test. This is also the state after
    // the last record, where the failing read has to report the end of the data itself.
    if (position < 0 || size < 0 || size - position < 4)
        return true;
    int32_t declared = 0;
    // The size word belongs to the record, so the stream goes back to it before the record is
    // read.
    if (!read_int32(stream, declared) || !stream.Seek(static_cast<uint64_t>(position)))
        return true;
    // The declared size counts from the size word itself: at position 100 of 160 bytes, 60 is
    // accepted and 64 refused. A negative size turns into a huge unsigned one, -1 into 4294967295,
    // and so fails the same test.
    if (static_cast<uint32_t>(declared) > static_cast<uint64_t>(size - position)) {
        // Load takes Eof for the normal end of the runs. This code keeps a cut record from passing
        // as that end.
        stream.lastError = StructSizeError;
        return false;
    }
    return true;
}

}  // namespace

// The pointer may be null; the operations that work on a project file by directory and name pass
// none.
ProjectBalancer::ProjectBalancer(const int32_t* defaultDetection) : setup_(defaultDetection) {}

ProjectBalancer::~ProjectBalancer() = default;

// --- Project life ------------------------------------------------------------------------

void ProjectBalancer::Clear() {
    // The setup is left alone, so callers that need a fresh one build it themselves. With
    // directory and name empty, a later Save answers FileNotSpecified instead of writing an empty
    // project. Only the open bit of the state is dropped.
    entries_.clear();
    planes_.clear();
    state &= ~kOpenFlag;
    directory.clear();
    name.clear();
}

Ret ProjectBalancer::Open(std::wstring_view dir, std::wstring_view projectName) {
    // Tested before anything changes, so a refused name leaves the project that is currently
    // loaded as it was.
    if (!is_single_name_component(projectName))
        return InvalidName;
    // GetPath needs the new location already here, although Load clears it again.
    directory = dir;
    name = projectName;
    WholeFile file = read_whole_file(GetPath());
    StreamMem stream;
    if (file.state != FileRead::Read || !stream.AttachVector(&file.bytes)) {
        const Ret code = file.state != FileRead::Read ? file.code : stream.lastError;
        // Old data must not stay behind under the new name, where Save would write it.
        Clear();
        // The fresh setup takes over the default detection pointer, which would otherwise be lost
        // with the old values.
        setup_ = BalancingSetup(setup_.defaultDetection);
        return code;
    }
    const Ret code = Load(stream);
    if (code != NoError)
        return code;
    // Load began with Clear, which emptied both members. Without setting them again the opened
    // project could not be saved.
    directory = dir;
    name = projectName;
    return NoError;
}

// Reads the version, the setup, P plane records and then entries up to the end of the stream. The
// layout holds no count of entries. After a failure the project is empty with a fresh setup, never
// half loaded.
Ret ProjectBalancer::Load(Stream& stream) {
    Clear();
    auto fail = [&](Ret code) {
        Clear();
        setup_ = BalancingSetup(setup_.defaultDetection);
        return code;
    };
    int32_t version = 0;
    if (!read_int32(stream, version))
        return fail(failure_code(stream, Read));
    // Versions 3, 4 and 5 are read here. 0 to 2 are reported as convertible, while negative
    // numbers and those from 6 on are plain bad versions.
    if (version < 3 || version > 5)
        return fail(version >= 0 && version <= 2 ? BadVersionConvertable : BadVersion);
    if (!setup_.Read(stream))
        return fail(failure_code(stream, Read));
    // The number of plane records follows from the setup just read, so the setup has to come first
    // and the table must have its size before the loop.
    const int32_t planeCount = setup_.GetPlaneCount();
    ResizePlaneTable(planeCount);
    for (auto& plane : planes_) {
        if (!plane.Read(stream))
            return fail(failure_code(stream, Read));
    }
    // The loop below is judged by the error it ends with, so nothing from the earlier reads may
    // remain in lastError.
    stream.lastError = NoError;
    for (;;) {
        if (!run_record_fits(stream))
            break;
        BalancingRun entry;
        if (!entry.Read(stream))
            break;
        entries_.push_back(std::move(entry));
    }
    // A reader that stops without giving a code counts as a read failure; only an explicit Eof
    // means that all entries were taken.
    Ret code = failure_code(stream, Read);
    if (code == Eof)
        code = NoError;
    if (code != NoError)
        return fail(code);
    // Entries of a run that has fewer than P of them cannot be addressed; they would shift
    // every run added later.
    entries_.resize(static_cast<size_t>(RunCount()) * static_cast<size_t>(planeCount));
    // Kinds and plane numbers are set again from the position in the list. Runs that are
    // incomplete but carry no error flags are computed, and whatever follows the first run still
    // incomplete is dropped.
    Renumber(true);
    state |= kOpenFlag;
    return NoError;
}

Ret ProjectBalancer::Save() {
    if (directory.empty() || name.empty())
        return FileNotSpecified;
    // Checked here as well as in Open, because the name can come from SetTo-like paths such as
    // CreateProject that assign it directly.
    if (!is_single_name_component(name))
        return InvalidName;
    // Everything is serialised into memory first. If a record fails to write, the file on disc has
    // not been touched yet.
    std::vector<uint8_t> bytes;
    StreamMem memory;
    if (!memory.AttachVector(&bytes))
        return failure_code(memory, Write);
    const Ret written = SaveTo(memory);
    if (written != NoError)
        return written;

    // The length is passed along with the pointer because the data is binary and a zero byte must
    // not end it.
    return save_file_replacing(
        GetPath(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Writes the layout that Load expects, with the version number depending on whether the project
// uses sliding blocks.
Ret ProjectBalancer::SaveTo(Stream& stream) {
    if (!write_int32(stream, IsSlidingBlocks() ? kVersionSlidingBlocks : kVersion))
        return failure_code(stream, Write);
    if (!setup_.Write(stream))
        return failure_code(stream, Write);
    // Load reads exactly P plane records, so P are written even when the table is empty or
    // shorter; otherwise the first entries would be read as planes.
    const int32_t planeCount = GetPlaneCount();
    for (int32_t p = 0; p < planeCount; ++p) {
        BalancingPlane plane;
        if (const BalancingPlane* record = PlaneRecord(p))
            plane = *record;
        else
            plane.channel = static_cast<uint8_t>(p);  // what a new table would hold
        if (!plane.Write(stream))
            return failure_code(stream, Write);
    }
    for (const auto& entry : entries_) {
        if (!entry.Write(stream))
            return failure_code(stream, Write);
    }
    return NoError;
}

// --- Plane table -----------------------------------------------------------------------

void ProjectBalancer::ResizePlaneTable(int32_t n) {
    // A table that already has n records keeps them. Any other size rebuilds it completely: going
    // from 2 to 3 planes also resets the first two records, and plane i gets channel i again.
    n = std::max(n, 0);
    if (!planes_.empty() && planes_.size() == static_cast<size_t>(n))
        return;
    planes_.assign(static_cast<size_t>(n), BalancingPlane{});
    for (int32_t i = 0; i < n; ++i)
        planes_[static_cast<size_t>(i)].channel = static_cast<uint8_t>(i);
}

// Copies whole records, not just their channels. Surplus records are ignored; too few, or an empty
// table, change nothing and return false.
bool ProjectBalancer::SetPlaneChannels(std::span<const BalancingPlane> records) {
    const auto planeCount = static_cast<size_t>(GetPlaneCount());
    if (planes_.empty() || records.size() < planeCount)
        return false;
    const size_t n = std::min(planeCount, planes_.size());
    std::copy_n(records.begin(), n, planes_.begin());
    return true;
}

// A missing record also gives 0, which cannot be told from a real channel 0. Callers that write
// the result into an entry therefore test for an empty table first.
uint8_t ProjectBalancer::PlaneChannel(int32_t p) const {
    const BalancingPlane* record = PlaneRecord(p);
    return record != nullptr ? record->channel : 0;
}

// The pointer refers into the table and is valid only until the table is rebuilt.
const BalancingPlane* ProjectBalancer::PlaneRecord(int32_t p) const {
    if (p < 0 || static_cast<size_t>(p) >= planes_.size())
        return nullptr;
    return &planes_[static_cast<size_t>(p)];
}

const BalancingPlane* ProjectBalancer::PlaneTable() const {
    return planes_.empty() ? nullptr : planes_.data();
}

// Without a table each plane is taken to have a channel of its own. Otherwise a channel counts at
// its first appearance only: channels 0, 1, 0 give 2.
int32_t ProjectBalancer::DistinctChannelCount() const {
    const int32_t planeCount = GetPlaneCount();
    if (planes_.empty())
        return planeCount;
    if (planeCount < 2)
        return 1;
    int32_t count = 0;
    const auto n = std::min(static_cast<size_t>(planeCount), planes_.size());
    for (size_t i = 0; i < n; ++i) {
        bool seen = false;
        for (size_t j = 0; j < i; ++j)
            seen = seen || planes_[j].channel == planes_[i].channel;
        if (!seen)
            ++count;
    }
    return count;
}

// --- Project files -----------------------------------------------------------------------

Ret ProjectBalancer::ClearProjectRuns(std::wstring_view dir, std::wstring_view projectName) {
    // Setup and plane table are written back unchanged, so the file afterwards holds a project
    // with no entries at all. A file that does not open is not rewritten.
    ProjectBalancer project(nullptr);
    const Ret code = project.Open(dir, projectName);
    if (code != NoError)
        return code;
    project.ClearRuns();
    return project.Save();
}

// Copies the setup and the plane table but no runs. The source is opened first, so its failure is
// reported before an existing target is.
Ret ProjectBalancer::CopyProjectSetup(std::wstring_view dir, std::wstring_view newName,
                                      std::wstring_view sourceName) {
    if (!is_single_name_component(newName))
        return InvalidName;
    ProjectBalancer source(nullptr);
    const Ret code = source.Open(dir, sourceName);
    if (code != NoError)
        return code;
    ProjectBalancer copy(nullptr);
    copy.setup_ = source.setup_;
    copy.setup_.defaultDetection = nullptr;
    copy.planes_ = source.planes_;
    copy.directory = dir;
    copy.name = newName;
    // Save makes this check too, but it has to come before the existence test, which would
    // otherwise look at a path without a directory.
    if (dir.empty())
        return FileNotSpecified;
    if (path_exists(copy.GetPath()))
        return ItemExists;
    return copy.Save();
}

// Copies the file as it is, runs included and without parsing it, so a version that Load refuses
// can be copied too. An existing target is refused rather than replaced.
Ret ProjectBalancer::CopyProjectFile(std::wstring_view dir, std::wstring_view newName,
                                     std::wstring_view sourceName) {
    if (!is_single_name_component(newName) || !is_single_name_component(sourceName))
        return InvalidName;
    if (dir.empty())
        return FileNotSpecified;
    const std::wstring source = path_join(dir, sourceName);
    const std::wstring target = path_join(dir, newName);
    if (path_exists(target))
        return ItemExists;
    return copy_file_counted(source, target, nullptr, nullptr, true);
}

Ret ProjectBalancer::CreateProject(std::wstring_view dir, std::wstring_view projectName,
                                   const BalancingSetup& setup) {
    if (!is_single_name_component(projectName))
        return InvalidName;
    if (dir.empty())
        return FileNotSpecified;
    ProjectBalancer project(nullptr);
    project.setup_ = setup;
    // The new project keeps its own copy of the setup and must not hold on to the caller's
    // detection pointer.
    project.setup_.defaultDetection = nullptr;
    // Gives the planes the channels 0 to P-1, taking P from the setup assigned just before.
    project.ResizePlaneTable(project.GetPlaneCount());
    project.directory = dir;
    project.name = projectName;
    if (path_exists(project.GetPath()))
        return ItemExists;
    return project.Save();
}

Ret ProjectBalancer::DeleteProjectFile(std::wstring_view dir, std::wstring_view projectName) {
    if (!is_single_name_component(projectName))
        return InvalidName;
    // Whatever the reason for the failure, the caller sees Write.
    return remove_file(path_join(dir, projectName), nullptr) == NoError ? NoError : Write;
}

// Looks at the initial run alone. A project that cannot be opened counts as one without data.
bool ProjectBalancer::ProjectHasData(std::wstring_view dir, std::wstring_view projectName) {
    ProjectBalancer project(nullptr);
    if (project.Open(dir, projectName) != NoError)
        return false;
    return project.HasRunData(0);
}

// --- Editing -----------------------------------------------------------------------------

BalancingRun ProjectBalancer::NewEntry(int32_t run) const {
    // Fills in what depends on the run; plane, channel and block angles are left to AddRun.
    BalancingRun entry = default_balancing_run();
    entry.speedUnit = kUnitHz;
    entry.dfAmplitude = 0.0;  // 0 is "no dynamic factor" as well
    entry.dfPhase = 0.0;
    entry.dfDetection = 0;
    entry.time = local_time_now();
    RunKindOf(run, entry.runKind, entry.isTrim);
    return entry;
}

void ProjectBalancer::ResetMeasuredState(BalancingRun& entry, bool clearViewCache,
                                         bool clearBlocks) const {
    entry.Reset(clearViewCache, clearBlocks);
    if (clearViewCache)
        entry.viewCache.further.clear();
}

// Appends one run of P entries if the list is empty or its last run is complete; otherwise it adds
// nothing and returns false. On an empty list this creates the initial run.
bool ProjectBalancer::AddRun() {
    // Cuts everything behind the first incomplete run. After that, testing the last run is enough
    // to know that all runs are complete.
    Renumber(false);
    const int32_t n = RunCount();
    if (n > 0 && !IsRunComplete(n - 1))
        return false;
    const int32_t planeCount = GetPlaneCount();
    // The entries are collected aside because Entry and ComputeSplit still read the existing list.
    // Appending at once could move that list in memory and change RunCount halfway through the
    // planes.
    std::vector<BalancingRun> added;
    for (int32_t p = 0; p < planeCount; ++p) {
        BalancingRun entry = NewEntry(n);
        entry.plane = static_cast<uint8_t>(p);
        if (!planes_.empty())
            entry.channel = PlaneChannel(p);
        // Trial runs start with the block positions of the initial run. Later runs take those
        // proposed by the split of the run before, provided the split is of the kind that gives
        // block angles.
        if (n >= 1 && n <= planeCount) {
            if (const BalancingRun* initial = Entry(0, p))
                entry.blockAngles = initial->blockAngles;
        } else if (n > planeCount) {
            SplitResult split;
            if (ComputeSplit(n - 1, p, split) && split.kind == 3)
                entry.blockAngles = split.blockAngles;
        }
        added.push_back(std::move(entry));
    }
    for (auto& entry : added)
        entries_.push_back(std::move(entry));
    return true;
}

// Keeps runs 0 to n-1, so callers pass r + 1 to keep run r. It only shortens the list: entries of
// the kept runs stay where they are, and pointers to them remain valid.
void ProjectBalancer::TruncateRuns(int32_t n) {
    n = std::max(n, 0);
    if (RunCount() <= n)
        return;
    entries_.resize(static_cast<size_t>(n) * static_cast<size_t>(GetPlaneCount()));
}

void ProjectBalancer::ClearRuns() {
    entries_.clear();
}

// Brings the stored numbering in line with the list and makes the first incomplete run the last
// one. With P = 2 and five runs, an incomplete run 2 leaves runs 0, 1 and 2.
void ProjectBalancer::Renumber(bool recompute) {
    const int32_t planeCount = GetPlaneCount();
    for (int32_t r = 0; r < RunCount(); ++r) {
        int32_t kind = 0;
        int32_t isTrim = 0;
        RunKindOf(r, kind, isTrim);
        bool errors = false;
        for (int32_t p = 0; p < planeCount; ++p) {
            BalancingRun& entry = *Entry(r, p);
            entry.runKind = kind;
            entry.isTrim = isTrim;
            entry.plane = static_cast<uint8_t>(p);
            errors = errors || entry.errorFlags != 0;
        }
        // A run with an error flag in any plane is not computed again, so its flags stay as they
        // were stored.
        if (recompute && !errors && !IsRunComplete(r))
            ComputeRun(r, false);
        // Asked again because ComputeRun may just have completed the run. The break matters too,
        // as nothing remains behind this run.
        if (!IsRunComplete(r)) {
            TruncateRuns(r + 1);
            break;
        }
    }
}

// Later runs build on this one, so they are dropped before the new values are stored. Returns
// false when the entry does not exist.
bool ProjectBalancer::StoreMeasurement(int32_t r, int32_t p, FILETIME time, uint8_t source,
                                       double amplitude, double phase, double speed) {
    TruncateRuns(r + 1);
    BalancingRun* entry = Entry(r, p);
    if (entry == nullptr)
        return false;
    // The initial run sets the balancing speed, kept in Hz. Every plane measured in it overwrites
    // the value, so the last one counts; a speed that cannot be converted is stored as 0.
    if (r == 0 && has_value(speed)) {
        double hz = 0.0;
        if (!convert_value(speed, hz, &setup_.speedUnit, &kUnitHz, nullptr, nullptr) ||
            !has_value(hz))
            hz = 0.0;
        setup_.balancingSpeed = hz;
    }
    ResetMeasuredState(*entry, source != 0, false);
    entry->source = source;
    entry->time = time;
    // The reading is stored as given, together with the units and detection in force now.
    // RunValues converts from these, so changing the setup's units later does not alter its
    // meaning.
    entry->vibrationUnit = setup_.vibrationUnit;
    entry->speedUnit = setup_.speedUnit;
    entry->detection = EffectiveDetection();
    if (!planes_.empty())
        entry->channel = PlaneChannel(p);
    entry->amplitude = amplitude;
    entry->phase = phase;
    entry->speed = speed;
    // Has to come before AddRun, which appends the next run only if this one has become complete.
    ComputeRun(r, false);
    AddRun();
    return true;
}

// The trial weight of plane p is kept in the initial run's entry for that plane and belongs to
// trial run p + 1. Changing it resets that trial run in all planes and drops the runs after it:
// for p = 0, runs 0 and 1 remain.
void ProjectBalancer::SetTrialWeight(int32_t p, double mass, double angle) {
    BalancingRun* initial = Entry(0, p);
    if (initial == nullptr)
        return;
    // Starts as invalid, so a conversion that writes nothing leaves the weight undefined instead
    // of zero or stale.
    double converted = invalid_double();
    convert_value(mass, converted, &setup_.massUnit, &initial->massUnit, nullptr, nullptr);
    initial->mass = converted;
    initial->massAngle = angle;
    for (int32_t q = 0; q < GetPlaneCount(); ++q) {
        if (BalancingRun* trial = Entry(p + 1, q))
            ResetMeasuredState(*trial, true, true);
    }
    TruncateRuns(p + 2);
}

// Takes a factor given by the user in place of a trial measurement. k counts trial runs from 0, so
// k = 0 writes to run 1.
bool ProjectBalancer::EnterDynamicFactor(int32_t k, int32_t p, FILETIME time, double dfAmplitude,
                                         double dfPhase) {
    // A k outside the trial runs would write into the initial run or drop correction runs.
    if (k < 0 || k + 1 > GetPlaneCount())
        return false;
    TruncateRuns(k + 2);
    BalancingRun* entry = Entry(k + 1, p);
    if (entry == nullptr)
        return false;
    ResetMeasuredState(*entry, true, false);
    entry->source = 1;
    entry->time = time;
    if (!planes_.empty())
        entry->channel = PlaneChannel(p);
    entry->SetReading(dfAmplitude, dfPhase);
    // The factor no longer comes from a known weight, so the trial weight of plane k is withdrawn.
    // IsDynamicFactorEntered relies on this to tell entered factors from measured ones.
    if (BalancingRun* initial = Entry(0, k)) {
        set_invalid(initial->mass);
        set_invalid(initial->massAngle);
    }
    ComputeRun(k + 1, false);
    AddRun();
    return true;
}

// Replaces the factor alone: no run is dropped or computed. Use EnterDynamicFactor when the runs
// that depend on it have to follow.
bool ProjectBalancer::SetDynamicFactor(int32_t k, int32_t p, double amplitude, double phase) {
    if (k < 0 || k >= GetPlaneCount())
        return false;
    BalancingRun* entry = Entry(k + 1, p);
    if (entry == nullptr)
        return false;
    const int32_t detection = EffectiveDetection();
    double a = 0.0, ph = 0.0, s = 0.0;
    // Converts from the setup's vibration unit and detection to mm/s RMS. The entry's speed goes
    // along because displacement, velocity and acceleration can be converted into each other only
    // at a known frequency; its own unit stays the same.
    if (!convert_amplitude_phase(amplitude, phase, entry->speed, a, ph, s, &setup_.vibrationUnit,
                                 &kUnitMmPerS, &entry->speedUnit, &entry->speedUnit, &detection,
                                 &kRms, setup_.angleAgainstRotation != 0))
        return false;
    entry->SetReading(a, ph);
    return true;
}

// Splits the complex factor into amount and angle: 3+4i has the amplitude 5 and an angle of about
// 53.13 degrees.
bool ProjectBalancer::StoreDynamicFactor(int32_t k, int32_t p, std::complex<double> value) {
    return SetDynamicFactor(k, p, std::abs(value),
                            normalize_angle(balancing::angle_degrees(value)));
}

void ProjectBalancer::SetBlockAngles(int32_t r, int32_t p, const std::vector<double>& angles) {
    TruncateRuns(r + 1);
    BalancingRun* entry = Entry(r, p);
    if (entry == nullptr)
        return;
    entry->blockAngles = angles;
    // Moving the blocks of the initial run changes the reference for the trial, so the trial
    // weight derived from it no longer holds.
    if (r == 0) {
        set_invalid(entry->mass);
        set_invalid(entry->massAngle);
        return;
    }
    // Only the plane that trial run r belongs to, r - 1, yields a trial weight. In other planes
    // and in correction runs storing the angles is all there is to do.
    if (r > GetPlaneCount() || p != r - 1)
        return;
    // Run r was found above, so run 0 exists as well and needs no null check.
    BalancingRun& initial = *Entry(0, p);
    // Both block vectors in the unit the trial mass is kept in.
    const std::complex<double> difference =
        entry->GetAngleVector(initial.massUnit) - initial.GetAngleVector(initial.massUnit);
    // With sliding blocks the trial weight is the change of the block vector. From 10 at 0 degrees
    // to 10 at 90 degrees the difference is -10+10i, a trial weight of 14.14 at 135 degrees.
    initial.mass = std::abs(difference);
    initial.massAngle = normalize_angle(balancing::angle_degrees(difference));
    // The readings of this run were taken with the old block positions. The new angles themselves
    // must survive, hence the last argument.
    for (int32_t q = 0; q < GetPlaneCount(); ++q)
        ResetMeasuredState(*Entry(r, q), false, false);
    TruncateRuns(p + 2);
}

std::vector<double> ProjectBalancer::BlockAngles(int32_t r, int32_t p) const {
    const BalancingRun* entry = Entry(r, p);
    return entry != nullptr ? entry->blockAngles : std::vector<double>{};
}

// The entry keeps its place in the list and merely becomes incomplete; the runs behind it are
// dropped, even when p is out of range.
void ProjectBalancer::ResetEntry(int32_t r, int32_t p, bool clearBlocks) {
    if (BalancingRun* entry = Entry(r, p))
        ResetMeasuredState(*entry, true, clearBlocks);
    TruncateRuns(r + 1);
}

void ProjectBalancer::ResetRun(int32_t r, bool clearBlocks) {
    for (int32_t p = 0; p < GetPlaneCount(); ++p) {
        if (BalancingRun* entry = Entry(r, p))
            ResetMeasuredState(*entry, true, clearBlocks);
    }
    TruncateRuns(r + 1);
}

void ProjectBalancer::SetSplitAngles(int32_t r, int32_t p, double angle1, double angle2) {
    if (BalancingRun* entry = Entry(r, p)) {
        entry->splitAngle1 = angle1;
        entry->splitAngle2 = angle2;
    }
}

void ProjectBalancer::SetSplitComponents(int32_t r, int32_t p, int32_t first, int32_t second) {
    if (BalancingRun* entry = Entry(r, p)) {
        // Clamped because the field is a single byte: 300 becomes 255, where a bare cast would
        // give 44, and -1 becomes 0.
        entry->splitComponent1 = static_cast<uint8_t>(std::clamp(first, 0, 255));
        entry->splitComponent2 = static_cast<uint8_t>(std::clamp(second, 0, 255));
    }
}

// Takes over a new setup and removes just what it makes invalid: all runs, the split choices, or
// the runs after the first affected one. Null is refused without any change.
bool ProjectBalancer::ApplySetup(const BalancingSetup* newSetup) {
    if (newSetup == nullptr)
        return false;
    const BalancingSetup& next = *newSetup;
    // This and the next two decisions compare the old setup with the new one, so they must be made
    // before setup_ is overwritten.
    const bool componentsChanged =
        setup_.components1 != next.components1 || setup_.components2 != next.components2;
    const bool structural = InvalidatesAllRuns(next);
    const int32_t b = FirstAffectedRun(next);
    ResizePlaneTable(next.GetPlaneCount());
    // The detection pointer belongs to this project and not to the setup passed in, so it is
    // carried across the assignment.
    const int32_t* ownDetection = setup_.defaultDetection;
    setup_ = next;
    setup_.defaultDetection = ownDetection;
    if (structural) {
        entries_.clear();
    } else if (componentsChanged) {
        // The chosen components are numbers within the old division. Setting both to 0 makes them
        // equal, which HasSplitComponents reads as no split.
        for (auto& entry : entries_) {
            entry.splitComponent1 = 0;
            entry.splitComponent2 = 0;
            set_invalid(entry.splitAngle1);
            set_invalid(entry.splitAngle2);
        }
    }
    // Run b itself stays. From run P on it may hold a correction weight, which is computed again
    // under the new setup; later runs go if the next one holds data. With P = 2 and b = 1, run 1
    // is left alone and a filled run 2 is removed.
    if (b >= 0) {
        const BalancingRun* entry = Entry(b, 0);
        if (b >= GetPlaneCount() && entry != nullptr && !is_invalid(entry->mass))
            ComputeRun(b, false);
        if (HasRunData(b + 1))
            TruncateRuns(b + 1);
    }
    return true;
}

// A different plane count changes where each entry lies in the list, and a different balancing
// speed or a switch into or out of mode 2 also voids every run. With no entries there is nothing
// to invalidate.
bool ProjectBalancer::InvalidatesAllRuns(const BalancingSetup& next) const {
    return !entries_.empty() &&
           (setup_.GetPlaneCount() != next.GetPlaneCount() ||
            !compare_double(setup_.balancingSpeed, next.balancingSpeed) ||
            (setup_.correctionWeightMode == 2) != (next.correctionWeightMode == 2));
}

void ProjectBalancer::SetKeepTrialTemporarily(bool value) {
    if ((setup_.keepTrialTemporarily != 0) == value)
        return;
    setup_.keepTrialTemporarily = value ? 1 : 0;
    // Run P is the first with a correction weight, so the setting takes effect there: with P = 2,
    // run 2 is computed again and runs from 3 on are dropped if run 3 holds data.
    const int32_t planeCount = GetPlaneCount();
    const BalancingRun* entry = Entry(planeCount, 0);
    if (entry != nullptr && !is_invalid(entry->mass))
        ComputeRun(planeCount, false);
    if (HasRunData(planeCount + 1))
        TruncateRuns(planeCount + 1);
}

bool ProjectBalancer::SetAngleDirection(bool value) {
    // Stored phases are converted with this flag, so it is fixed as soon as any run holds data.
    // The result is then true whatever was asked for; otherwise it is the value just set.
    if (HasAnyData())
        return true;
    setup_.angleAgainstRotation = value ? 1 : 0;
    return value;
}

bool ProjectBalancer::PromoteWarnings(int32_t r) {
    for (int32_t p = 0; p < GetPlaneCount(); ++p) {
        if (BalancingRun* entry = Entry(r, p)) {
            entry->CommitFlag();
            // Committing can turn a warning into an error that makes the run incomplete, and then
            // nothing may follow it. The truncation keeps run r itself, so the loop can go on to
            // its other planes.
            if (!IsRunComplete(r))
                TruncateRuns(r + 1);
        }
    }
    return IsRunComplete(r);
}

bool ProjectBalancer::PromoteWarning(int32_t r, int32_t p) {
    if (BalancingRun* entry = Entry(r, p)) {
        entry->CommitFlag();
        if (!IsRunComplete(r))
            TruncateRuns(r + 1);
    }
    return IsRunComplete(r);
}

// --- Queries -----------------------------------------------------------------------------

BalancingRun* ProjectBalancer::Entry(int32_t r, int32_t p) {
    // The lookup is written once, in the const overload. Casting the const away is valid because
    // this object is not const here.
    return const_cast<BalancingRun*>(std::as_const(*this).Entry(r, p));
}

// Returns null for a run or plane out of range, which most callers use as their range check. The
// pointer must not be kept across AddRun, since appending may move the list.
const BalancingRun* ProjectBalancer::Entry(int32_t r, int32_t p) const {
    const int32_t planeCount = GetPlaneCount();
    if (p < 0 || p >= planeCount || r < 0 || r >= RunCount())
        return nullptr;
    // Runs follow one another with P entries each: with P = 2, run 3 and plane 1 are at index 7.
    return &entries_[static_cast<size_t>(r) * static_cast<size_t>(planeCount) +
                     static_cast<size_t>(p)];
}

// Counts full runs only: five entries with two planes are 2 runs, and the fifth cannot be reached
// through Entry.
int32_t ProjectBalancer::RunCount() const {
    return static_cast<int32_t>(entries_.size() / static_cast<size_t>(GetPlaneCount()));
}

int32_t ProjectBalancer::LastCompleteRun() const {
    for (int32_t r = RunCount() - 1; r >= 0; --r) {
        if (IsRunComplete(r))
            return r;
    }
    return -1;
}

// What completes a run depends on its place, and all planes must satisfy it. With P = 2, run 0
// needs measurements, run 1 dynamic factors, run 2 dynamic factors and correction weights, and
// runs from 3 on only correction weights.
bool ProjectBalancer::IsRunComplete(int32_t r) const {
    if (r < 0 || r >= RunCount())
        return false;
    const int32_t planeCount = GetPlaneCount();
    for (int32_t p = 0; p < planeCount; ++p) {
        bool ok = false;
        if (r == 0)
            ok = IsMeasured(r, p);
        else if (r < planeCount)
            ok = HasDynamicFactor(r, p);
        else if (r == planeCount)
            ok = HasDynamicFactor(r, p) && EntryHasCorrectionWeight(r, p);
        else
            ok = EntryHasCorrectionWeight(r, p);
        if (!ok)
            return false;
    }
    return true;
}

// Stricter than AllDynamicFactorsPresent, because run P must have its correction weights too.
bool ProjectBalancer::AreTrialRunsComplete() const {
    for (int32_t r = 1; r <= GetPlaneCount(); ++r) {
        if (!IsRunComplete(r))
            return false;
    }
    return true;
}

// True if a single plane holds any reading, factor or weight. A trial weight set in run 0 counts
// as well, since it uses the same mass fields as a correction weight.
bool ProjectBalancer::HasRunData(int32_t r) const {
    for (int32_t p = 0; p < GetPlaneCount(); ++p) {
        if (HoldsMeasuredValue(r, p) || HasDynamicFactor(r, p) || EntryHasCorrectionWeight(r, p))
            return true;
    }
    return false;
}

bool ProjectBalancer::HasAnyData() const {
    for (int32_t r = 0; r < RunCount(); ++r) {
        if (HasRunData(r))
            return true;
    }
    return false;
}

// With P = 2, run 0 has kind 1, runs 1 and 2 kind 2, and run 3 kind 3. From run 4 on isTrim is set
// and the kind becomes a serial number: run 4 gives 1, run 5 gives 2.
void ProjectBalancer::RunKindOf(int32_t r, int32_t& kind, int32_t& isTrim) const {
    const int32_t planeCount = GetPlaneCount();
    isTrim = 0;
    if (r <= 0) {
        kind = 1;
    } else if (r <= planeCount) {
        kind = 2;
    } else if (r == planeCount + 1) {
        kind = 3;
    } else {
        kind = r - planeCount - 1;
        isTrim = 1;
    }
}

int32_t ProjectBalancer::PlaneIndex(int32_t r) const {
    return r >= 1 && r <= GetPlaneCount() ? r - 1 : -1;
}

// Odd indexes turn the sense of rotation round: with rotation 0, i = 1 gives 1 and i = 2 gives 0.
// Values other than 0 and 1 have no opposite and pass unchanged.
int32_t ProjectBalancer::RotationOf(int32_t i) const {
    const int32_t rotation = setup_.rotation;
    if (i >= 1 && i % 2 == 1 && (rotation == 0 || rotation == 1))
        return 1 - rotation;
    return rotation;
}

// Converts a stored reading to the setup's units. The outputs are made invalid first, so callers
// that ignore the result still find no value for an entry that does not exist.
bool ProjectBalancer::RunValues(int32_t r, int32_t p, double& amplitude, double& phase,
                                double& speed) const {
    set_invalid(amplitude);
    set_invalid(phase);
    set_invalid(speed);
    const BalancingRun* e = Entry(r, p);
    if (e == nullptr)
        return false;
    const int32_t detection = EffectiveDetection();
    return convert_amplitude_phase(e->amplitude, e->phase, e->speed, amplitude, phase, speed,
                                   &e->vibrationUnit, &setup_.vibrationUnit, &e->speedUnit,
                                   &setup_.speedUnit, &e->detection, &detection,
                                   setup_.angleAgainstRotation != 0);
}

// The outputs may be filled even when the result is false, for example for a reading with error
// flags.
bool ProjectBalancer::MeasuredValues(int32_t r, int32_t p, double& amplitude, double& phase,
                                     double& speed) const {
    const bool converted = RunValues(r, p, amplitude, phase, speed);
    return converted && IsMeasured(r, p);
}

bool ProjectBalancer::MeasuredVector(int32_t r, int32_t p, std::complex<double>& vector) const {
    double speed = 0.0;
    return MeasuredVector(r, p, vector, speed);
}

bool ProjectBalancer::MeasuredVector(int32_t r, int32_t p, std::complex<double>& vector,
                                     double& speed) const {
    vector = {invalid_double(), invalid_double()};
    double amplitude = 0.0, phase = 0.0;
    if (!MeasuredValues(r, p, amplitude, phase, speed))
        return false;
    // Unlike RunVector, which returns the success of the conversion and can leave the vector
    // invalid, a true result here guarantees a usable vector.
    if (!has_value(amplitude) || !has_value(phase))
        return false;
    vector = balancing::polar_degrees(amplitude, phase);
    return true;
}

bool ProjectBalancer::RunVector(int32_t r, int32_t p, std::complex<double>& vector) const {
    double speed = 0.0;
    return RunVector(r, p, vector, speed);
}

bool ProjectBalancer::RunVector(int32_t r, int32_t p, std::complex<double>& vector,
                                double& speed) const {
    vector = {invalid_double(), invalid_double()};
    double amplitude = 0.0, phase = 0.0;
    const bool converted = RunValues(r, p, amplitude, phase, speed);
    if (has_value(amplitude) && has_value(phase))
        vector = balancing::polar_degrees(amplitude, phase);
    return converted;
}

// Returns 0 in max when no plane has a value. If a plane fails to convert, the result is false and
// max covers just the planes before it.
bool ProjectBalancer::RunMaxAmplitude(int32_t r, double& max) const {
    max = 0.0;
    for (int32_t p = 0; p < GetPlaneCount(); ++p) {
        double amplitude = 0.0, phase = 0.0, speed = 0.0;
        if (!RunValues(r, p, amplitude, phase, speed))
            return false;
        if (has_value(amplitude) && amplitude > max)
            max = amplitude;
    }
    return true;
}

double ProjectBalancer::MaxAmplitude() const {
    double max = 0.0;
    for (int32_t r = 0; r < RunCount(); ++r) {
        for (int32_t p = 0; p < GetPlaneCount(); ++p) {
            double amplitude = 0.0, phase = 0.0, speed = 0.0;
            // The result can be ignored because values that are missing are filtered out by the
            // test that follows.
            RunValues(r, p, amplitude, phase, speed);
            if (has_value(amplitude) && amplitude > max)
                max = amplitude;
        }
    }
    return max;
}

bool ProjectBalancer::ErrorFlags(int32_t r, int32_t p, uint8_t& flags) const {
    const BalancingRun* e = Entry(r, p);
    // A missing entry reads as all bits set, so check the return value before testing single
    // flags.
    flags = e != nullptr ? e->errorFlags : 255;
    return e != nullptr;
}

bool ProjectBalancer::WarningFlags(int32_t r, int32_t p, uint8_t& flags) const {
    const BalancingRun* e = Entry(r, p);
    flags = e != nullptr ? e->warningFlags : 255;
    return e != nullptr;
}

// Translates the error flags into marks for the four displayed values. A missing entry, missing
// values or a missing trial weight mark everything; too little trial effect marks the readings but
// not the weight.
void ProjectBalancer::ErrorMarks(int32_t r, int32_t p, bool& amplitudeMark, bool& phaseMark,
                                 bool& speedMark, bool& weightMark) const {
    const BalancingRun* e = Entry(r, p);
    const uint8_t flags = e != nullptr ? e->errorFlags : 0;
    const bool all = e == nullptr || (flags & (kMissingValues | kNoTrialWeight)) != 0;
    const bool effect = (flags & kLowTrialEffect) != 0;
    amplitudeMark = all || effect || (flags & kBadAmplitude) != 0;
    phaseMark = all || effect || (flags & kBadPhase) != 0;
    speedMark = all || effect || (flags & (kSpeedTolerance | kBadSpeed)) != 0;
    weightMark = all || (flags & kNoSolution) != 0;
}

// Returns the mass in the setup's unit. An undefined weight shows as an invalid mass, while its
// angle is given as 0.
bool ProjectBalancer::GetTrialWeight(int32_t p, double& mass, double& angle) const {
    set_invalid(mass);
    angle = 0.0;
    const BalancingRun* e = Entry(0, p);
    if (e == nullptr)
        return false;
    const bool converted =
        convert_value(e->mass, mass, &e->massUnit, &setup_.massUnit, nullptr, nullptr);
    angle = has_value(e->massAngle) ? e->massAngle : 0.0;
    return converted;
}

double ProjectBalancer::TrialWeightAngle(int32_t p) const {
    const BalancingRun* e = Entry(0, p);
    return e != nullptr && has_value(e->massAngle) ? e->massAngle : 0.0;
}

// k counts trial runs from 0, so the factor comes from run k + 1. It is returned in the units it
// is stored in; GetDynamicFactorDisplay converts it.
bool ProjectBalancer::GetDynamicFactor(int32_t k, int32_t p, double& amplitude,
                                       double& phase) const {
    set_invalid(amplitude);
    set_invalid(phase);
    if (k < 0 || k >= GetPlaneCount() || !HasDynamicFactor(k + 1, p))
        return false;
    const BalancingRun* e = Entry(k + 1, p);
    amplitude = e->dfAmplitude;
    phase = e->dfPhase;
    return true;
}

// Here speed is an input in the setup's speed unit; it is the speed at which the factor is to be
// expressed, not the one stored with the run.
bool ProjectBalancer::GetDynamicFactorDisplay(int32_t k, int32_t p, double speed, double& amplitude,
                                              double& phase) const {
    double stored = 0.0, storedPhase = 0.0;
    if (!GetDynamicFactor(k, p, stored, storedPhase))
        return false;
    const BalancingRun* e = Entry(k + 1, p);
    const int32_t detection = EffectiveDetection();
    double outSpeed = 0.0;
    return convert_amplitude_phase(stored, storedPhase, speed, amplitude, phase, outSpeed,
                                   &e->dfUnit, &setup_.vibrationUnit, &setup_.speedUnit,
                                   &setup_.speedUnit, &e->dfDetection, &detection,
                                   setup_.angleAgainstRotation != 0);
}

// Returns the first run whose result changes with the other setup, or -1. If the trial weight of
// plane p stays on in one setup but not in the other, that is run p + 1: keep bits 01 against 11
// differ in plane 1 and give 2.
int32_t ProjectBalancer::FirstAffectedRun(const BalancingSetup& other) const {
    auto staysOn = [](const BalancingSetup& s, int32_t p) {
        return s.correctionWeightMode == 2 || ((s.keepTrialBits >> p) & 1) != 0;
    };
    for (int32_t p = 0; p < GetPlaneCount(); ++p) {
        if (staysOn(setup_, p) != staysOn(other, p))
            return p + 1;
    }
    const bool otherTemporarily =
        other.correctionWeightMode == 2 || other.keepTrialTemporarily != 0;
    // Keeping the weight temporarily concerns plane 0 alone and makes no difference if that weight
    // stays on anyway.
    if (!staysOn(setup_, 0) && (setup_.keepTrialTemporarily != 0) != otherTemporarily)
        return 1;
    return -1;
}

// Gives one code per plane, 0 meaning nothing to do. With P = 2, no keep bits and no temporary
// keeping, run 1 gives 3, 0 and run 2 gives 0, 2; with temporary keeping run 2 gives 2, 2.
std::vector<int32_t> ProjectBalancer::TrialWeightInstructions(int32_t r) const {
    const int32_t planeCount = GetPlaneCount();
    std::vector<int32_t> values(static_cast<size_t>(planeCount), 0);
    if (IsSlidingBlocks() || r <= 0 || r > planeCount || !IsRunComplete(r))
        return values;
    if (r < planeCount) {
        values[static_cast<size_t>(r - 1)] = TrialWeightStaysOn(r - 1) ? 1 : 3;
        return values;
    }
    for (int32_t p = 0; p < planeCount; ++p) {
        if (TrialWeightStaysOn(p))
            values[static_cast<size_t>(p)] = 1;
    }
    if (!TrialWeightStaysOn(0))
        values[0] = setup_.keepTrialTemporarily != 0 ? 2 : 0;
    // Set last on purpose: with a single plane, plane 0 is also the last one, and this value must
    // win over the one for temporary keeping.
    values[static_cast<size_t>(planeCount - 1)] = TrialWeightStaysOn(planeCount - 1) ? 1 : 2;
    return values;
}

// Gives access to the cache inside the entry, so the pointer lasts no longer than the entry stays
// in place.
BalancingViewCache* ProjectBalancer::ViewCache(int32_t r, int32_t p) {
    BalancingRun* e = Entry(r, p);
    return e != nullptr ? &e->viewCache : nullptr;
}

// Judges by plane 0 only and ignores error flags, which makes it weaker than IsRunComplete.
bool ProjectBalancer::HasCorrectionWeight(int32_t r) const {
    const BalancingRun* e = Entry(r, 0);
    return r >= GetPlaneCount() && e != nullptr && !is_invalid(e->mass);
}

int32_t ProjectBalancer::FillVectorTable(BalancingVectorTable& table) const {
    const int32_t planeCount = GetPlaneCount();
    table.Init(planeCount, setup_.vibrationUnit, EffectiveDetection());
    for (int32_t p = 0; p < planeCount; ++p) {
        for (int32_t r = 0; r < RunCount(); ++r) {
            double amplitude = 0.0, phase = 0.0, speed = 0.0;
            RunValues(r, p, amplitude, phase, speed);
            // Stops at the first gap, so the points of a plane belong to consecutive runs from run
            // 0 on. Skipping a run instead would shift the later ones in the table.
            if (!has_value(amplitude) || !has_value(phase) || !has_value(speed))
                break;
            const std::complex<double> v = balancing::polar_degrees(amplitude, phase);
            table.Add(p, v.real(), v.imag());
        }
    }
    // The index of the last run, or -1 without runs, however many points were added.
    return RunCount() - 1;
}

std::vector<std::shared_ptr<Extreme<int>>> ProjectBalancer::ComponentLimits(bool forPlane2) const {
    return {make_weak_min<int>(1), make_weak_max<int>(ComponentCount(forPlane2 ? 1 : 0))};
}

BoundSet ProjectBalancer::PositiveLimits() {
    return kBalancingLimits.PositiveBounds();
}

BoundSet ProjectBalancer::AngleLimits() {
    return kBalancingLimits.AngleBounds();
}

BoundSet ProjectBalancer::SpeedLimits(const Unit& unit) {
    return kBalancingLimits.SpeedBounds(unit);
}

BoundSet ProjectBalancer::MassLimits(const Unit& unit) {
    return kBalancingLimits.MassBounds(unit);
}

// Compares the setup and the entries in order. Plane table, location and state flags do not take
// part.
bool ProjectBalancer::Equals(const ProjectBalancer& other) const {
    if (!setup_.Equals(other.setup_) || entries_.size() != other.entries_.size())
        return false;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].Equals(other.entries_[i]))
            return false;
    }
    return true;
}

// --- Predicates --------------------------------------------------------------------------

bool ProjectBalancer::IsMeasured(int32_t r, int32_t p) const {
    // A speed or amplitude of exactly 0 does not count as a measurement, and neither does a
    // reading with error flags.
    const BalancingRun* e = Entry(r, p);
    return e != nullptr && e->errorFlags == 0 && has_value(e->speed) && e->speed > 0 &&
           has_value(e->amplitude) && e->amplitude > 0 && has_value(e->phase);
}

bool ProjectBalancer::HoldsMeasuredValue(int32_t r, int32_t p) const {
    const BalancingRun* e = Entry(r, p);
    return e != nullptr && (has_value(e->amplitude) || has_value(e->phase) || has_value(e->speed));
}

bool ProjectBalancer::HasDynamicFactor(int32_t r, int32_t p) const {
    const BalancingRun* e = Entry(r, p);
    // An amplitude of 0 means that there is no factor, which is the value NewEntry gives to fresh
    // entries.
    return e != nullptr && e->errorFlags == 0 && has_value(e->dfAmplitude) && e->dfAmplitude > 0 &&
           has_value(e->dfPhase);
}

bool ProjectBalancer::EntryHasCorrectionWeight(int32_t r, int32_t p) const {
    const BalancingRun* e = Entry(r, p);
    return e != nullptr && e->errorFlags == 0 && has_value(e->mass) && has_value(e->massAngle);
}

bool ProjectBalancer::HasSplitAngles(int32_t r, int32_t p) const {
    const BalancingRun* e = Entry(r, p);
    // Two equal angles offer no split, so they count as none.
    return e != nullptr && has_value(e->splitAngle1) && has_value(e->splitAngle2) &&
           e->splitAngle1 != e->splitAngle2;
}

bool ProjectBalancer::HasSplitComponents(int32_t r, int32_t p) const {
    const BalancingRun* e = Entry(r, p);
    return e != nullptr && e->splitComponent1 != e->splitComponent2;
}

bool ProjectBalancer::HasErrors(int32_t r, int32_t p) const {
    const BalancingRun* e = Entry(r, p);
    return e != nullptr && e->errorFlags != 0;
}

bool ProjectBalancer::IsTrialWeightDefined(int32_t p) const {
    const BalancingRun* e = Entry(0, p);
    return e != nullptr && has_value(e->mass) && e->mass != 0.0;
}

// k is the run number here, counted from 1, unlike the index from 0 that the dynamic factor
// methods take.
bool ProjectBalancer::IsTrialRunDefined(int32_t k) const {
    return k >= 1 && k <= GetPlaneCount() && IsTrialWeightDefined(k - 1);
}

bool ProjectBalancer::IsTrialRun(int32_t r) const {
    return r >= 1 && r <= GetPlaneCount();
}

bool ProjectBalancer::AllDynamicFactorsPresent() const {
    for (int32_t r = 1; r <= GetPlaneCount(); ++r) {
        for (int32_t p = 0; p < GetPlaneCount(); ++p) {
            if (!HasDynamicFactor(r, p))
                return false;
        }
    }
    return true;
}

// Factors entered by hand do not satisfy this; AllDynamicFactorsPresent accepts both kinds.
bool ProjectBalancer::AllTrialRunsMeasured() const {
    for (int32_t r = 1; r <= GetPlaneCount(); ++r) {
        if (!IsRunMeasured(r))
            return false;
    }
    return true;
}

bool ProjectBalancer::IsRunMeasured(int32_t r) const {
    for (int32_t p = 0; p < GetPlaneCount(); ++p) {
        if (!IsMeasured(r, p))
            return false;
    }
    return true;
}

// The origin is not stored but inferred: a factor without a measurement or without a trial weight
// cannot have been calculated from them.
bool ProjectBalancer::IsDynamicFactorEntered(int32_t r, int32_t p) const {
    return IsTrialRun(r) && HasDynamicFactor(r, p) &&
           (!IsMeasured(r, p) || !IsTrialWeightDefined(r - 1));
}

// For plane 1, a components2 of 0 means the same as plane 0 and 1 means no components: with
// components1 = 6, the values 0, 1 and 4 give 6, 0 and 4. Further planes have none.
int32_t ProjectBalancer::ComponentCount(int32_t p) const {
    if (p == 0)
        return setup_.components1;
    if (p == 1) {
        if (setup_.components2 == 0)
            return setup_.components1;
        return setup_.components2 == 1 ? 0 : setup_.components2;
    }
    return 0;
}

bool ProjectBalancer::HasComponents(int32_t p) const {
    return ComponentCount(p) > 2;
}

bool ProjectBalancer::AnyPlaneHasComponents() const {
    for (int32_t p = 0; p < GetPlaneCount(); ++p) {
        if (HasComponents(p))
            return true;
    }
    return false;
}

// Without sliding blocks there is nothing to fill in, so the answer is true even for an entry that
// does not exist. Otherwise the list needs exactly one valid angle per block.
bool ProjectBalancer::AreBlockAnglesComplete(int32_t r, int32_t p) const {
    if (!IsSlidingBlocks())
        return true;
    const BalancingRun* e = Entry(r, p);
    if (e == nullptr ||
        e->blockAngles.size() != static_cast<size_t>(std::max(0, setup_.slidingBlocks)))
        return false;
    return std::all_of(e->blockAngles.begin(), e->blockAngles.end(),
                       [](double a) { return has_value(a); });
}

bool ProjectBalancer::AreRunBlockAnglesComplete(int32_t r) const {
    for (int32_t p = 0; p < GetPlaneCount(); ++p) {
        if (!AreBlockAnglesComplete(r, p))
            return false;
    }
    return true;
}

// Bit p stands for plane p: the bits 101 keep the weights of planes 0 and 2. The range check comes
// before the shift, since a negative shift count is undefined.
bool ProjectBalancer::TrialWeightStaysOn(int32_t p) const {
    return IsSlidingBlocks() || (p >= 0 && p < 8 && ((setup_.keepTrialBits >> p) & 1) != 0);
}

bool ProjectBalancer::TrialWeightStaysOnNextRun(int32_t p) const {
    return TrialWeightStaysOn(p) || (p == 0 && setup_.keepTrialTemporarily != 0);
}

}  // namespace r6600
