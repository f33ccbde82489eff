#include "storage/data_buffer_ptr.h"

namespace r6600 {

namespace {

ProjectItem stand_alone_item(int32_t itemId) {
    ProjectItem item;
    item.MakeDefaultMeasurement();
    item.id = itemId;
    return item;
}

}  // namespace

DataBufferPtr::DataBufferPtr(const ProjectItem& item) {
    Reset(item);
}

DataBufferPtr::DataBufferPtr(const DataCellTypeParam& params, int32_t itemId) {
    Reset(params, itemId);
}

DataBufferPtr::DataBufferPtr(const DataCell& cell, int32_t itemId) {
    Reset(cell, itemId);
}

// The definitions may be the held buffer's own (a buffer made afresh from itself): each Reset
// copies them into the new item before the old buffer goes.

void DataBufferPtr::Reset(const DataCellTypeParam& params, int32_t itemId) {
    ProjectItem item = stand_alone_item(itemId);
    item.body.cell.typeParam = params;
    buffer_.reset();
    buffer_ = DataBuffer::CreateForItem(&item, nullptr);
}

void DataBufferPtr::Reset(const DataCell& cell, int32_t itemId) {
    ProjectItem item = stand_alone_item(itemId);
    item.body.cell = cell;
    buffer_.reset();
    buffer_ = DataBuffer::CreateForItem(&item, nullptr);
}

void DataBufferPtr::Reset(const ProjectItem& item) {
    const ProjectItem copy = item;
    buffer_.reset();
    buffer_ = DataBuffer::CreateForItem(&copy, nullptr);
}

}  // namespace r6600
