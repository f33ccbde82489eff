#include "modules/self_test/self_test_screen_meas.h"

#include <cmath>
#include <limits>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "instrument/instrument.h"
#include "engine/meas_engine.h"
#include "params/data_cell_type_param.h"
#include "shell/meas_status_manager.h"
#include "storage/data_buffer.h"
#include "texts/message_texts.h"
#include "texts/number_texts.h"
#include "modules/self_test/screen_modul_tests.h"
#include "widgets/msg_dlg.h"

TestScreenMeas::TestScreenMeas(ScreenModulTests& module) : TestScreen(module) {}

TestScreenMeas::~TestScreenMeas() {
    if (engine_) {
        engine_->Stop(false, false);
        engine_.reset();
    }
}

void TestScreenMeas::MakeBuffers(const r6600::DataCellTypeParam& definition) {
    for (int channel = 0; channel < 4; ++channel) {
        r6600::DataCellTypeParam d = definition;
        if (uint8_t* c = d.GetChannelPtr(0); c != nullptr)
            *c = static_cast<uint8_t>(channel);
        buffers_[size_t(channel)].Reset(d, channel + 1);
    }
}

void TestScreenMeas::SetAverages(uint32_t averages) {
    for (r6600::DataBufferPtr& b : buffers_) {
        if (!b)
            continue;
        r6600::BufferLock guard(*b.Get());
        if (uint32_t* n = b->GetItemTypeParam().GetAveragesPtr(); n != nullptr)
            *n = averages;
    }
}

void TestScreenMeas::ClearMeasurements() {
    for (r6600::DataBufferPtr& b : buffers_) {
        if (b)
            b.Reset(b->GetItemTypeParam(), b->GetItemId());
    }
}

TestScreenMeas::Reading TestScreenMeas::ReadChannel(int channel) const {
    Reading r;
    r6600::DataBuffer* b = Buffer(channel);
    if (b == nullptr)
        return r;
    r6600::BufferLock guard(*b);
    const double* value = b->GetMainArray();
    r.valid = b->IsDataValid() && value != nullptr;
    r.value = r.valid ? *value : std::numeric_limits<double>::quiet_NaN();
    r.done = r.valid ? static_cast<uint32_t>(std::max(0, b->GetHeader().GetAverages())) : 0;
    const uint32_t* wanted = b->GetItemTypeParam().GetAveragesPtr();
    r.wanted = wanted != nullptr ? *wanted : 1;
    return r;
}

std::vector<PageLine> TestScreenMeas::ValueLines(const std::wstring& label,
                                                 const std::wstring& unit) const {
    std::vector<PageLine> lines;
    for (int channel = 0; channel < 4; ++channel) {
        const Reading r = ReadChannel(channel);
        PageLine line;
        line.text = fmt::sprintf(L"%s %d: ", label, channel + 1) +
                    format_number_text(r.valid ? r.value : std::numeric_limits<double>::quiet_NaN(), 6,
                                       false, false, false, false) +
                    L" " + unit;
        lines.push_back(line);
    }
    const Reading last = ReadChannel(3);
    if (last.done > 0)
        lines.push_back({fmt::sprintf(L"%d / %d", int(last.done), int(last.wanted))});
    return lines;
}

void TestScreenMeas::CollectBuffers(std::vector<r6600::DataBuffer*>& out) {
    for (const r6600::DataBufferPtr& b : buffers_) {
        if (b)
            out.push_back(b.Get());
    }
}

void TestScreenMeas::PrepareModules() {
    // Free-running, with the page's start flag (the analyser's runs map the two mode
    // fields the same way: the flag is the start mode, the value the trigger mode).
    Instrument& inst = instrument();
    inst.SetModulesTriggerMode(0);
    inst.SetModulesStartMode(ModulesModeA());
}

void TestScreenMeas::Start() {
    const std::wstring& title = texts::Messages().Error;
    instrument().ClearModulesState();
    engine_.reset();
    engine_ = module_.NewPageEngine();
    MeasEngine::Messages errors;
    if (!engine_->Init(errors, L"", nullptr)) {
        module_.ShowLines(title, errors);
        engine_.reset();
        return;
    }
    PrepareModules();
    std::vector<r6600::DataBuffer*> buffers;
    CollectBuffers(buffers);
    for (r6600::DataBuffer* buffer : buffers) {
        int32_t code = 0;
        MeasEngine::Messages warnings;
        const bool added = engine_->AddMeasurement(buffer, buffers, code, errors, warnings);
        if (!added || !errors.empty() || !warnings.empty()) {
            errors.insert(errors.end(), warnings.begin(), warnings.end());
            module_.ShowLines(title, errors);
            engine_.reset();
            return;
        }
    }
    if (!engine_->EndInitialisation(errors, false)) {
        module_.ShowLines(title, errors);
        engine_.reset();
        return;
    }
    if (MeasStatusManager* status = MeasStatusManager::CreateGlobal(&module_.StatusBar(), false, false))
        status->icpIgnored = StatusFlag();
    if (!engine_->Start(errors)) {
        // No run began: its status goes before the lines are shown.
        MeasStatusManager::DestroyGlobal();
        module_.ShowLines(title, errors);
        engine_.reset();
    }
}

void TestScreenMeas::Stop() {
    if (engine_)
        engine_->Stop(false, true);
}

void TestScreenMeas::Update() {
    Draw();
    if (engine_ && !engine_->IsLoopRunning())
        engine_.reset();
}
