#include "shell/meas_status_source.h"

#include "instrument/instrument.h"
#include "storage/interval_trigger.h"
#include "texts/unit_texts.h"

namespace {

class InstrumentStatusSource final : public MeasStatusSource {
  public:
    int32_t ModuleCount() override { return static_cast<int32_t>(instrument().moduleCount); }

    void Read(int32_t index, ModuleStatusReading& out) override {
        out = ModuleStatusReading();
        InstrumentModule* module = instrument().GetModule(static_cast<uint32_t>(index));
        if (module == nullptr)
            return;
        BoardStatus& status = board_status(*module);
        out.board = status.TakeView();
        out.writeFailed = r6600::IntervalTrigger::Global().HasSaveError();
        out.name = status.GetName();
        out.runMode = module->startMode;
        out.trigger = module->runBoard;
        if (const r6600::AcSensorSettings* input = module->GetInputRecord(0))
            out.inputUnit = unit_text_copy(&input->unit);
    }
};

}  // namespace

MeasStatusSource& instrument_status_source() {
    static InstrumentStatusSource source;
    return source;
}
