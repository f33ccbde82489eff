// Inputs with which fuzzing (fuzz/) broke a reader of this library. Each lies under
// tests/params/fuzz_regressions/<fuzz target>/, where the fuzz targets read it too.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/ret.h"
#include "core/stream_mem.h"
#include "params/data_cell.h"
#include "params/project_item.h"

namespace {

std::vector<uint8_t> regression_bytes(const std::string& target, const std::string& name) {
    std::ifstream file(
        std::string(R6600_SOURCE_DIR) + "/tests/params/fuzz_regressions/" + target + "/" + name,
        std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file),
                                std::istreambuf_iterator<char>());
}

// A cell whose option block claims a size far beyond the data, with a list count that fits
// the claimed size but not the bytes: the list was sized by the count before anything was
// read, so the reader asked for gigabytes. The count is refused against the data too.
TEST(FuzzRegressions, OptionListCountBeyondTheDataIsRefused) {
    std::vector<uint8_t> bytes =
        regression_bytes("project_records", "cell-option-list-beyond-data");
    r6600::StreamMem stream;
    stream.AttachVector(&bytes);
    r6600::DataCell cell;
    EXPECT_FALSE(cell.Read(stream));
    EXPECT_EQ(stream.lastError, r6600::StructSizeError);
    // Nothing was set aside for the refused list.
    EXPECT_EQ(cell.optionBlock.list1.capacity(), 0u);
    EXPECT_EQ(cell.optionBlock.list2.capacity(), 0u);
    EXPECT_EQ(cell.optionBlock.list3.capacity(), 0u);
}

// An item whose relay alarm extension claims a size far beyond the data, with an entry
// count that fits the claimed size: room for the entries was made before any was read.
TEST(FuzzRegressions, RelayEntryCountBeyondTheDataIsRefused) {
    std::vector<uint8_t> bytes = regression_bytes("project_records", "relay-count-beyond-data");
    r6600::StreamMem stream;
    stream.AttachVector(&bytes);
    r6600::ProjectItem item;
    EXPECT_FALSE(item.Read(stream));
    EXPECT_EQ(stream.lastError, r6600::StructSizeError);
    EXPECT_EQ(item.extension.entries.capacity(), 0u);
}

}  // namespace
