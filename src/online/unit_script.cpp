/*
 * Holds a unit's set-up and moves it to and from a binary stream: a version word, one header
 * chunk, then the board records and the measurement records. The script is filled by SetCounts and
 * the setters, by AddUlmexTree from a machine tree, or by ReadFile. Write takes the counts from
 * the vectors, while reading takes the vectors' lengths from the counts in the header.
 * SaveVerified joins both directions: it writes a temporary file, reads it back and replaces the
 * target only when the two scripts are equal.
 */
#include "online/unit_script.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/chunk.h"
#include "core/data_tree_names.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "core/stream.h"
#include "core/stream_file.h"
#include "core/stream_file_buffered.h"
#include "online/ulmex_tree.h"
#include "params/data_cell_graph_settings.h"
#include "params/record_chunks.h"
#include "storage/le_bytes.h"
#include "storage/safe_save.h"

namespace r6600 {

namespace {

// The smallest chunk: its size field alone.
constexpr int64_t kSmallestChunk = 4;
// For lists without a limit of their own; the bytes left are then the only bound on the count.
constexpr int32_t kNoLimit = std::numeric_limits<int32_t>::max();

// Whether a count read from the file is one the reader may allocate for: within the unit's
// limit, and no more chunks than the bytes left before end can hold. Sets 20 otherwise.
bool count_fits(Stream& stream, int64_t end, int32_t count, int32_t limit) {
    if (count > limit) {
        stream.lastError = StructSizeError;
        return false;
    }
    // With 40 bytes left, for example, a count above 10 is refused before any record is made.
    return count_fits_before(stream, end, count, kSmallestChunk);
}

// A list inside the header chunk: its count (0 when the count lies beyond the chunk), then
// that many records; a record beyond the chunk's end keeps its default.
template <typename Record>
bool read_header_list(ChunkReader& header, Stream& stream, int32_t limit,
                      std::vector<Record>& list) {
    list.clear();
    bool inside = false;
    if (!chunk_position_inside(header, inside))
        return false;
    // A header that ends before this list is valid, and the list simply stays empty.
    if (!inside)
        return true;
    int32_t count = 0;
    if (!header.ReadInt32(count) || !count_fits(stream, header.GetEnd(), count, limit))
        return false;
    // Nothing is reserved for the count: the list grows as its records are read.
    for (int32_t i = 0; i < count; ++i) {
        if (!read_if_inside(header, stream, list.emplace_back()))
            return false;
    }
    return true;
}

// The records go straight to the stream, inside the header chunk the writer has open, so their
// bytes must be part of the size Write declares for it.
template <typename Record>
bool write_header_list(ChunkWriter& header, Stream& stream, std::vector<Record>& list) {
    if (!header.WriteInt32(static_cast<int32_t>(list.size())))
        return false;
    for (auto& record : list) {
        if (!record.Write(stream))
            return false;
    }
    return true;
}

// The 4 is the count word that write_header_list puts first, so an empty list still takes 4 bytes.
template <typename Record>
int64_t list_size(const std::vector<Record>& list) {
    int64_t size = 4;
    for (const auto& record : list)
        size += record.GetSerializedSize();
    return size;
}

template <typename Record>
bool lists_equal(const std::vector<Record>& a, const std::vector<Record>& b) {
    // Comparing with both ends given makes lists of different length unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Record& x, const Record& y) { return x.Equals(y); });
}

// The stream's code of a failure, never 0.
Ret failure_code(const Stream& stream, Ret fallback) {
    return stream.lastError != NoError ? stream.lastError : fallback;
}

}  // namespace

// Empties only the records and their counts; the header fields, such as the project name and the
// relays, keep their values.
void UnitScript::Clear() {
    boardCount = 0;
    measurementCount = 0;
    boards.clear();
    measurements.clear();
}

void UnitScript::SetCounts(int32_t boardsWanted, int32_t measurementsWanted) {
    // Clearing first makes resize create default records instead of keeping old ones.
    Clear();
    boardCount = std::max(0, boardsWanted);
    measurementCount = std::max(0, measurementsWanted);
    boards.resize(static_cast<size_t>(boardCount));
    measurements.resize(static_cast<size_t>(measurementCount));
}

// Adds to what the script already holds: existing boards and enabled inputs keep their data, and
// the tree's measurements are appended. Calling it twice with the same tree therefore doubles the
// measurements but not the boards.
void UnitScript::AddUlmexTree(const UlmexTree& tree,
                               const std::vector<const SensorSetupBlock*>& moduleBlocks) {
    if (projectName.empty())
        projectName = tree.name;

    // The tree's numbers are bytes in the unit's tables: larger keys wrap as they did there.
    uint32_t highest = 0;
    for (const auto& item : tree.items)
        if (const uint8_t* channel = item->body.cell.typeParam.GetFirstChannelPtr())
            highest = std::max<uint32_t>(highest, *channel);
    for (const auto& entry : tree.inputSensors)
        highest = std::max<uint32_t>(highest, static_cast<uint8_t>(entry.first));
    // The tacho number is a board index, turned here into an input number: tacho 3 counts as 12.
    // Tacho 64 gives 256, which wraps to 0 and asks for no board of its own; the bounds test in
    // the tacho loop then skips it unless board 64 exists.
    for (const auto& entry : tree.tachoSensors)
        highest = std::max<uint32_t>(highest, static_cast<uint8_t>(entry.first * 4));
    // At least 1, even for an empty tree.
    const size_t needed = highest / BoardRecord::kInputs + 1;

    while (boards.size() < needed) {
        const size_t index = boards.size();
        BoardRecord board;
        // Only boards created here start from a module's block; those already present are not
        // overwritten.
        if (index < moduleBlocks.size() && moduleBlocks[index] != nullptr) {
            board.sensorSetup = *moduleBlocks[index];
            // Each board keeps a single block, and GetSensorSetup makes the chain from the boards
            // when it is asked for.
            board.sensorSetup.next.reset();
        }
        boards.push_back(std::move(board));
    }
    boardCount = static_cast<int32_t>(boards.size());

    for (const auto& [number, sensor] : tree.inputSensors) {
        const uint8_t input = static_cast<uint8_t>(number);
        const size_t b = input / BoardRecord::kInputs;
        const size_t slot = input % BoardRecord::kInputs;
        // The first sensor for an input wins. Keys 1 and 257 both become input 1, and whichever is
        // visited second is dropped, as is any sensor for an input enabled before the call.
        if (b >= boards.size() || boards[b].acEnabled[slot] != 0)
            continue;
        boards[b].acEnabled[slot] = 1;
        boards[b].sensorSetup.acSensors[slot] = sensor;
    }
    for (const auto& [number, tacho] : tree.tachoSensors) {
        const size_t b = static_cast<uint8_t>(number);
        if (b >= boards.size() || boards[b].tachoEnabled != 0)
            continue;
        boards[b].tachoEnabled = 1;
        boards[b].sensorSetup.tacho = tacho;
    }

    for (const auto& item : tree.items) {
        MeasurementRecord record;
        // The record gets the item's value, not the tree's pointer, so later changes to the record
        // do not reach the tree.
        record.item = *item;
        measurements.push_back(std::move(record));
    }
    measurementCount = static_cast<int32_t>(measurements.size());
}

// An index without a board is ignored silently, so SetCounts or AddUlmexTree must have made the
// board first. The two setters below treat their index the same way.
void UnitScript::SetBoard(uint32_t index, const BoardRecord& board) {
    if (index < boards.size())
        boards[index] = board;
}

// Replaces the sensor block alone; the board's enable flags stay as they are.
void UnitScript::SetBoardSensorSetup(uint32_t index, const SensorSetupBlock& block) {
    if (index < boards.size())
        boards[index].sensorSetup = block;
}

void UnitScript::SetMeasurement(uint32_t index, const ProjectItem& item) {
    if (index < measurements.size())
        measurements[index].item = item;
}

int32_t UnitScript::GetReservedWord() const {
    // The word is kept as little-endian bytes, so Write and ReadHeader can pass it through
    // unchanged.
    return load_le<int32_t>(reservedWord.data());
}

void UnitScript::SetReservedWord(int32_t word) {
    store_le(reservedWord.data(), word);
}

SensorSetupBlock UnitScript::GetSensorSetup() const {
    std::vector<const SensorSetupBlock*> blocks;
    blocks.reserve(boards.size());
    for (const auto& board : boards)
        blocks.push_back(&board.sensorSetup);
    // The list holds pointers into boards, so it is used up here, before the boards can change.
    SensorSetupBlock chain;
    chain.AssignChain(blocks);
    return chain;
}

int UnitScript::GetScriptMeasCount() const {
    return static_cast<int>(measurements.size());
}

const MeasurementRecord* UnitScript::GetScriptMeas(int index) const {
    if (index < 0 || index >= GetScriptMeasCount())
        return nullptr;
    // The pointer is valid only until the measurements are next changed, since growing the vector
    // moves its records.
    return &measurements[static_cast<size_t>(index)];
}

Ret UnitScript::Write(Stream& stream) {
    // Refreshed from the vectors, so a count can't disagree with the records that follow. Equals
    // compares the counts too, and SaveVerified depends on this refresh.
    boardCount = static_cast<int32_t>(boards.size());
    measurementCount = static_cast<int32_t>(measurements.size());

    // The version stands outside every chunk, which lets ReadFile refuse another format before it
    // reads any structure.
    uint8_t version[4];
    store_le(version, kVersion);
    if (!stream.Write(version, 4))
        return failure_code(stream, Ret::Write);

    // A size beyond 32 bits cannot be declared; the writer's end check then refuses it.
    const int64_t headerSize = 54 + UnitInfoRecord::kSerializedSize + list_size(relays) +
                               list_size(loops) + list_size(conditions) +
                               wstring_chunk_size(projectName);
    // Begin declares the size before the contents are written, so a new header field must be added
    // to headerSize, to this chain and, at the same place, to ReadHeader.
    ChunkWriter w;
    const bool headerOk =
        w.Begin(stream, static_cast<uint32_t>(headerSize)) && w.WriteInt32(boardCount) &&
        w.WriteInt32(measurementCount) && w.WriteInt32(measInterval) &&
        w.WriteBytes(reservedWord.data(), static_cast<int32_t>(reservedWord.size())) &&
        w.WriteBytes(reservedBlock.data(), static_cast<int32_t>(reservedBlock.size())) &&
        unitInfo.Write(stream) && write_header_list(w, stream, relays) &&
        write_header_list(w, stream, loops) && write_header_list(w, stream, conditions) &&
        w.WriteByte(reservedFlag) && w.WriteWString(projectName) && w.WriteByte(dataLogger) &&
        w.End();
    if (!headerOk)
        return failure_code(stream, Ret::Write);
    // The records carry no count of their own; the reader finds the border between boards and
    // measurements from the header's boardCount alone.
    for (auto& board : boards) {
        if (!board.Write(stream))
            return failure_code(stream, Ret::Write);
    }
    for (auto& measurement : measurements) {
        if (!measurement.Write(stream))
            return failure_code(stream, Ret::Write);
    }
    return NoError;
}

// Reads in the order Write uses and stops at the first failure. The board and measurement counts
// are taken as they come and are checked in ReadRecords before anything is created for them.
bool UnitScript::ReadHeader(Stream& stream) {
    ChunkReader r;
    return r.Begin(stream) && r.ReadInt32(boardCount) && r.ReadInt32(measurementCount) &&
           r.ReadInt32(measInterval) && read_chunk_bytes(r, reservedWord) &&
           read_chunk_bytes(r, reservedBlock) && read_if_inside(r, stream, unitInfo) &&
           read_header_list(r, stream, kMaxRelays, relays) &&
           read_header_list(r, stream, kMaxLoops, loops) &&
           read_header_list(r, stream, kNoLimit, conditions) && r.ReadByte(reservedFlag) &&
           r.ReadWString(projectName) && r.ReadByte(dataLogger) && r.End();
}

template <typename Record>
bool UnitScript::ReadRecords(Stream& stream, int32_t count, int32_t maxCount,
                             std::vector<Record>& list) {
    list.clear();
    if (count == 0)
        return true;
    // No chunk encloses these records, so there is no chunk end to pass and the largest value
    // takes its place.
    if (!count_fits(stream, std::numeric_limits<int64_t>::max(), count, maxCount))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        if (!list.emplace_back().Read(stream))
            return false;
    }
    return true;
}

