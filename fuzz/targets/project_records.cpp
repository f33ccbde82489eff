// The records of a project tree as the "script" holds them, from a memory stream: the item
// chunk (ProjectItem::Read) with its node body, and on their own the data cell
// (DataCell::Read) and the sensor block chain (SensorSetupBlock::Read) that sit inside it.
// A record that reads must write, read back and write the same bytes again (the records'
// equality takes NaN as unequal, as the program compares them, so the bytes are compared).

#include <vector>

#include "core/stream_mem.h"
#include "fuzz_target.h"
#include "params/data_cell.h"
#include "params/project_item.h"
#include "params/sensor_setup_block.h"

namespace r6600::fuzz {

namespace {

// Write refreshes a definition's legacy members and the chain's counts, so it works on a
// copy.
template <typename Record>
std::vector<uint8_t> bytes_of(Record record) {
    return written_bytes([&](StreamMem& stream) { return record.Write(stream); });
}

// Reads the record from the bytes; when it reads, checks the round trip. The first write
// may differ from the input (legacy members, counts, bytes after a chunk's fields); the
// second must equal the first.
template <typename Record>
void read_and_check(std::vector<uint8_t> bytes, const char* what) {
    StreamMem stream;
    stream.AttachVector(&bytes);
    Record record;
    if (!record.Read(stream))
        return;
    fuzz_check(stream.Tell() <= stream.GetSize(), what);
    std::vector<uint8_t> first = bytes_of(record);
    StreamMem again;
    again.AttachVector(&first);
    Record reread;
    fuzz_check(reread.Read(again), "a record written from a read one does not read");
    fuzz_check(again.Tell() == static_cast<int64_t>(first.size()),
               "a written record does not end where its chunk ends");
    fuzz_check(bytes_of(reread) == first, "a record read back writes other bytes");
}

ProjectItem measurement(DataType type) {
    ProjectItem item;
    item.MakeDefaultMeasurement();
    item.id = 7;
    item.parentId = 3;
    item.SetName("Lager A \xC2\xB5", 65001);
    item.body.cell.typeParam.type = type;
    item.body.cell.typeParam.LoadDefaultSettings();
    return item;
}

}  // namespace

void Seeds(SeedSet& out) {
    // Items of every node type as the project writes them.
    ProjectItem root = default_project_item();
    root.id = 1;
    root.parentId = 1;
    root.SetName("Anlage", 0);
    out.Add("item-root", bytes_of(root));
    ProjectItem machine = default_project_item();
    machine.body.nodeType = NodeMachine;
    machine.body.machine.machineFlag = 1;
    machine.id = 2;
    machine.parentId = 1;
    out.Add("item-machine", bytes_of(machine));
    ProjectItem place;
    place.MakeDefaultPlace();
    place.id = 3;
    place.parentId = 2;
    place.body.sensorBlock.next = std::make_unique<SensorSetupBlock>();
    place.body.sensorBlock.speedSource = std::make_unique<SpeedSourceDcParam>();
    out.Add("item-place-chain", bytes_of(place));
    ProjectItem spectrum = measurement(DataTypeSpec);
    TrendValue value;
    value.Init(133000000000000000, 25.0, 1.5, 2.5, 3.5, 0);
    spectrum.body.cell.StoreKeptValue(value);
    spectrum.body.cell.hasOptionBlock = 1;
    spectrum.body.cell.optionBlock.list1 = {1.0, 2.0};
    spectrum.body.cell.speedSource = std::make_unique<SpeedSourceDcParam>();
    spectrum.hasExtension = 1;
    out.Add("item-spectrum", bytes_of(spectrum));
    out.Add("item-wideband", bytes_of(measurement(DataTypeWideband)));

    // The inner records alone.
    out.Add("cell", bytes_of(spectrum.body.cell));
    out.Add("sensor-block", bytes_of(place.body.sensorBlock));

    // Hand-made edges: an unknown node type, a node chunk that claims more than the item,
    // an older item that ends after the ids, a chain flag that is neither 0 nor 1.
    std::vector<uint8_t> item = bytes_of(root);
    LeBytes node_type;
    node_type.raw(std::string(item.begin(), item.end())).patch_i32(78, 9);
    out.Add("node-type-unknown", node_type.str());
    LeBytes node_size;
    node_size.raw(std::string(item.begin(), item.end())).patch_i32(74, 0x7FFFFFF0);
    out.Add("node-size-huge", node_size.str());
    out.Add("item-older", LeBytes().i32(8).i32(5).str());
    out.Add("size-negative", LeBytes().i32(-4).i32(0).str());
}

void Input(Bytes data) {
    const std::vector<uint8_t> input(data.begin(), data.end());
    read_and_check<ProjectItem>(input, "an item read past its end");
    read_and_check<DataCell>(input, "a cell read past its end");
    read_and_check<SensorSetupBlock>(input, "a sensor block read past its end");
}

}  // namespace r6600::fuzz
