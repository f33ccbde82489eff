// The signal sources of the modules: source types, record players and the WAV reader.

#include <cmath>

#include "instrument/instrument.h"
#include "instrument/source_factory.h"
#include "core/param_texts.h"

namespace {

// Pulses per rotation that the tacho processing can count with: a whole number from 0 to
// 2^32 (anything else would not survive the conversion to an unsigned count).
bool is_countable_pulses(double pulses) {
    return std::isfinite(pulses) && pulses >= 0.0 && pulses <= 4294967296.0 &&
           pulses == std::floor(pulses);
}

}  // namespace

bool Instrument::HasHardwareModule(uint32_t* first) const {
    for (uint32_t n = 0; n < modules.size(); ++n) {
        if (modules[n].sourceType == InstrumentModule::kSourceHardware) {
            if (first != nullptr)
                *first = n;
            return true;
        }
    }
    return false;
}

bool Instrument::HasRecordModule() const {
    for (const InstrumentModule& module : modules)
        if (module.sourceType == InstrumentModule::kSourceRecord)
            return true;
    return false;
}

bool Instrument::IsReplaying() const {
    for (const InstrumentModule& module : modules)
        if (module.sourceType == InstrumentModule::kSourceRecord ||
            module.sourceType == InstrumentModule::kSourceWav)
            return true;
    return false;
}

int32_t Instrument::GetFirstSourceType() const {
    return modules.empty() ? InstrumentModule::kSourceHardware : modules[0].sourceType;
}

bool Instrument::AllRecordSourcesAtStart() const {
    for (const InstrumentModule& module : modules) {
        if (module.sourceType != InstrumentModule::kSourceRecord || !module.recordPlayer)
            continue;
        if (module.recordPlayer->GetReadPosition() != 0 ||
            module.recordPlayer->GetStartPosition() != 0)
            return false;
    }
    return true;
}

bool Instrument::AnyRecordSourceRepositioned() const {
    for (const InstrumentModule& module : modules)
        if (module.sourceType == InstrumentModule::kSourceRecord && module.recordPlayer &&
            !module.recordPlayer->IsAtOpenedPosition())
            return true;
    return false;
}

bool Instrument::AllRecordSourcesFinished() const {
    bool any = false;
    for (const InstrumentModule& module : modules) {
        if (module.sourceType != InstrumentModule::kSourceRecord || !module.recordPlayer)
            continue;
        if (!module.recordPlayer->IsFinished())
            return false;
        any = true;
    }
    return any;
}

bool InstrumentModule::HasInvalidTachoPulses() {
    const r6600::TachoSensorSettings* tacho = GetTachoRecord();
    return tacho != nullptr && !is_countable_pulses(tacho->pulsesPerRevolution);
}

bool Instrument::HasInvalidTachoPulses() {
    for (InstrumentModule& module : modules) {
        if (module.HasInvalidTachoPulses())
            return true;
    }
    return false;
}

bool Instrument::FindRecordByFileNames(const std::wstring& directory,
                                       const std::wstring& fileName) const {
    for (const InstrumentModule& module : modules)
        if (module.sourceType == InstrumentModule::kSourceRecord && module.recordPlayer &&
            module.recordPlayer->GetDirectory() == directory &&
            module.recordPlayer->GetFileName() == fileName)
            return true;
    return false;
}

RecordPlayer* Instrument::FindRecordPlayer() const {
    for (const InstrumentModule& module : modules)
        if (module.recordPlayer)
            return module.recordPlayer.get();
    return nullptr;
}

RecordPlayer* Instrument::GetRecordSource() const {
    for (const InstrumentModule& module : modules)
        if (module.sourceType == InstrumentModule::kSourceRecord && module.recordPlayer)
            return module.recordPlayer.get();
    return nullptr;
}

void Instrument::SetPlayerPosition(int64_t value) {
    for (InstrumentModule& module : modules)
        if (module.sourceType == InstrumentModule::kSourceRecord && module.recordPlayer)
            module.recordPlayer->SetPosition(value);
}

void Instrument::SetModuleRecordPlayer(uint32_t n, std::unique_ptr<RecordPlayer> player) {
    InstrumentModule* module = GetModule(n);
    if (module == nullptr)
        return;
    module->ClosePlayer();
    module->recordPlayer = std::move(player);
}

