#include "engine/remote/kp_records.h"

#include "platform/clock.h"
#include "system/text_helpers.h"
#include "system/value_text_conversions.h"

namespace {

std::wstring sub_path(std::wstring_view prefix, std::wstring_view name) {
    return MakeKeyPath(prefix, name);
}

void append_series(std::string& out, const std::vector<double>& series) {
    out += std::to_string(series.size());
    out += ' ';
    for (double x : series) {
        out += FormatReal(x);
        out += ' ';
    }
}

}  // namespace

void KpResults::Clear() {
    for (std::vector<double>& s : series)
        s.clear();
}

uint32_t NextStamp(uint32_t previous) {
    const uint32_t tick = platform::tick_count();
    return static_cast<int32_t>(tick - previous) > 0 ? tick : previous + 1;
}

// --- Readers ------------------------------------------------------------------------------

void ReadRecord(const KeyPathTree& t, std::wstring_view p, KpConnection& r) {
    ReadField(t, p, L"descriptor", r.descriptor);
    ReadField(t, p, L"baud", r.baud);
}

void ReadRecord(const KeyPathTree& t, std::wstring_view p, KpSensor& r) {
    ReadField(t, p, L"file", r.file);
    ReadField(t, p, L"sensitivity", r.sensitivity);
    ReadField(t, p, L"unit", r.unit);
    r.file = utils::trim(r.file);
}

void ReadRecord(const KeyPathTree& t, std::wstring_view p, KpBoard& r) {
    ReadField(t, p, L"fsc", r.fsc);
    ReadField(t, p, L"channel", r.channel);
    ReadField(t, p, L"icp", r.icp);
    ReadField(t, p, L"turnOffHipass", r.turnOffHipass);
}

void ReadRecord(const KeyPathTree& t, std::wstring_view p, KpFilters& r) {
    ReadField(t, p, L"useDcCanceler", r.useDcCanceler);
    ReadField(t, p, L"useFir", r.useFir);
    ReadField(t, p, L"hp", r.hp);
    ReadField(t, p, L"lp", r.lp);
    ReadField(t, p, L"useEnvelope", r.useEnvelope);
}

void ReadRecord(const KeyPathTree& t, std::wstring_view p, KpProc& r) {
    ReadField(t, p, L"settlingLen", r.settlingLen);
    ReadField(t, p, L"measLen", r.measLen);
    ReadField(t, p, L"measCnt", r.measCnt);
    ReadField(t, p, L"useSettlingHann", r.useSettlingHann);
    ReadField(t, p, L"viewPeriods", r.viewPeriods);
}

void ReadRecord(const KeyPathTree& t, std::wstring_view p, KpMeasChain& r) {
    ReadRecord(t, sub_path(p, L"sensor"), r.sensor);
    ReadRecord(t, sub_path(p, L"board"), r.board);
    ReadRecord(t, sub_path(p, L"filters"), r.filters);
    ReadRecord(t, sub_path(p, L"proc"), r.proc);
}

void ReadRecord(const KeyPathTree& t, std::wstring_view p, KpView& r) {
    ReadField(t, p, L"view", r.view);
    ReadField(t, p, L"exportCsv", r.exportCsv);
    ReadField(t, p, L"csvPath", r.csvPath);
}

void ReadRecord(const KeyPathTree& t, std::wstring_view p, KpOutput& r) {
    ReadField(t, p, L"value", r.value);
    ReadField(t, p, L"unit", r.unit);
    ReadField(t, p, L"tolerance", r.tolerance);
    ReadField(t, p, L"maxDvt", r.maxDvt);
}

void ReadRecord(const KeyPathTree& t, std::wstring_view p, KpConfig& r) {
    ReadRecord(t, sub_path(p, L"meas"), r.meas);
    ReadRecord(t, sub_path(p, L"kt7"), r.kt7);
    ReadRecord(t, sub_path(p, L"output"), r.output);
}

// --- Writers ------------------------------------------------------------------------------

void WriteRecord(KeyValueLines& l, std::wstring_view p, std::wstring_view s,
                 const KpConnection& r) {
    WriteField(l, p, L"descriptor", s, r.descriptor);
    WriteField(l, p, L"baud", s, r.baud);
}

