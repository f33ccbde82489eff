// The instrument's brand edition.

#include <algorithm>
#include <fstream>
#include <iomanip>

#include <unistd.h>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "core/app_constants.h"
#include "core/log_sink.h"
#include "platform/code_page.h"
#include "platform/path_codec.h"

namespace {

// Longer than any brand name: a longer word is cut and so matches none.
constexpr int kBrandWordMaxChars = 64;

}  // namespace

void Instrument::GetBrandName(std::string& out) const {
    out = r6600::kBrandNames[brand < r6600::kBrandNames.size() ? brand : 0];
}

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

void Instrument::SetBrand(uint32_t id) {
    if (id == brand || id >= r6600::kBrandNames.size())
        return;
    brand = static_cast<uint8_t>(id);
    std::string name;
    GetBrandName(name);
    utils::log_format(L"Instruemnt: brand: %s", platform::from_utf8(name));
    instrument_globals().SetPhaseSignFlag(IsPartnerBrand());
}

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

namespace {

MachineIdentityQueries& identity_queries() {
    static MachineIdentityQueries queries;
    return queries;
}

std::wstring run_identity_query(std::wstring (*query)()) {
    if (query == nullptr)
        return {};
    try {
        return query();
    } catch (...) {
        // The system refused to tell: the about box shows an empty line.
        return {};
    }
}

// gethostname's buffer: the longest host name and its terminator.
constexpr std::size_t kHostNameBuffer = 256;
// The computer name's buffer holds 16 characters with the terminator.
constexpr std::size_t kComputerNameMaxChars = 15;

}  // namespace

void set_machine_identity_queries(const MachineIdentityQueries& queries) {
    identity_queries() = queries;
}

void Instrument::ReadMachineIdentity() {
    processorName = run_identity_query(identity_queries().processorName);
    computerModel = run_identity_query(identity_queries().computerModel);
}

std::vector<int32_t> Instrument::GetModuleList(int32_t facelift) const {
    std::vector<int32_t> ids{1, 3, 5, 4};
    if (facelift > 1)
        ids.push_back(19);
    ids.insert(ids.end(), {8, 7, 9, 11, 12});
    return ids;
}

std::wstring GetComputerNameText() {
    char name[kHostNameBuffer] = {};
    if (gethostname(name, sizeof(name) - 1) != 0)
        return {};
    std::wstring wide = platform::from_utf8(name);
    if (wide.size() > kComputerNameMaxChars)
        wide.resize(kComputerNameMaxChars);
    return wide;
}