std::wstring Instrument::GetSourceName() const {
    for (const InstrumentModule& module : modules)
        if (module.sourceType == InstrumentModule::kSourceRecord && module.recordPlayer)
            return module.recordPlayer->GetFileName();
    switch (GetFirstSourceType()) {
        case InstrumentModule::kSourceHardware:
            return *r6600::param_text::SignalSource::Live().Get();
        case InstrumentModule::kSourceDemo:
        case InstrumentModule::kSourceGenerator:
            return modules[0].name;
        case InstrumentModule::kSourceWav:
            return wavReader ? wavReader->GetFileName() : std::wstring();
        case InstrumentModule::kSourceSoundCard:
            return L"Sound Card";
        case InstrumentModule::kSourceMath:
            return L"Math";
        default:
            return L"???";
    }
}

void Instrument::ConfigureSignalSources(const SignalSourceSettings& settings) {
    CloseRecordSources();
    if (!settings.commandLineRecord.empty()) {
        OpenRecordSource(settings.recordsDir, settings.commandLineRecord, 1);
        return;
    }
    for (uint32_t n = 0; n < modules.size() && n < settings.modules.size(); ++n) {
        const SignalSourceSettings::Module& source = settings.modules[n];
        InstrumentModule& module = modules[n];
        switch (source.type) {
            case InstrumentModule::kSourceHardware:
                module.SetHardwareSource();
                break;
            case InstrumentModule::kSourceRecord:
                OpenRecordSource(settings.recordsDir, source.name, 1);
                break;
            case InstrumentModule::kSourceDemo:
                module.SetDemoSource(source.name);
                break;
            case InstrumentModule::kSourceGenerator:
                module.SetGeneratorSource(source.name);
                break;
            case InstrumentModule::kSourceWav:
                OpenWavSource(source.name);
                break;
            case InstrumentModule::kSourceSoundCard:
                module.SetSoundCardSource();
                module.soundCardId = source.id;
                break;
            case InstrumentModule::kSourceMath:
                module.SetMathSource();
                break;
            default:
                break;  // the module keeps its source
        }
    }
    if (!hardwareMissing)
        return;
    if (!modules.empty() && modules[0].sourceType != InstrumentModule::kSourceHardware)
        return;
    // No board can be used: replay the record last chosen, else the first one that opens.
    if (recordSource != L"live" && OpenRecordSource(settings.recordsDir, recordSource, 1))
        return;
    if (!settings.listRecords)
        return;
    for (const std::wstring& name : settings.listRecords())
        if (OpenRecordSource(settings.recordsDir, name, 1))
            return;
}

bool Instrument::OpenRecordSource(const std::wstring& directory, const std::wstring& fileName,
                                  int32_t mode) {
    for (InstrumentModule& module : modules)
        module.SetRecordSource(nullptr);
    CloseWavReader();
    SourceFactory* factory = source_factory();
    std::unique_ptr<RecordPlayer> player =
        factory != nullptr ? factory->OpenRecord(directory, fileName, mode) : nullptr;
    if (player && player->GetFrameCount() > 0) {
        if (moduleCount == 1) {
            modules[0].recordPlayer = std::move(player);
            return true;
        }
        const int32_t owner = player->GetModuleNumber();
        if (owner >= 0 && static_cast<uint32_t>(owner) < moduleCount)
            modules[static_cast<uint32_t>(owner)].recordPlayer = std::move(player);
        else
            player->Close();
        return true;
    }
    CloseRecordSources();
    if (player)
        player->Close();
    return false;
}

bool Instrument::OpenWavSource(const std::wstring& fileName) {
    if (!modules.empty() && modules[0].wavReader != nullptr)
        modules[0].SetHardwareSource();  // it must not keep the reader being replaced
    CloseWavReader();
    SourceFactory* factory = source_factory();
    const std::wstring name = modules.empty() ? std::wstring() : modules[0].name;
    wavReader = factory != nullptr ? factory->OpenWav(fileName, name) : nullptr;
    if (!wavReader || modules.empty()) {
        CloseRecordSources();
        return false;
    }
    modules[0].SetWavSource(wavReader.get());
    return true;
}

void Instrument::CloseRecordSources() {
    for (InstrumentModule& module : modules)
        module.SetHardwareSource();
    CloseWavReader();
}

void Instrument::CloseWavReader() {
    if (wavReader) {
        wavReader->Close();
        wavReader.reset();
    }
}

void Instrument::SetAllDemo(const std::wstring& dataName) {
    for (InstrumentModule& module : modules)
        module.SetDemoSource(dataName);
    CloseWavReader();
}

void Instrument::SetAllGenerator(const std::wstring& generatorName) {
    for (InstrumentModule& module : modules)
        module.SetGeneratorSource(generatorName);
    CloseWavReader();
}

void Instrument::SetAllSoundCard() {
    for (InstrumentModule& module : modules)
        module.SetSoundCardSource();
    CloseWavReader();
}

void Instrument::SetAllMath() {
    for (InstrumentModule& module : modules)
        module.SetMathSource();
}
