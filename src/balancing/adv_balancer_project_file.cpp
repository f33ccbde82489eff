// The job file "script" of an advanced balancing job. Little-endian; a chunk is an int32
// size that counts itself, then its fields (fields beyond a shorter chunk keep their
// defaults). In order:
//   int32 version 1
//   settings chunk (AdvBalancerSettings::Write)
//   int32 errors, int32 warnings
//   runs: int32 count; per run int32 count, per reading a chunk {28, amplitude, phase, speed}
//   trial weights: int32 count; per weight a chunk {20, mass, angle}
//   corrections: int32 run count; per run int32 solution count; per solution int32 plane
//     count; per plane a chunk {20, mass, angle}
//   residuals: the same counts; per point a plain 24-byte record: int32 reserved, 4 padding
//     bytes (written 0, never read), double amplitude, double angle
//   sensitivity: int32 run count; per run int32 solution count; per solution a chunk
//     {8 + entry chunks, int32 entry count, entries}; an entry chunk is {12 + 8n, float32
//     percentage, int32 n, n doubles}
// Every count is checked against the bytes left before anything is allocated: a count that
// is negative or larger than the data can hold ends its list as a failed read (20).

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "balancing/adv_balancer_project.h"
#include "core/chunk.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "core/stream_mem.h"
#include "core/whole_file.h"
#include "storage/le_bytes.h"
#include "storage/safe_save.h"

