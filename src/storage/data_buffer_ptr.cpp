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

void DataBufferPtr::Reset(const DataCellTypeParam& params, int32_t itemId) {
    buffer_.reset();
    ProjectItem item = stand_alone_item(itemId);
    item.body.cell.typeParam = params;
    buffer_ = DataBuffer::CreateForItem(&item, nullptr);
}

void DataBufferPtr::Reset(const DataCell& cell, int32_t itemId) {
    buffer_.reset();
    ProjectItem item = stand_alone_item(itemId);
    item.body.cell = cell;
    buffer_ = DataBuffer::CreateForItem(&item, nullptr);
}

void DataBufferPtr::Reset(const ProjectItem& item) {
    buffer_.reset();
    buffer_ = DataBuffer::CreateForItem(&item, nullptr);
}

}  // namespace r6600
