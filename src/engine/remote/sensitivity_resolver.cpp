#include "engine/remote/sensitivity_resolver.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/paths.h"
#include "engine/remote/calib_stats.h"
#include "platform/path_codec.h"
#include "system/app_paths.h"
#include "system/system_error_texts.h"
#include "system/text_helpers.h"

namespace {

struct UnitRow {
    const wchar_t* unit;
    const wchar_t* base;
    double factor;
    int32_t order;
};

constexpr UnitRow kUnits[] = {
    {L"V", L"V", 1.0, 0},
    {L"mV", L"V", 0.001, 0},
    {L"g", L"m/s2", 9.81, 0},
    {L"m/s2", L"m/s2", 1.0, 0},
    {L"mm/s", L"m/s2", 0.001, -1},
    {L"um", L"m/s2", 1e-6, -2},
    {L"\u00B5m", L"m/s2", 1e-6, -2},
    {L"in/s", L"m/s2", 0.0254, -1},
    {L"mil", L"m/s2", 0.0000254, -2},
    {L"???", L"???", 1.0, 0},
};

const UnitRow* find_unit(const std::wstring& unit) {
    for (const UnitRow& row : kUnits)
        if (unit == row.unit)
            return &row;
    return nullptr;
}

// A number in the classic format after optional blanks; pos moves past it.
bool parse_number(const std::string& line, std::size_t& pos, double& out) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
        ++pos;
    bool negative = false;
    if (pos < line.size() && (line[pos] == '+' || line[pos] == '-'))
        negative = line[pos++] == '-';
    if (pos >= line.size() || !((line[pos] >= '0' && line[pos] <= '9') || line[pos] == '.'))
        return false;
    const std::from_chars_result r =
        std::from_chars(line.data() + pos, line.data() + line.size(), out);
    if (r.ec != std::errc())
        return false;
    pos = static_cast<std::size_t>(r.ptr - line.data());
    if (negative)
        out = -out;
    return true;
}

// Moves past the next ";"; false when there is none.
bool skip_past_semicolon(const std::string& line, std::size_t& pos) {
    const std::size_t semi = line.find(';', pos);
    if (semi == std::string::npos)
        return false;
    pos = semi + 1;
    return true;
}

template <typename Map>
auto nearest_key(const Map& map, double key) {
    auto above = map.lower_bound(key);
    if (above == map.end())
        return std::prev(above);
    if (above == map.begin() || above->first == key)
        return above;
    auto below = std::prev(above);
    // A tie keeps the smaller key.
    return (key - below->first) <= (above->first - key) ? below : above;
}

}  // namespace

bool UnitRelation(const std::wstring& sensorUnit, const std::wstring& outputUnit, double& factor,
                  int32_t& order) {
    const std::wstring sensor = utils::trim(sensorUnit);
    const std::wstring output = utils::trim(outputUnit);
    if (sensor == output) {
        factor = 1.0;
        order = 0;
        return true;
    }
    const UnitRow* s = find_unit(sensor);
    const UnitRow* o = find_unit(output);
    if (s == nullptr || o == nullptr || std::wstring(s->base) != o->base)
        return false;
    factor = s->factor / o->factor;
    order = s->order - o->order;
    return true;
}

void SensitivityResolver::Resolve(const KpSensor& sensor, const std::wstring& outputUnit,
                                  double frequency, double amplitude) {
    error.clear();
    fromFile = false;
    if (!UnitRelation(sensor.unit, outputUnit, factor, order)) {
        error = L"Error unit relation";
        return;
    }
    usedFrequency = std::max(frequency, 0.1);
    usedAmplitude = amplitude / factor / UnitRelationFactor(order, usedFrequency);
    double sensitivity = sensor.sensitivity;
    if (!sensor.file.empty()) {
        if (sensor.file != fileName && !ReadFile(sensor.file))
            return;
        const auto byFrequency = nearest_key(sensitivities, usedFrequency);
        const auto byAmplitude = nearest_key(byFrequency->second, usedAmplitude);
        sensitivity = byAmplitude->second;
        fromFile = true;
    }
    usedSensitivity = sensitivity;
    if (sensitivity == 0.0 || !std::isfinite(sensitivity)) {
        error = L"Error sensitivity";
        return;
    }
    factor /= sensitivity;
}

bool SensitivityResolver::ReadFile(const std::wstring& name) {
    sensitivities.clear();
    fileName.clear();
    std::wstring path = name;
    if (name.find(L'/') == std::wstring::npos)
        path = r6600::path_join(app_paths().data_dir, name);
    std::string native;
    errno = ENOENT;
    std::ifstream in;
    if (platform::path_to_native(path, native)) {
        errno = 0;
        in.open(native, std::ios::binary);
    }
    if (!in.is_open()) {
        error = L"Error open sensitivities\n" + utils::system_error_text(errno);
        return false;
    }
    std::string line;
    int32_t number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::size_t pos = 0;
        double f = 0.0;
        double a = 0.0;
        double s = 0.0;
        if (!parse_number(line, pos, f) || !skip_past_semicolon(line, pos) ||
            !parse_number(line, pos, a) || !skip_past_semicolon(line, pos) ||
            !parse_number(line, pos, s)) {
            error = fmt::sprintf(L"Error format sensitivities (line %d)", number);
            sensitivities.clear();
            return false;
        }
        sensitivities[f][a] = s;
    }
    if (in.bad()) {
        error = L"Error read sensitivities\n" + utils::system_error_text(errno);
        sensitivities.clear();
        return false;
    }
    if (sensitivities.empty()) {
        error = L"Error no sensitivities";
        return false;
    }
    fileName = name;
    return true;
}
