#pragma once
// One node of an analyser project tree: the root, a machine, a measurement place (with the
// sensor block chain it was measured with) or a measurement (with its data cell). The project
// keeps its items in depth-first order and stores them, one chunk per item, in its "script"
// file; buffers and the online administration copy items to carry measurement definitions
// around. A plain value: copies are deep (sensor chain, cell, extension). One thread at a time.
//
// The name is 50 raw bytes in the item's code page (0 = the configured ANSI page), zero-
// terminated inside the field; it is kept as stored and converted only for display. A default
// name may hold ":", ";" and "/": nothing may use it as a path component without cleaning it
// as a file name first.
//
// Item chunk (little-endian): int32 size (87 + node data + extension) | id | the 50 name bytes
// | parentId | referenceA | cellId | referenceB | node chunk: int32 size (8 + inner), int32
// nodeType, inner chunk (root: the empty chunk; machine: int32 5 and the flag byte; place: the
// SensorSetupBlock chunk; measurement: the DataCell chunk) | codePage | hasExtension (byte) |
// the RelayAlarmExtension chunk when the flag is set.

#include <json/forwards.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "params/data_cell.h"
#include "params/relay_alarm_extension.h"
#include "params/sensor_setup_block.h"

namespace r6600 {

class Stream;

enum ProjectNodeType : int32_t {
    NodeRoot = 0,
    NodeMachine = 1,
    NodePlace = 2,
    NodeMeasurement = 3,
};

// The body of an item: its node type and the data of every kind side by side (only the
// current kind's data is stored, as the node chunk).
struct ProjectItemBody {
    struct RootData {
        int32_t recordSize = 4;
    };
    struct MachineData {
        int32_t recordSize = 8;
        uint8_t machineFlag = 0;
    };

    int32_t workingWord = 0;  // never written or compared
    int32_t nodeType = NodeRoot;
    RootData root;
    MachineData machine;
    SensorSetupBlock sensorBlock;  // of a measurement place
    DataCell cell;                 // of a measurement
};

class ProjectItem {
  public:
    static constexpr int32_t kNameBytes = 50;
    // The longest name the item is known by outside the project (GetItemName), in bytes: the
    // online records' 128-byte name field with its terminator.
    static constexpr int32_t kItemNameBytes = 127;
    // The id, name, header words, node size and type, code page and flag of the chunk.
    static constexpr int32_t kFixedSerializedSize = 87;

    Json::Value* projectLink = nullptr;  // the holding project's settings; not owned, not stored
    int32_t workingWord = 0;             // never written or compared
    int32_t id = 0;
    std::array<char, kNameBytes> name{};
    int32_t parentId = 0;
    int32_t referenceA = 0;
    int32_t cellId = 0;
    uint32_t referenceB = 0;
    ProjectItemBody body;
    int32_t codePage = 0;
    uint8_t hasExtension = 0;
    RelayAlarmExtension extension;  // stored only when hasExtension is set

    // The name's bytes before the terminator (never beyond the field).
    std::string_view GetName() const;
    // Copies at most 49 bytes and a terminator (the rest of the field zero) and stores the code
    // page. UTF-8 text (code page 65001) is cut at a whole character.
    void SetName(std::string_view text, int32_t textCodePage);
    // The default name (with the id prefix) into the name field, and the code page.
    void SetDefaultName(int32_t nameCodePage);
    // The default name into a caller's buffer of size bytes: at most size - 1 bytes and a
    // terminator (a UTF-8 unit text is cut at a whole character); nothing for size 0.
    void GetDefaultName(char* buffer, int32_t size) const;
    // The same, built in a 511-byte buffer.
    std::string GetDefaultName() const;
    // The name the item is known by outside the project: its own name, else its whole default
    // name up to kItemNameBytes (a UTF-8 unit text cut at a whole character). The engine names
    // its records with it and the online server its measurements, so the two agree, and a
    // plant client that lists an unnamed item (its name empty) builds the same from the
    // item's definition.
    std::string GetItemName() const;

    // The default item with node type 2 and the default sensor block.
    void MakeDefaultPlace();
    // The default item with node type 3 and the default cell, definition and graph settings;
    // the cell is valid.
    void MakeDefaultMeasurement();

    // 87 + the node's data (4 root, 5 machine, the sensor chain, the cell; 0 for another node
    // type) + the extension's size when the flag is set.
    int32_t GetSerializedSize() const;
    // False with 6 (UnknownLevel) for a node type outside 0 to 3, else with the stream's
    // lastError. The cell refreshes the legacy members of its definition as it is written.
    bool Write(Stream& stream);
    // Starts from the default item; each field only while inside the chunk (an older, shorter
    // chunk keeps the defaults of what it lacks). The last name byte is always made 0, so a
    // stored name without terminator stays inside its field. False with 6 for a node type
    // outside 0 to 3, 20 for a read past a chunk's end or the data's end; the item then holds
    // what was read so far and is to be discarded.
    bool Read(Stream& stream);

    // id, name (as zero-terminated text), parentId, referenceA, cellId, referenceB, node type,
    // the current kind's data, code page, the flag and, when set, the extensions. Not the
    // project link or the working words.
    bool Equals(const ProjectItem& other) const;
};

// The program's default body (a root with a default sensor block and cell) and item.
const ProjectItemBody& default_item_body();
const ProjectItem& default_project_item();

}  // namespace r6600
