// The list-file load with recovery (utils::load_list_with_recovery) on the measurement
// templates file, as the program loads "meas_templates", with and without a backup beside
// it. Templates that loaded save bytes that load back into the same templates.

#include <string>

#include "fuzz_target.h"
#include "system/quick_template.h"
#include "system/safe_list_file.h"

namespace r6600::fuzz {

namespace {

using namespace std::string_literals;

constexpr char kFileName[] = "meas_templates";
constexpr char kBackupName[] = "meas_templates.backup";
constexpr char kSavedName[] = "saved_templates";
constexpr wchar_t kTitle[] = L"meas_templates";

std::string saved_bytes(QuickTemplateList& list) {
    const std::wstring path = scratch_file(kSavedName, {});
    utils::save_list_safely(list, path, kTitle, false);
    return scratch_file_bytes(kSavedName);
}

}  // namespace

void Seeds(SeedSet& out) {
    QuickTemplateList list;
    list.ResetToDefaults();
    const std::string defaults = saved_bytes(list);
    out.Add("defaults", defaults);
    QuickTemplateList one;
    one.Insert(QuickTemplateList::Defaults().front(), 0);
    out.Add("one", saved_bytes(one));
    // Hand-made edges: cut short, empty, a damaged header.
    out.Add("cut", defaults.substr(0, defaults.size() / 2));
    out.Add("empty", "");
    std::string damaged = defaults;
    if (damaged.size() > 8)
        damaged[4] = '\xFF';
    out.Add("damaged", damaged);
    out.Add("size", LeBytes().i32(0x7FFFFFFF).i32(-1).raw("abc").str());
}

void Input(Bytes data) {
    // The file alone.
    {
        const std::wstring path = scratch_file(kFileName, data);
        QuickTemplateList list;
        utils::load_list_with_recovery(list, path, kTitle, true);
        if (list.Count() > 0) {
            const std::string first = saved_bytes(list);
            QuickTemplateList reread;
            const std::wstring saved = scratch_file(kSavedName, Bytes(reinterpret_cast<const uint8_t*>(first.data()), first.size()));
            utils::load_list_with_recovery(reread, saved, kTitle, false);
            fuzz_check(saved_bytes(reread) == first,
                       "saved templates save differently after they are read back");
        }
    }
    // A damaged file with the input as its backup (the load restores it).
    {
        const std::wstring path = scratch_file(kFileName, Bytes());
        (void)scratch_file(kBackupName, data);
        QuickTemplateList list;
        utils::load_list_with_recovery(list, path, kTitle, true);
    }
}

}  // namespace r6600::fuzz