void WriteRecord(KeyValueLines& l, std::wstring_view p, std::wstring_view s, const KpSensor& r) {
    WriteField(l, p, L"file", s, r.file);
    WriteField(l, p, L"sensitivity", s, r.sensitivity);
    WriteField(l, p, L"unit", s, r.unit);
}

void WriteRecord(KeyValueLines& l, std::wstring_view p, std::wstring_view s, const KpBoard& r) {
    WriteField(l, p, L"fsc", s, r.fsc);
    WriteField(l, p, L"channel", s, r.channel);
    WriteField(l, p, L"icp", s, r.icp);
    WriteField(l, p, L"turnOffHipass", s, r.turnOffHipass);
}

void WriteRecord(KeyValueLines& l, std::wstring_view p, std::wstring_view s, const KpFilters& r) {
    WriteField(l, p, L"useDcCanceler", s, r.useDcCanceler);
    WriteField(l, p, L"useFir", s, r.useFir);
    WriteField(l, p, L"hp", s, r.hp);
    WriteField(l, p, L"lp", s, r.lp);
    WriteField(l, p, L"useEnvelope", s, r.useEnvelope);
}

void WriteRecord(KeyValueLines& l, std::wstring_view p, std::wstring_view s, const KpProc& r) {
    WriteField(l, p, L"settlingLen", s, r.settlingLen);
    WriteField(l, p, L"measLen", s, r.measLen);
    WriteField(l, p, L"measCnt", s, r.measCnt);
    WriteField(l, p, L"useSettlingHann", s, r.useSettlingHann);
    WriteField(l, p, L"viewPeriods", s, r.viewPeriods);
}

void WriteRecord(KeyValueLines& l, std::wstring_view p, std::wstring_view s, const KpMeasChain& r) {
    WriteRecord(l, sub_path(p, L"sensor"), s, r.sensor);
    WriteRecord(l, sub_path(p, L"board"), s, r.board);
    WriteRecord(l, sub_path(p, L"filters"), s, r.filters);
    WriteRecord(l, sub_path(p, L"proc"), s, r.proc);
}

void WriteRecord(KeyValueLines& l, std::wstring_view p, std::wstring_view s, const KpView& r) {
    WriteField(l, p, L"view", s, r.view);
    WriteField(l, p, L"exportCsv", s, r.exportCsv);
    WriteField(l, p, L"csvPath", s, r.csvPath);
}

void WriteRecord(KeyValueLines& l, std::wstring_view p, std::wstring_view s, const KpOutput& r) {
    WriteField(l, p, L"value", s, r.value);
    WriteField(l, p, L"unit", s, r.unit);
    WriteField(l, p, L"tolerance", s, r.tolerance);
    WriteField(l, p, L"maxDvt", s, r.maxDvt);
}

void WriteRecord(KeyValueLines& l, std::wstring_view p, std::wstring_view s, const KpConfig& r) {
    WriteRecord(l, sub_path(p, L"meas"), s, r.meas);
    WriteRecord(l, sub_path(p, L"kt7"), s, r.kt7);
    WriteRecord(l, sub_path(p, L"output"), s, r.output);
}

// --- Packets ------------------------------------------------------------------------------

std::string BuildPacket(char command, std::string_view payload) {
    std::string packet(1, command);
    if (!payload.empty()) {
        packet += ':';
        packet += payload;
    }
    packet += ';';
    return packet;
}

std::string PacketPayload(std::string_view packet) {
    const std::size_t colon = packet.find(':');
    if (colon == std::string_view::npos)
        return {};
    const std::string_view rest = packet.substr(colon + 1);
    return std::string(rest.substr(0, rest.find(';')));
}

void ApplyConfigPayload(std::string_view payload, KpConfig& config) {
    config.timeStamp = NextStamp(config.timeStamp);
    std::wstring text;
    utils::utf8_to_wide_text(std::string(payload), text);
    ReadRecord(ParseItems(SplitItems(text, L","), L"="), L"", config);
}

std::string FormatResultsPayload(const KpResults& results) {
    std::string out;
    append_series(out, results.series[0]);
    append_series(out, results.series[1]);
    return out;
}

bool CopyIfNewer(const KpConfig& source, KpConfig& destination) {
    if (source.timeStamp == destination.timeStamp)
        return false;
    destination = source;
    return true;
}
