#include "storage/data_record_index.h"

#include <algorithm>
#include <bit>

#include "core/stream.h"
#include "storage/data_record_writer.h"

namespace r6600 {

namespace {

constexpr int32_t kHeaderSize = static_cast<int32_t>(DataRecordHeader::kSize);

enum class RecordRead {
    Done,    // the record is complete
    Failed,  // the record is foreign or damaged
    Torn,    // the record runs past the end of the file: an interrupted append
};

// A read that failed because the data ran out: the end of the file was met, or the
// position stands at or beyond it.
RecordRead failure_kind(Stream& stream, int64_t fileSize) {
    const int64_t position = stream.Tell();
    if (stream.lastError == Eof || (position >= 0 && position >= fileSize))
        return RecordRead::Torn;
    return RecordRead::Failed;
}

// Skips count bytes that must lie inside the file.
RecordRead skip_inside(Stream& stream, int64_t count, int64_t fileSize) {
    const int64_t position = stream.Tell();
    if (position < 0)
        return RecordRead::Failed;
    if (count > fileSize - position)
        return RecordRead::Torn;
    return stream.SeekCur(count) ? RecordRead::Done : RecordRead::Failed;
}

}  // namespace

const DataRecordIndexEntry* DataRecordIndex::GetEntry(int32_t index) const {
    if (index < 0 || index >= GetCount())
        return nullptr;
    return &entries_[static_cast<size_t>(index)];
}

void DataRecordIndex::Clear() {
    entries_.clear();
    exactHit_ = false;
    recordBefore_ = -1;
    recordAfter_ = 0;
}

bool DataRecordIndex::Build(Stream& stream, const DataCellTypeParam& cellParams,
                            const RecordSensors& cellSensors, int32_t itemId) {
    Clear();
    const int32_t type = cellParams.GetEffectiveType();
    const int32_t channels =
        (type == DataTypeSpeed || type == DataTypeBinaryInput || type == DataTypeIrTemperature)
            ? 0
            : cellParams.GetChannelCount();
    const bool dc = record_uses_dc_sensors(cellParams);
    const bool scalar = cellParams.IsScalarType();
    const int32_t valueCount = cellParams.GetScalarKind();
    const bool binary = cellParams.IsBinary();

    const auto fail = [&stream]() {
        // Whatever follows the last good record is kept; appends go behind all of it.
        stream.SeekEnd(0);
        return false;
    };
    const int64_t fileSize = stream.GetSize();
    int64_t recordStart = stream.Tell();
    if (fileSize < 0 || recordStart < 0) {
        stream.lastError = Ret::Read;
        return fail();
    }

    // The working entry carries type parameters and sensors from record to record.
    DataRecordIndexEntry working;
    working.typeParam = cellParams;
    working.sensors = cellSensors;
    bool outOfOrder = false;

    // Reads the record whose header is in the working entry, up to its end.
    const auto readRecord = [&]() -> RecordRead {
        DataRecordHeader& header = working.header;
        header.WidenAveragesFromByte();
        if (header.GetItemId() != itemId) {
            stream.lastError = CorruptedData;
            return RecordRead::Failed;
        }
        if (header.HasTypeParam()) {
            if (!working.typeParam.Read(stream))
                return failure_kind(stream, fileSize);
            if (working.typeParam.type != cellParams.type) {
                stream.lastError = CorruptedData;
                return RecordRead::Failed;
            }
        }
        for (int32_t i = 1; i <= std::min(channels, 2); ++i) {
            if (!header.HasSensor(static_cast<unsigned>(i - 1)))
                continue;
            const auto index = static_cast<size_t>(i - 1);
            bool ok;
            if (dc) {
                working.sensors.ExtendDc(index + 1);
                ok = working.sensors.dc[index].Read(stream);
            } else {
                working.sensors.ExtendAc(index + 1);
                ok = working.sensors.ac[index].Read(stream);
            }
            if (!ok)
                return failure_kind(stream, fileSize);
        }

        if (scalar) {
            working.payloadOffset = 0;
            working.scalarValues.assign(static_cast<size_t>(std::max(valueCount, 0)), 0.0);
            int64_t left = header.GetPayloadLength();
            for (double& value : working.scalarValues) {
                if (left <= 0)
                    break;
                uint8_t bytes[8];
                if (!stream.Read(bytes, 8))
                    return failure_kind(stream, fileSize);
                uint64_t bits = 0;
                for (int b = 0; b < 8; ++b)
                    bits |= uint64_t{bytes[b]} << (8 * b);
                value = std::bit_cast<double>(bits);
                left -= 8;
            }
            if (left > 0)
                return skip_inside(stream, left, fileSize);
            return RecordRead::Done;
        }
        if (binary) {
            working.payloadOffset = 0;
            if (!stream.Read(&working.binaryValue, 1))
                return failure_kind(stream, fileSize);
            return RecordRead::Done;
        }
        working.payloadOffset = stream.Tell();
        if (working.payloadOffset < 0) {
            stream.lastError = Ret::Read;
            return RecordRead::Failed;
        }
        // The declared length is unsigned here: a record never holds a negative payload.
        return skip_inside(stream, static_cast<uint32_t>(header.GetPayloadLength()), fileSize);
    };

    for (;;) {
        working.headerOffset = recordStart;
        const int64_t left = fileSize - recordStart;
        if (left <= 0)
            break;
        RecordRead result = RecordRead::Torn;  // a partial header
        if (left >= kHeaderSize) {
            if (!stream.Read(working.header.data(), kHeaderSize))
                result = failure_kind(stream, fileSize);
            else
                result = readRecord();
        }
        if (result == RecordRead::Done) {
            const int64_t end = stream.Tell();
            if (end < 0)
                return fail();
            // A chunk whose declared size reaches past the end of the file.
            if (end > fileSize)
                result = RecordRead::Torn;
            else {
                if (!entries_.empty() && working.GetTime() <= entries_.back().GetTime())
                    outOfOrder = true;
                entries_.push_back(working);
                recordStart = end;
                continue;
            }
        }
        if (result == RecordRead::Failed)
            return fail();
        // Torn: only an append cut short leaves a record that runs out of data, and it can
        // only be the last one. It goes, so that the next record starts on solid ground.
        if (!stream.SetSize(recordStart))
            return fail();
        break;
    }

    if (outOfOrder)
        SortByTime();
    if (!stream.Seek(static_cast<uint64_t>(recordStart)))
        return fail();
    return true;
}

void DataRecordIndex::SortByTime() {
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const DataRecordIndexEntry& a, const DataRecordIndexEntry& b) {
                         return a.GetTime() < b.GetTime();
                     });
    for (size_t i = 1; i < entries_.size(); ++i) {
        const FILETIME previous = entries_[i - 1].GetTime();
        if (entries_[i].GetTime() <= previous)
            entries_[i].header.SetRecordTime(previous + 1);
    }
}

