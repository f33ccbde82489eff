#pragma once
// A module's measuring road for processor tests, driven on the test's thread: a signal
// source's blocks go through the frame pipeline into the signal hub, and every completed
// block is one acquisition cycle in the device's order: hub Cycle, StartGate of every
// finished processor, OnCycle, the processors' steps through the block (drive_hub_block),
// EndOfCycle. The rig
// is the processors' device (time, counter, DC values, speed, cycle flags), and
// measurement items are made with their spectrum buffers.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "acquisition/device/device_frame_pipeline.h"
#include "acquisition/device/device_test_fixture.h"
#include "acquisition/device/signal_source.h"
#include "acquisition/hub/module_signal_hub.h"
#include "core/data_type_codes.h"
#include "params/data_cell_type_param.h"
#include "params/project_item.h"
#include "processors/data_processor.h"
#include "processors/processor_device.h"
#include "processors/sample_drive.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_spec.h"

namespace test {

// A spectrum definition on input 0: lines over range, no high-pass (the low-pass at the
// range), Hanning, averages.
inline r6600::DataCellTypeParam spectrum_definition(int32_t lines, float range, uint32_t averages,
                                                    r6600::Unit unit) {
    r6600::DataCellTypeParam spec;
    spec.type = r6600::DataTypeSpec;
    spec.LoadDefaultSettings();
    auto* s = spec.GetSettings<r6600::SpectrumSettings>();
    s->lines = lines;
    s->range = range;
    s->highpass = 0.0f;
    s->numAvg = averages;
    s->channel = 0;
    s->unit = unit;
    s->window.type = r6600::WindowHann;
    return spec;
}

// The default definition of the type.
inline r6600::DataCellTypeParam definition_of(r6600::DataType type) {
    r6600::DataCellTypeParam d;
    d.type = type;
    d.LoadDefaultSettings();
    return d;
}

// The spectrum buffer of item id with the definition.
inline r6600::OwnedDataBuffer spectrum_buffer(int32_t id, const r6600::DataCellTypeParam& spec) {
    r6600::ProjectItem item;
    item.body.nodeType = r6600::NodeMeasurement;
    item.id = id;
    item.body.cell.typeParam = spec;
    return r6600::DataBuffer::CreateForItem(&item, nullptr);
}

// A processor of any item that analyses nothing: the base's rules on their own.
class ItemProcessor : public DataProcessor {
  public:
    void FreeRunData() override {}
    bool AttachBuffer(r6600::DataBuffer*, int32_t&, Messages&, Messages&) override { return true; }
    bool SetupRun(const void*) override { return true; }
    void Rearm() override {}
};

class ProcessorRig : public ProcessorDevice {
  public:
    r6600::FILETIME GetDataTime() const override { return time; }
    int32_t GetDataCounter() const override { return counter; }
    double GetDcValue(int32_t channel) const override {
        return channel >= 0 && channel < 4 ? dc[channel] : 0.0;
    }
    int32_t GetBlockPosition() const override { return hub.SampleIndex(); }
    double GetModuleSpeed(int32_t) const override { return speed; }
    const ProcessorCycleFlags& GetCycleFlags() const override { return flags; }

    // The pipeline and the hub over the set-up source (not owned), then every processor's
    // Prepare.
    bool Setup(SignalSource& src, int32_t mode = 0, int32_t triggerParameter = 0) {
        source = &src;
        pipeline.Setup(src, options, false);
        pipeline.ResetForStart();
        hub.Setup(pipeline, src.GetFormat(), mode, triggerParameter);
        bool ok = true;
        for (DataProcessor* p : processors)
            ok = p->Prepare(&hub, nullptr) && ok;
        return ok;
    }
    // The source's next n blocks, each completed pipeline block one cycle.
    void Run(int blocks) {
        for (int i = 0; i < blocks; ++i) {
            const uint8_t* block = nullptr;
            uint32_t length = 0;
            if (!source->GetNextBlock(block, length))
                return;
            while (pipeline.AssembleFrame(block, length)) {
                uint8_t frameCounter = 0;
                bool valid = false;
                pipeline.CheckHeader(false, frameCounter, valid);
                pipeline.DecodeFrame();
                if (pipeline.IsBlockComplete())
                    Cycle();
            }
        }
    }
    void Cycle() {
        hub.Cycle();
        for (DataProcessor* p : processors) {
            if (p->IsFinished())
                p->StartGate(this);
        }
        for (DataProcessor* p : processors)
            p->OnCycle(flags);
        drive_hub_block(hub, drive, processors, quietRuns);
        for (DataProcessor* p : processors)
            p->EndOfCycle();
        time += blockTicks;
        ++counter;
        ++cycles;
    }

    std::vector<DataProcessor*> processors;  // not owned
    bool quietRuns = true;                   // false: one ProcessBlock per processor per sample
    SampleDrive drive;
    r6600::FILETIME time = 133000000000000000ULL;
    int64_t blockTicks = 0;  // 100 ns per cycle; the test sets it for duration rules
    int32_t counter = 0;
    int32_t cycles = 0;
    double dc[4] = {};
    double speed = 0.0;
    ProcessorCycleFlags flags;
    PipelineOptions options;
    DeviceFramePipeline pipeline;
    ModuleSignalHub hub;
    SignalSource* source = nullptr;  // not owned
};

}  // namespace test
