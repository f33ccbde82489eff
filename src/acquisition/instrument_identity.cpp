// The instrument's brand edition.

#include <algorithm>
#include <fstream>
#include <iomanip>

#include "acquisition/instrument.h"
#include "acquisition/instrument_globals.h"
#include "core/app_constants.h"
#include "core/log_sink.h"
#include "platform/code_page.h"
#include "platform/path_codec.h"

namespace {

// Longer than any brand name: a longer word is cut and so matches none.
constexpr int kBrandWordMaxChars = 64;

}  // namespace

// An index outside the table gives the name of entry 0.
void Instrument::GetBrandName(std::string& out) const {
    out = r6600::kBrandNames[brand < r6600::kBrandNames.size() ? brand : 0];
}

// Brand 0 gives an empty text here, whereas GetBrandName answers with table entry 0.
void Instrument::GetBrandText(std::wstring& out) const {
    out.clear();
    if (brand == 0)
        return;
    std::string name;
    GetBrandName(name);
    out = platform::from_utf8(name);
}

bool Instrument::IsPartnerBrand() const {
    return std::find(r6600::kPartnerBrands.begin(), r6600::kPartnerBrands.end(), brand) !=
           r6600::kPartnerBrands.end();
}

// An unknown or unchanged id changes nothing, so the phase sign flag keeps its value too. The
// brand is stored first because GetBrandName and IsPartnerBrand read it.
void Instrument::SetBrand(uint32_t id) {
    if (id == brand || id >= r6600::kBrandNames.size())
        return;
    brand = static_cast<uint8_t>(id);
    std::string name;
    GetBrandName(name);
    utils::log_format(L"Instruemnt: brand: %s", platform::from_utf8(name));
    instrument_globals().SetPhaseSignFlag(IsPartnerBrand());
}

// A path that cannot be converted or a file that cannot be opened leaves the brand as it is. Only
// the first whitespace-delimited word of the file counts.
void Instrument::LoadBrand(const std::wstring& brandFile) {
    utils::log_line(L"Instruemnt: Loading brand...");
    std::string native;
    if (!platform::path_to_native(brandFile, native))
        return;
    std::ifstream in(native);
    if (!in.is_open())
        return;
    std::string word;
    in >> std::setw(kBrandWordMaxChars) >> word;
    SetBrand(r6600::brand_id_of(word));
}