Ret UnitScript::ReadFile(std::wstring_view path) {
    // Happens before the file is opened, so even a failed open leaves the script without boards
    // and measurements.
    Clear();
    // Read field by field from start to end: through the C library's buffer.
    StreamFileBuffered file;
    if (!file.OpenRead(std::wstring(path).c_str()))
        return FileDescriptor;

    Ret result = NoError;
    uint8_t version[4];
    if (!file.Read(version, 4)) {
        result = failure_code(file, Ret::Read);
    } else if (load_le<int32_t>(version) != kVersion) {
        result = BadVersion;
    } else {
        // Every header read starts from the default header (the lists are empty already).
        *this = UnitScript();
        if (!ReadHeader(file) || !ReadRecords(file, boardCount, kMaxBoards, boards) ||
            !ReadRecords(file, measurementCount, kNoLimit, measurements)) {
            result = failure_code(file, Ret::Read);
            // Past the version word every field lies inside a chunk: the file is cut.
            if (result == Eof)
                result = StructSizeError;
        }
    }
    // Needed on every path past the open, because SaveVerified deletes or moves the file as soon
    // as this returns.
    file.Close();
    // Records read before the failure are dropped, so a caller never sees part of a list.
    if (result != NoError)
        Clear();
    return result;
}

Ret UnitScript::Load(std::wstring_view folder) {
    return ReadFile(path_join(folder, kScriptR51File));
}