namespace r6600 {

namespace {

constexpr int32_t kReadingChunkBytes = 28;
constexpr int32_t kPhasorChunkBytes = 20;
constexpr int32_t kResidualBytes = 24;
constexpr int32_t kCountBytes = 4;
constexpr int32_t kEntryFixedBytes = 12;

template <typename T>
bool put(Stream& stream, T value) {
    uint8_t bytes[sizeof(T)];
    store_le(bytes, value);
    return stream.Write(bytes, sizeof(T));
}

template <typename T>
bool get(Stream& stream, T& value) {
    uint8_t bytes[sizeof(T)];
    if (!stream.Read(bytes, sizeof(T)))
        return false;
    value = load_le<T>(bytes);
    return true;
}

// Bytes from the position to limit (or to the data's end when earlier); -1 without a
// position.
int64_t bytes_left(Stream& stream, int64_t limit = INT64_MAX) {
    const int64_t position = stream.Tell();
    const int64_t size = stream.GetSize();
    if (position < 0 || size < 0)
        return -1;
    return std::min(limit, size) - position;
}

// An int32 count of entries of at least entryBytes each, refused (20) when it is negative or
// more than the bytes left up to limit can hold.
bool read_count(Stream& stream, int32_t& count, int64_t entryBytes, int64_t limit = INT64_MAX) {
    if (!get(stream, count))
        return false;
    const int64_t left = bytes_left(stream, limit);
    if (count < 0 || left < 0 || int64_t{count} * entryBytes > left) {
        stream.lastError = StructSizeError;
        return false;
    }
    return true;
}

bool write_phasor_chunk(Stream& stream, const AdvPhasor& phasor) {
    ChunkWriter w;
    return w.Begin(stream, kPhasorChunkBytes) && w.WriteDouble(phasor.magnitude) &&
           w.WriteDouble(phasor.angle) && w.End();
}

bool read_phasor_chunk(Stream& stream, AdvPhasor& phasor) {
    ChunkReader r;
    return r.Begin(stream) && r.ReadDouble(phasor.magnitude) && r.ReadDouble(phasor.angle) &&
           r.End();
}

bool write_residual(Stream& stream, const AdvPhasor& phasor) {
    return put(stream, phasor.reserved) && put(stream, int32_t{0}) &&
           put(stream, phasor.magnitude) && put(stream, phasor.angle);
}

bool read_residual(Stream& stream, AdvPhasor& phasor) {
    int32_t padding = 0;
    return get(stream, phasor.reserved) && get(stream, padding) && get(stream, phasor.magnitude) &&
           get(stream, phasor.angle);
}

// The corrections or residuals: runs of solutions of phasors. The list is emptied first; a
// failure keeps what was read.
using PhasorIo = bool (*)(Stream&, AdvPhasor&);
bool read_tables(Stream& stream, std::vector<AdvPhasorTable>& tables, int32_t phasorBytes,
                 PhasorIo read_phasor) {
    tables.clear();
    int32_t runs = 0;
    if (!read_count(stream, runs, kCountBytes))
        return false;
    for (int32_t n = 0; n < runs; ++n) {
        int32_t solutions = 0;
        if (!read_count(stream, solutions, kCountBytes))
            return false;
        AdvPhasorTable& run = tables.emplace_back();
        for (int32_t s = 0; s < solutions; ++s) {
            int32_t count = 0;
            if (!read_count(stream, count, phasorBytes))
                return false;
            std::vector<AdvPhasor>& solution = run.emplace_back();
            solution.reserve(static_cast<size_t>(count));
            for (int32_t i = 0; i < count; ++i) {
                AdvPhasor phasor;
                if (!read_phasor(stream, phasor))
                    return false;
                solution.push_back(phasor);
            }
        }
    }
    return true;
}

bool write_tables(Stream& stream, const std::vector<AdvPhasorTable>& tables,
                  bool (*write_phasor)(Stream&, const AdvPhasor&)) {
    if (!put(stream, static_cast<int32_t>(tables.size())))
        return false;
    for (const AdvPhasorTable& run : tables) {
        if (!put(stream, static_cast<int32_t>(run.size())))
            return false;
        for (const std::vector<AdvPhasor>& solution : run) {
            if (!put(stream, static_cast<int32_t>(solution.size())))
                return false;
            for (const AdvPhasor& phasor : solution) {
                if (!write_phasor(stream, phasor))
                    return false;
            }
        }
    }
    return true;
}

int64_t entry_chunk_size(const AdvSensitivityEntry& entry) {
    return kEntryFixedBytes + 8 * static_cast<int64_t>(entry.values.size());
}

bool write_sensitivity(Stream& stream, const AdvSensitivity& sensitivity) {
    int64_t size = 8;
    for (const AdvSensitivityEntry& entry : sensitivity.entries)
        size += entry_chunk_size(entry);
    if (size > INT32_MAX) {
        stream.lastError = InvalidArgument;
        return false;
    }
    ChunkWriter w;
    if (!w.Begin(stream, static_cast<uint32_t>(size)) ||
        !w.WriteInt32(static_cast<int32_t>(sensitivity.entries.size())))
        return false;
    for (const AdvSensitivityEntry& entry : sensitivity.entries) {
        ChunkWriter e;
        if (!e.Begin(stream, static_cast<uint32_t>(entry_chunk_size(entry))) ||
            !e.WriteFloat(entry.percentage) ||
            !e.WriteInt32(static_cast<int32_t>(entry.values.size())))
            return false;
        for (double value : entry.values) {
            if (!e.WriteDouble(value))
                return false;
        }
        if (!e.End())
            return false;
    }
    return w.End();
}

bool read_entry(Stream& stream, int64_t parentEnd, AdvSensitivityEntry& entry) {
    const int64_t position = stream.Tell();
    if (position < 0 || position >= parentEnd) {
        stream.lastError = StructSizeError;  // entries announced beyond the chunk
        return false;
    }
    ChunkReader r;
    if (!r.Begin(stream) || !r.ReadFloat(entry.percentage))
        return false;
    int32_t n = 0;
    if (stream.Tell() < r.GetEnd() && !read_count(stream, n, 8, r.GetEnd()))
        return false;
    entry.values.assign(static_cast<size_t>(n), 0.0);
    for (double& value : entry.values) {
        if (!r.ReadDouble(value))
            return false;
    }
    return r.End();
}

bool read_sensitivity(Stream& stream, AdvSensitivity& sensitivity) {
    ChunkReader r;
    if (!r.Begin(stream))
        return false;
    if (stream.Tell() < r.GetEnd()) {
        int32_t count = 0;
        if (!read_count(stream, count, kCountBytes, r.GetEnd()))
            return false;
        sensitivity.entries.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            if (!read_entry(stream, r.GetEnd(), sensitivity.entries.emplace_back()))
                return false;
        }
    }
    return r.End();
}

}  // namespace

std::wstring AdvBalancerProject::FilePath() const {
    return path_join(name_, kFileName);
}

Ret AdvBalancerProject::Load(std::wstring_view directory) {
    *this = AdvBalancerProject();
    WholeFile file = read_whole_file(path_join(directory, kFileName));
    if (file.state != FileRead::Read)
        return file.code;
    StreamMem stream;
    if (!stream.AttachVector(&file.bytes))
        return stream.lastError;
    const Ret code = ReadFrom(stream);
    if (code == NoError)
        name_ = directory;
    return code;
}

