/*
 * Rewrites an old balancing job record by record into a temporary file and then swaps it in with
 * two renames. Run owns both files and the swap, while Convert copies from one open stream to the
 * other: it reads a raw record, picks little-endian fields at fixed offsets, and lets the setup,
 * plane and run objects write themselves. Run reads and writes the version numbers before it calls
 * Convert, so both streams must already stand behind them. The flags created and converted carry
 * the outcome to the steps that follow once the files are closed.
 */
#include "balancing/balancer_converter.h"

#include <cstdint>

#include "core/filesystem.h"
#include "core/paths.h"
#include "core/stream_file.h"
#include "params/balancing_plane.h"
#include "params/balancing_run.h"
#include "params/balancing_setup.h"
#include "storage/le_bytes.h"
#include "storage/older_values.h"

namespace r6600 {

namespace {

// Offsets of the old header.
constexpr int kHeaderImage = 50;
// Header offsets count from behind the 4 version bytes, which Run has already consumed: the
// rotation at 54 is at byte 58 of the file.
constexpr int kHeaderRotation = 54;
constexpr int kHeaderLook = 58;
// A unit record takes 12 bytes, hence the steps 62, 74, 86 and 98.
constexpr int kHeaderVibrationUnit = 62;
constexpr int kHeaderSpeedUnit = 74;
constexpr int kHeaderMassUnit = 86;
constexpr int kHeaderMode = 98;
constexpr int kHeaderAverages = 110;
constexpr int kHeaderSpeed = 119;  // float32, not aligned
constexpr int kHeaderComponents = 123;

// Offsets of an old run record. Byte 0 (the presence flags) is not taken over: the current
// layout would read it as error bits, and the balancing job sets those itself when it loads.
constexpr int kRunSource = 1;
// The record is packed: the 8-byte time starts at 2 and ends right before the int32 at 10. The
// last field taken over ends at byte 95, and the remaining 32 of the 128 bytes are skipped.
constexpr int kRunTime = 2;
constexpr int kRunIsTrim = 10;
constexpr int kRunKind = 14;
constexpr int kRunPlane = 18;
constexpr int kRunChannel = 19;
constexpr int kRunVibrationUnit = 20;
constexpr int kRunSpeedUnit = 32;
constexpr int kRunMassUnit = 44;
constexpr int kRunAmplitude = 56;
constexpr int kRunPhase = 64;
constexpr int kRunSpeed = 72;
constexpr int kRunMass = 80;
constexpr int kRunMassAngle = 88;

// An old unit record: int32 type, int32 prefix, int32 detection code.
constexpr int kOldUnitDetection = 8;

// Uses the first two int32 of the record; the third, the detection code, is fetched from the same
// record by old_detection.
Unit old_unit(const uint8_t* record) {
    Unit unit;
    older_unit_to_unit(load_le<int32_t>(record), load_le<int32_t>(record + 4), unit, nullptr);
    return unit;
}

// Expects the start of the unit record, not of the code: for the vibration unit at 62 it reads at
// 70.
int32_t old_detection(const uint8_t* unitRecord) {
    return older_code3_to_new(load_le<int32_t>(unitRecord + kOldUnitDetection));
}

}  // namespace

BalancerConverter::BalancerConverter(std::wstring_view directory, std::wstring_view fileName,
                                     ILongProcessListener* listener)
    : directory_(directory), fileName_(fileName) {
    SetListener(listener);
}

Ret BalancerConverter::Run() {
    const std::wstring path = path_join(directory_, fileName_);
    // Created in the job's own directory, so the later rename stays within one directory and moves
    // no data.
    const std::wstring temp = unique_name(directory_, with_suffix(fileName_, L"_tmp")) + L".err";
    if (listener_ != nullptr) {
        listener_->Reset(file_size(path));
        listener_->OnProgress();
    }

    // created tells whether there is a temporary file to remove after a cancellation; converted
    // must be true before any rename.
    bool created = false;
    bool converted = false;
    StreamFile oldFile;
    if (oldFile.OpenRead(path.c_str())) {
        // A file that already has version 4 fails this test, so a second conversion of the same
        // job ends with an error and leaves it as it is.
        uint8_t version[4];
        // Taken unsigned, so a negative version is refused too.
        if (oldFile.Read(version, 4) && load_le<uint32_t>(version) <= 2) {
            StreamFile newFile;
            if (newFile.Create(temp.c_str())) {
                created = true;
                uint8_t newVersion[4];
                store_le(newVersion, kNewVersion);
                // Flushed before any rename, so the name never reaches the disc before the
                // content it names.
                converted =
                    newFile.Write(newVersion, 4) && Convert(oldFile, newFile) && newFile.Flush();
                // Both files are closed before the renames, because an open handle can keep
                // Windows from renaming a file.
                newFile.Close();
            }
        }
        oldFile.Close();
    }

    // Must come before the test of converted: Convert also returns true when it stops on a
    // cancellation, and the file then lacks the remaining runs. In the other order that shortened
    // file would replace the job.
    if (Cancelled()) {
        if (created)
            (void)remove_file(temp, nullptr);
        return NoError;
    }
    if (!converted)
        return Conversion;

    // The first rename frees the job's name, which the second needs because it refuses to replace
    // a file. If the first fails, nothing has moved yet.
    const std::wstring backup = unique_name(directory_, with_suffix(fileName_, L"_back"));
    if (!move_file_no_replace(&error_, path, backup))
        return Conversion;
    // error_ receives the reason of this failure; the rename back gets a null pointer instead, so
    // it cannot overwrite that reason.
    if (!move_file_no_replace(&error_, temp, path)) {
        // The old file goes back to its name, so the job opens as before.
        (void)move_file_no_replace(nullptr, backup, path);
        return Conversion;
    }
    (void)sync_path(directory_.empty() ? std::wstring(L".") : directory_);
    return NoError;
}

// True means no read or write error stopped the work, not that all runs were copied: the caller
// has to check for a cancellation itself.
bool BalancerConverter::Convert(Stream& oldFile, Stream& newFile) {
    uint8_t header[kOldHeaderBytes];
    if (!oldFile.Read(header, kOldHeaderBytes))
        return false;
    BalancingSetup setup;
    const auto image = load_le<int32_t>(header + kHeaderImage);
    // An image outside 0 to 3 fails the whole conversion, whereas a rotation of 3 or more, or a
    // look of 2 or more, is merely replaced by 0.
    if (image < 0 || image > 3)
        return false;
    setup.balancingType = image;
    const auto rotation = load_le<int32_t>(header + kHeaderRotation);
    setup.rotation = rotation < 3 ? rotation : 0;
    const auto look = load_le<int32_t>(header + kHeaderLook);
    setup.viewSide = look < 2 ? look : 0;
    setup.vibrationUnit = old_unit(header + kHeaderVibrationUnit);
    setup.detection = old_detection(header + kHeaderVibrationUnit);
    setup.speedUnit = old_unit(header + kHeaderSpeedUnit);
    setup.massUnit = old_unit(header + kHeaderMassUnit);
    setup.measMode = load_le<int32_t>(header + kHeaderMode);
    setup.averages = header[kHeaderAverages];
    setup.balancingSpeed = load_le<float>(header + kHeaderSpeed);
    setup.components1 = header[kHeaderComponents];
    if (!setup.Write(newFile))
        return false;
    if (listener_ != nullptr)
        listener_->AddDone(4 + kOldHeaderBytes);

    // Nothing in these plane records comes from the old file: each gets its index and otherwise
    // default values. They must stand between the setup and the runs.
    for (int32_t i = 0; i < setup.GetPlaneCount(); ++i) {
        const BalancingPlane plane{static_cast<uint8_t>(i)};
        if (!plane.Write(newFile))
            return false;
    }

    uint8_t record[kOldRunBytes];
    // Ends at the first incomplete record: 50 bytes left after two full runs are dropped and the
    // two runs are kept.
    while (oldFile.Read(record, kOldRunBytes)) {
        BalancingRun run;
        run.errorFlags = 0;
        run.source = record[kRunSource];
        run.time = load_le<uint64_t>(record + kRunTime);
        run.isTrim = load_le<int32_t>(record + kRunIsTrim);
        run.runKind = load_le<int32_t>(record + kRunKind);
        run.plane = record[kRunPlane];
        run.channel = record[kRunChannel];
        run.vibrationUnit = old_unit(record + kRunVibrationUnit);
        run.detection = old_detection(record + kRunVibrationUnit);
        run.speedUnit = old_unit(record + kRunSpeedUnit);
        run.massUnit = old_unit(record + kRunMassUnit);
        run.amplitude = load_le<double>(record + kRunAmplitude);
        run.phase = load_le<double>(record + kRunPhase);
        run.speed = load_le<double>(record + kRunSpeed);
        run.mass = load_le<double>(record + kRunMass);
        run.massAngle = load_le<double>(record + kRunMassAngle);
        // A shortened job would replace the original: a failed write fails the conversion.
        if (!run.Write(newFile))
            return false;
        // With the 159 bytes added above, the sum reaches the total set in Run: a job with two
        // runs has 159 + 256 = 415 bytes.
        if (listener_ != nullptr)
            listener_->AddDone(kOldRunBytes);
        if (Cancelled())
            break;
    }
    return true;
}

}  // namespace r6600