Ret UnitScript::SaveVerified(std::wstring_view path) {
    const std::wstring temp = std::wstring(path) + kTmpSuffix;
    StreamFile file;
    // A missing folder, or something in the way of the temporary file: the old file stays.
    if (!file.Create(temp.c_str()))
        return FileDescriptor;
    Ret result = Write(file);
    // Closed first, because the check below opens the same file again by its name.
    file.Close();
    if (result == NoError) {
        // Only a file that reads back as this script replaces the old one.
        UnitScript readBack;
        // This also catches what Write accepts but the reader refuses: with more than kMaxRelays
        // relays the write succeeds, the read fails, and the save ends in ValidityError with the
        // old file in place.
        if (readBack.ReadFile(temp) != NoError || !readBack.Equals(*this))
            result = ValidityError;
    }
    if (result != NoError) {
        delete_file(nullptr, temp);
        return result;
    }
    return commit_replacing(temp, path);
}

// Covers the fields that Write stores. A field added to the file must be added here as well, or
// SaveVerified would not notice that it reads back differently.
bool UnitScript::Equals(const UnitScript& o) const {
    return boardCount == o.boardCount && measurementCount == o.measurementCount &&
           measInterval == o.measInterval && reservedWord == o.reservedWord &&
           reservedBlock == o.reservedBlock && unitInfo.Equals(o.unitInfo) &&
           lists_equal(relays, o.relays) && lists_equal(loops, o.loops) &&
           lists_equal(conditions, o.conditions) && reservedFlag == o.reservedFlag &&
           projectName == o.projectName && dataLogger == o.dataLogger &&
           lists_equal(boards, o.boards) && lists_equal(measurements, o.measurements);
}

}  // namespace r6600
