/*
 * Builds a stand-alone buffer from a packed settings record and gives access to it. CreateBuffer
 * decodes the record into a copy of the default definition and replaces the held buffer; the other
 * methods work on that buffer and do nothing, or return null or an empty list, while there is
 * none.
 */
#include "graphs/tevra_buffer_holder.h"

#include "core/unit.h"
#include "params/cell_settings.h"
#include "params/data_cell.h"
#include "storage/data_buffer_tevra.h"
#include "storage/le_bytes.h"

void TevraBufferHolder::CreateBuffer(const std::array<uint8_t, 16>& head,
                                     const std::array<uint8_t, 8>& middle, float accCoef) {
    r6600::DataCellTypeParam d = r6600::default_data_cell().typeParam;
    d.type = r6600::DataTypeTevra;
    d.LoadDefaultSettings();
    // The defaults are loaded first so that the record's values overwrite them, and all fields are
    // set before Reset receives the definition.
    if (auto* s = d.GetSettings<r6600::TevraSettings>()) {
        s->channel = head[4];
        s->reservedCode = r6600::load_le<int32_t>(head.data() + 8);
        s->velFmin = r6600::load_le<float>(head.data() + 12);
        s->velLimitsMultiplier = r6600::load_le<float>(middle.data());
        s->accFmin = r6600::load_le<float>(middle.data() + 4);
        s->accLimitsMultiplier = accCoef;
    }
    buffer_.Reset(d, 0);
    if (r6600::DataBufferTevra* b = Buffer()) {
        b->SyncSubBuffers();
        b->ResetData();
    }
}

r6600::DataBufferTevra* TevraBufferHolder::Buffer() const {
    // Null both when no buffer is held and when the held one is of another type.
    return dynamic_cast<r6600::DataBufferTevra*>(buffer_.Get());
}

// Call this after CreateBuffer, which starts again from the default definition.
void TevraBufferHolder::SetVelocityUnit(const r6600::Unit& unit) {
    r6600::DataBufferTevra* b = Buffer();
    if (b == nullptr)
        return;
    r6600::DataBuffer* targets[] = {b, b->GetSubBuffer(0), b->GetSubBuffer(1), b->GetSubBuffer(2)};
    for (r6600::DataBuffer* t : targets) {
        if (t == nullptr)
            continue;
        // The unit is assigned in place through the pointer; a definition without a unit is
        // skipped.
        if (r6600::Unit* u = t->GetItemTypeParam().GetUnitPtr())
            *u = unit;
    }
}

void TevraBufferHolder::GetBuffers(std::vector<r6600::DataBuffer*>& list) const {
    list.clear();
    if (buffer_)
        list.push_back(buffer_.Get());
}

void TevraBufferHolder::ResetData() {
    if (buffer_)
        buffer_->ResetData();
}
