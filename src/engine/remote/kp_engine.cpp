#include "engine/remote/kp_engine.h"

#include "acquisition/device/comm_dev.h"
#include "instrument/instrument.h"
#include "engine/comm_thread.h"
#include "engine/remote/sensitivity_resolver.h"
#include "system/program_log.h"

namespace {

constexpr int32_t kLevelError = 0;

bool same_board_settings(const KpBoard& a, const KpBoard& b) {
    return a.fsc == b.fsc && a.channel == b.channel && a.icp == b.icp &&
           a.turnOffHipass == b.turnOffHipass;
}

}  // namespace

KpEngine::KpEngine() {
    // Passes follow each other until Stop or a failure; a board change ends one early.
    keepRunning.store(true);
}

KpEngine::~KpEngine() {
    StopMeasLoop();
}

void KpEngine::SetConfiguration(const KpConfig& config) {
    std::lock_guard<std::mutex> guard(exchange.lock);
    exchange.config = config;
    exchange.newConfig.store(true);
    KpResults& results = exchange.results.front();
    results.timeStamp = NextStamp(results.timeStamp);
    results.Clear();
}

uint32_t KpEngine::ConfigStamp() {
    std::lock_guard<std::mutex> guard(exchange.lock);
    return exchange.config.timeStamp;
}

KpEngine::State KpEngine::GetState(KpConfig& config, KpResults& results) {
    std::lock_guard<std::mutex> guard(exchange.lock);
    State state;
    state.configChanged = CopyIfNewer(exchange.config, config);
    const KpResults& current = exchange.results.front();
    if (results.timeStamp != current.timeStamp) {
        results = current;
        state.newResult = true;
    }
    return state;
}

void KpEngine::Stop() {
    // Not while the device thread replaces the source.
    std::lock_guard<std::recursive_mutex> guard(lock);
    UserTermination(false);
}

std::wstring KpEngine::GetMessage() const {
    std::lock_guard<std::mutex> guard(messageLock);
    return message;
}

void KpEngine::Fail(const std::wstring& text) {
    ProgramLog().Log(kLevelError, L"KpEngine error: %s", text);
    {
        std::lock_guard<std::mutex> guard(messageLock);
        if (messageFree) {
            if (message.empty())
                message = text;
            messageFree = false;
        }
    }
    Stop();
}

bool KpEngine::CreateSource(InstrumentModule* module) {
    return CreateSignalSource(module, true);
}

void KpEngine::BeforePass() {
    {
        std::lock_guard<std::mutex> guard(exchange.lock);
        CopyIfNewer(exchange.config, working);
        exchange.newConfig.store(false);
    }
    // The pass runs with these board settings; a later change of only the processing is
    // applied in place.
    reference = working;

    const KpBoard& board = working.meas.board;
    Instrument& inst = instrument();
    const uint32_t perModule = inst.acPerModule;
    const uint32_t channel = board.channel;
    const uint32_t m = perModule != 0 ? channel / perModule : 0;
    InstrumentModule* module = nullptr;
    if (perModule != 0 && channel < perModule * inst.moduleCount && m < inst.moduleCount)
        module = inst.GetModule(m);
    if (module == nullptr) {
        Fail(L"error get modul");
        return;
    }
    localChannel = static_cast<uint8_t>(channel % perModule);

    bool made = false;
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        made = CreateSource(module);
    }
    if (!made) {
        Fail(L"error init device");
        return;
    }

    pipelineOptions = PipelineOptions{};  // no trigger marks
    // The static default selection, field by field.
    r6600::BoardChannelSelection selection;
    const bool configuredRate =
        source->IsHardware() || module->sourceType == InstrumentModule::kSourceSoundCard;
    selection.sampleRate = configuredRate ? board.fsc : source->GetDefaultRate();
    selection.mode = board.turnOffHipass ? 1 : 0;
    for (int32_t i = 0; i < 4; ++i) {
        const auto idx = static_cast<std::size_t>(i);
        selection.acEnabled[idx] = (i == localChannel && source->HasAcChannel(i)) ? 1 : 0;
        selection.dcEnabled[idx] = 0;
    }
    selection.tachoEnabled = 1;
    selection.board = static_cast<int32_t>(m);

    for (uint32_t i = 0; i < 4; ++i) {
        if (r6600::AcSensorSettings* input = module->GetInputRecord(i))
            input->icp = i == localChannel && board.icp;
    }
    if (!source->SetSettings(selection))
        Fail(L"error signal settings");
}

void KpEngine::AfterSetup() {
    settleBlocks = 0;
    settleSeconds = 10;
    SetupProcessing();
}

bool KpEngine::SetupProcessing() {
    SensitivityResolver resolver;
    resolver.Resolve(working.meas.sensor, working.output.unit, 0.0, 0.0);
    if (!resolver.error.empty()) {
        Fail(resolver.error);
        return false;
    }
    sampleRate = pipeline.GetSampleRate();
    const std::array<float, 2>& scales = source->GetFormat().extraFactors;
    processor.Setup(working.meas.proc, working.meas.filters, sampleRate, resolver.factor,
                    resolver.order, scales[0], scales[1]);
    return true;
}

void KpEngine::ProcessCycle() {
    bool changed = false;
    {
        std::lock_guard<std::mutex> guard(exchange.lock);
        changed = CopyIfNewer(exchange.config, working);
        exchange.newConfig.store(false);
    }
    if (changed) {
        if (same_board_settings(working.meas.board, reference.meas.board))
            SetupProcessing();
        else
            RequestPassEnd();
        return;
    }
    processor.ProcessBlock(pipeline.GetChannelSamples(localChannel), pipeline.GetSamplesPerBlock());
    std::lock_guard<std::mutex> guard(exchange.lock);
    KpResults& shared = exchange.results.front();
    if (!exchange.newConfig.load() && processor.Results().timeStamp != shared.timeStamp)
        shared = processor.Results();
}

bool OpenKpConnection(CommDevFtdi& device, CommThread& link, const KpConnection& connection,
                      uint32_t readTimeoutMs, uint32_t writeTimeoutMs) {
    if (!device.Open(connection.descriptor)) {
        link.ReportError(L"Error open");
        return false;
    }
    if (!device.SetTimeouts(readTimeoutMs, writeTimeoutMs)) {
        link.ReportError(L"Error set timeouts");
        return false;
    }
    if (!device.SetDataCharacteristics(FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE)) {
        link.ReportError(L"Error set data characteristics");
        return false;
    }
    if (!device.SetBaudRate(connection.baud)) {
        link.ReportError(L"Error set baud rate");
        return false;
    }
    return true;
}
