#include "params/limit_band_mask.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <locale>
#include <sstream>

#include "core/signal_group.h"
#include "params/text_line_reader.h"
#include "platform/path_codec.h"

namespace r6600 {
namespace {

constexpr double kOpenLower = -DBL_MAX;
constexpr double kOpenUpper = DBL_MAX;

// One field of the current line up to the next ";", as a double. Clears the reader's ok
// flag when the field is missing or does not start with a number, or when the line stream
// is in any error state afterwards.
double read_field(TextLineReader& reader) {
    std::stringstream& line = *reader.Line();
    std::string text;
    double value = 0.0;
    if (!std::getline(line, text, ';')) {
        reader.SetOk(false);
    } else {
        // The blank keeps the extraction from reaching the end of the text (no eof state).
        text += ' ';
        std::istringstream number(text);
        number.imbue(std::locale::classic());
        number >> value;
        if (!number.good())
            reader.SetOk(false);
    }
    if (!line.good())
        reader.SetOk(false);
    return value;
}

}  // namespace

std::wstring LimitBandMask::CurrentFileName() const {
    return current < files.size() ? files[current] : std::wstring();
}

void LimitBandMask::Next() {
    ++current;
    if (current >= files.size())
        current = 0;
}

Ret LimitBandMask::LoadCurrent() {
    std::string path;
    std::ifstream file;
    if (platform::path_to_native(CurrentFileName(), path) && !path.empty())
        file.open(path, std::ios::in | std::ios::binary);
    const Ret result = file.is_open() ? Parse(file) : FileDescriptor;
    loaded = result == NoError;
    return result;
}

Ret LimitBandMask::LoadFile(const std::string& path) {
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file.is_open())
        return FileDescriptor;
    return Parse(file);
}

Ret LimitBandMask::Parse(std::istream& source) {
    if (signals == nullptr)
        return InvalidArgument;
    std::vector<double>& lower = signals->WritableSamples(kLowerChannel);
    std::vector<double>& upper = signals->WritableSamples(kUpperChannel);
    lower.clear();
    upper.clear();

    double carriedLower = kOpenLower;
    double carriedUpper = kOpenUpper;
    int64_t lastBin = -1;
    // A bin beyond this would only be a typing error (or a step of 0): refuse it rather
    // than appending open entries up to it.
    const int64_t maxBin = std::max<int64_t>(binCount, kMaxBins);
    const bool stepUsable = std::isfinite(binStep) && binStep > 0.0;

    TextLineReader reader(source);
    if (!reader.ReadLine())
        return NoData;
    reader.ReadLine();
    while (reader.IsOk()) {
        const double abscissa = read_field(reader);
        const double low = read_field(reader);
        const double high = read_field(reader);
        if (!reader.IsOk() || !stepUsable) {
            errorLine = reader.LineNumber();
            return CompatibilityError;
        }
        const double nearest = std::round(std::fabs(abscissa / binStep));
        if (!std::isfinite(nearest) || nearest > static_cast<double>(maxBin) ||
            static_cast<int64_t>(nearest) <= lastBin) {
            errorLine = reader.LineNumber();
            return CompatibilityError;
        }
        const auto bin = static_cast<int64_t>(nearest);
        // The bins skipped up to this one carry the previous limits.
        lower.resize(static_cast<size_t>(bin), carriedLower);
        upper.resize(static_cast<size_t>(bin), carriedUpper);
        lower.push_back(low);
        upper.push_back(high);
        carriedLower = low;
        carriedUpper = high;
        lastBin = bin;
        reader.ReadLine();
    }
    if (static_cast<int64_t>(lower.size()) < binCount) {
        lower.resize(static_cast<size_t>(binCount), kOpenLower);
        upper.resize(static_cast<size_t>(binCount), kOpenUpper);
    }
    return reader.AtEnd() ? NoError : Read;
}

bool LimitBandMask::Check(std::vector<bool>& bits) const {
    if (!loaded || signals == nullptr)
        return true;
    const std::vector<double>& values = signals->GetPacketSamples(kValuesChannel);
    const std::vector<double>& lower = signals->GetPacketSamples(kLowerChannel);
    const std::vector<double>& upper = signals->GetPacketSamples(kUpperChannel);
    // Bins beyond the measured curve (or a shorter upper limit) have nothing to compare:
    // they pass.
    bits.assign(lower.size(), true);
    const size_t compared = std::min({values.size(), lower.size(), upper.size()});
    bool inside = true;
    for (size_t i = 0; i < compared; ++i) {
        if (lower[i] > values[i] || values[i] > upper[i]) {
            bits[i] = false;
            inside = false;
        }
    }
    return inside;
}

}  // namespace r6600
