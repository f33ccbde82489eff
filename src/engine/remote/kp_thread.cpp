#include "engine/remote/kp_thread.h"

#include "instrument/instrument.h"
#include "core/paths.h"
#include "engine/remote/kp_engine.h"
#include "platform/code_page.h"
#include "system/app_paths.h"
#include "system/program_log.h"
#include "system/value_text_conversions.h"

namespace {

constexpr int32_t kLevelDefault = -1;

std::wstring from_ansi(const std::string& bytes) {
    std::wstring text;
    platform::decode_code_page(bytes, platform::ansi_code_page(), text);
    return text;
}

// One plain file name, without any directory part.
bool is_plain_file_name(const std::wstring& name) {
    return name.find_first_of(L"/\\") == std::wstring::npos && r6600::is_valid_file_name(name);
}

// Keeps `previous` unless `value` is empty or one plain file name, which is then placed in
// the data directory.
void take_station_file(std::wstring& value, const std::wstring& previous, const wchar_t* key) {
    if (value == previous || value.empty())
        return;
    if (!is_plain_file_name(value)) {
        ProgramLog().Log(kLevelDefault, L"KpThread: %s refused: %s", key, value);
        value = previous;
        return;
    }
    value = r6600::path_join(app_paths().data_dir, value);
}

}  // namespace

KpThread::KpThread(CommDev* device, KpEngine* engine)
    : CommThreadStreamed<char>(device), engine(engine) {}

KpThread::~KpThread() {
    Stop();
    Join();
}

void KpThread::Send(char letter, const std::string& payload) {
    const std::string packet = BuildPacket(letter, payload);
    ProgramLog().Log(kLevelDefault, L"KpThread: packet sent %s\n", from_ansi(packet));
    WriteString(packet);
}

void KpThread::Run() {
    ProgramLog().Log(kLevelDefault, L"KpThread: begin");
    while (IsErrorArmed() && ShouldRun()) {
        ReadUntil(';');
        ProgramLog().Log(kLevelDefault, L"KpThread: packet received");
        if (!IsErrorArmed())
            break;
        const std::size_t end = received.find(';');
        if (end == std::string::npos)
            continue;
        const std::string packet = received.substr(0, end + 1);
        received.erase(0, end + 1);
        ProgramLog().Log(kLevelDefault, L"KpThread: packet dequed %s", from_ansi(packet));
        HandlePacket(packet);
    }
    ProgramLog().Log(kLevelDefault, L"KpThread: end");
}

void KpThread::ApplyStationConfig(const std::string& payload) {
    const KpConfig previous = config;
    // The new stamp follows the one the engine holds, not the link's own: a configuration
    // the screen set in the same millisecond would otherwise carry the same stamp and the
    // station's settings would never reach the screen.
    config.timeStamp = engine->ConfigStamp();
    ApplyConfigPayload(payload, config);
    take_station_file(config.kt7.csvPath, previous.kt7.csvPath, L"kt7.csvPath");
    take_station_file(config.meas.sensor.file, previous.meas.sensor.file, L"meas.sensor.file");
}

void KpThread::HandlePacket(const std::string& packet) {
    switch (packet[0]) {
        case 's':
            ApplyStationConfig(PacketPayload(packet));
            engine->SetConfiguration(config);
            Send('1', "");
            break;
        case 'g': {
            const KpEngine::State state = engine->GetState(config, results);
            if (state.configChanged) {
                Send('0', "");
                ReportError(L"Unexpected cfg");
            } else if (!engine->IsRunning()) {
                Send('0', "");
            } else {
                Send('1', state.newResult ? FormatResultsPayload(results) : std::string());
            }
            break;
        }
        case 'X':
            if (!engine->IsRunning())
                engine->Start();
            Send('1', "");
            break;
        case 'x':
            engine->Stop();
            Stop();
            Send('1', "");
            break;
        case 'v':
            Send('1', kProtocolVersion);
            break;
        case 'n': {
            std::wstring name;
            instrument().GetBrandText(name);
            std::string bytes;
            utils::wide_to_ansi_string(name, bytes);
            Send('1', bytes);
            break;
        }
        default:
            Send('?', "");
            break;
    }
}