void DataRecordIndex::FindTime(FILETIME time) {
    int64_t lo = 0;
    int64_t hi = static_cast<int64_t>(entries_.size()) - 1;
    while (hi >= lo) {
        const int64_t mid = (lo + hi) / 2;
        const FILETIME t = entries_[static_cast<size_t>(mid)].GetTime();
        if (t > time) {
            hi = mid - 1;
        } else if (t < time) {
            lo = mid + 1;
        } else {
            hitIndex_ = static_cast<int32_t>(mid);
            exactHit_ = true;
            return;
        }
    }
    recordBefore_ = static_cast<int32_t>(hi);
    recordAfter_ = static_cast<int32_t>(lo);
    exactHit_ = false;
}

void DataRecordIndex::GetTimeSpan(FILETIME& first, FILETIME& last) const {
    if (entries_.empty())
        return;
    last = std::max(last, entries_.back().GetTime());
    first = std::min(first, entries_.front().GetTime());
}

int32_t DataRecordIndex::FirstAfter(FILETIME time) const {
    const auto it =
        std::upper_bound(entries_.begin(), entries_.end(), time,
                         [](FILETIME t, const DataRecordIndexEntry& e) { return t < e.GetTime(); });
    return it == entries_.end() ? -1 : static_cast<int32_t>(it - entries_.begin());
}

int32_t DataRecordIndex::LastBefore(FILETIME time) const {
    const auto it =
        std::lower_bound(entries_.begin(), entries_.end(), time,
                         [](const DataRecordIndexEntry& e, FILETIME t) { return e.GetTime() < t; });
    return it == entries_.begin() ? -1 : static_cast<int32_t>(it - entries_.begin()) - 1;
}

void DataRecordIndex::NextTimeAfter(FILETIME time, FILETIME& bound) const {
    const int32_t i = FirstAfter(time);
    if (i >= 0 && entries_[static_cast<size_t>(i)].GetTime() < bound)
        bound = entries_[static_cast<size_t>(i)].GetTime();
}

void DataRecordIndex::PrevTimeBefore(FILETIME time, FILETIME& bound) const {
    const int32_t i = LastBefore(time);
    if (i >= 0 && entries_[static_cast<size_t>(i)].GetTime() > bound)
        bound = entries_[static_cast<size_t>(i)].GetTime();
}

}  // namespace r6600