Ret AdvBalancerProject::ReadFrom(Stream& stream) {
    *this = AdvBalancerProject();
    int32_t version = 0;
    if (!get(stream, version))
        return stream.lastError;
    if (version != kFileVersion)
        return BadVersion;
    if (!settings_.Read(stream))
        return stream.lastError;
    // From here a damaged tail only shortens the lists.
    if (!get(stream, errors_) || !get(stream, warnings_))
        return NoError;

    int32_t runCount = 0;
    if (read_count(stream, runCount, kCountBytes)) {
        for (int32_t n = 0; n < runCount; ++n) {
            int32_t count = 0;
            if (!read_count(stream, count, kReadingChunkBytes))
                break;
            auto& run = runs_.emplace_back();
            run.reserve(static_cast<size_t>(count));
            bool ok = true;
            for (int32_t p = 0; p < count && ok; ++p) {
                AdvReading reading;
                ChunkReader r;
                ok = r.Begin(stream) && r.ReadDouble(reading.amplitude) &&
                     r.ReadDouble(reading.phase) && r.ReadDouble(reading.speed) && r.End();
                if (ok)
                    run.push_back(reading);
            }
            if (!ok)
                break;
        }
    }

    int32_t weightCount = 0;
    if (read_count(stream, weightCount, kPhasorChunkBytes)) {
        for (int32_t k = 0; k < weightCount; ++k) {
            AdvPhasor weight;
            if (!read_phasor_chunk(stream, weight))
                break;
            trialWeights_.push_back(weight);
        }
    }

    read_tables(stream, corrections_, kPhasorChunkBytes, read_phasor_chunk);
    read_tables(stream, residuals_, kResidualBytes, read_residual);

    int32_t sensitivityRuns = 0;
    if (read_count(stream, sensitivityRuns, kCountBytes)) {
        for (int32_t n = 0; n < sensitivityRuns; ++n) {
            int32_t solutions = 0;
            if (!read_count(stream, solutions, kCountBytes))
                break;
            auto& run = sensitivity_.emplace_back();
            bool ok = true;
            for (int32_t s = 0; s < solutions && ok; ++s)
                ok = read_sensitivity(stream, run.emplace_back());
            if (!ok)
                break;
        }
    }
    return NoError;
}

bool AdvBalancerProject::WriteTo(Stream& stream) const {
    if (!put(stream, kFileVersion) || !settings_.Write(stream) || !put(stream, errors_) ||
        !put(stream, warnings_) || !put(stream, static_cast<int32_t>(runs_.size())))
        return false;
    for (const auto& run : runs_) {
        if (!put(stream, static_cast<int32_t>(run.size())))
            return false;
        for (const AdvReading& reading : run) {
            ChunkWriter w;
            if (!w.Begin(stream, kReadingChunkBytes) || !w.WriteDouble(reading.amplitude) ||
                !w.WriteDouble(reading.phase) || !w.WriteDouble(reading.speed) || !w.End())
                return false;
        }
    }
    if (!put(stream, static_cast<int32_t>(trialWeights_.size())))
        return false;
    for (const AdvPhasor& weight : trialWeights_) {
        if (!write_phasor_chunk(stream, weight))
            return false;
    }
    if (!write_tables(stream, corrections_, write_phasor_chunk) ||
        !write_tables(stream, residuals_, write_residual) ||
        !put(stream, static_cast<int32_t>(sensitivity_.size())))
        return false;
    for (const auto& run : sensitivity_) {
        if (!put(stream, static_cast<int32_t>(run.size())))
            return false;
        for (const AdvSensitivity& solution : run) {
            if (!write_sensitivity(stream, solution))
                return false;
        }
    }
    return true;
}

Ret AdvBalancerProject::Save() {
    if (name_.empty())
        return FileNotSpecified;
    std::vector<uint8_t> bytes;
    StreamMem stream;
    if (!stream.AttachVector(&bytes) || !WriteTo(stream))
        return stream.lastError != NoError ? stream.lastError : Ret::Write;
    return save_file_replacing(
        FilePath(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Ret AdvBalancerProject::SaveAs(std::wstring_view directory) {
    // An existing project directory is saved into, as a new one is.
    const Ret code = ensure_dir(directory);
    if (code != NoError)
        return code;
    name_ = directory;
    return Save();
}

}  // namespace r6600
