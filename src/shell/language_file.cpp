#include "shell/language_file.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "core/app_constants.h"
#include "core/paths.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "platform/path_codec.h"
#include "start/display_settings_fill.h"
#include "system/app_paths.h"
#include "system/file_operations.h"
#include "system/settings_store.h"
#include "texts/text_registry.h"

namespace fs = std::filesystem;

namespace {

bool native_path(const std::wstring& wide, fs::path& out) {
    std::string bytes;
    if (!platform::path_to_native(wide, bytes))
        return false;
    out = fs::path(bytes);
    return true;
}

bool ends_with_txt(const std::wstring& name) {
    if (name.size() < 4)
        return false;
    std::wstring tail = name.substr(name.size() - 4);
    for (wchar_t& c : tail)
        c = wchar_t(std::towlower(wint_t(c)));
    return tail == r6600::kLanguageFileExtension;
}

// The file name cut at its first "." and then at its first "_" (neither cut at the very
// first character).
std::wstring language_name_of(std::wstring name) {
    const size_t dot = name.find(L'.');
    if (dot != std::wstring::npos && dot > 0)
        name.resize(dot);
    const size_t bar = name.find(L'_');
    if (bar != std::wstring::npos && bar > 0)
        name.resize(bar);
    return name;
}

}  // namespace

bool load_language_file(bool fallBack) {
    const std::wstring& language = instrument_globals().language;
    // The language and the brand come from the settings: each joins the path only as one
    // plain name component.
    const std::wstring mainName = language + r6600::kLanguageFileExtension;
    std::wstring brandFile;
    std::wstring brand;
    instrument().GetBrandText(brand);
    if (!brand.empty()) {
        const std::wstring brandName = language + L"_" + brand + r6600::kLanguageFileExtension;
        if (r6600::is_valid_file_name(brandName)) {
            const std::wstring candidate = app_paths().brand_lang_dir + L"/" + brandName;
            if (utils::is_regular_file(candidate))
                brandFile = candidate;
        }
    }
    if (r6600::is_valid_file_name(mainName)) {
        const std::wstring mainFile = app_paths().lang_dir + L"/" + mainName;
        if (utils::is_regular_file(mainFile)) {
            text_registry().LoadLanguage(mainFile, brandFile);
            return true;
        }
    }
    if (!fallBack)
        return false;
    fs::path dir;
    if (!native_path(app_paths().lang_dir, dir))
        return false;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec)
        return false;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        std::error_code typeError;
        if (it->is_directory(typeError))
            continue;
        const std::wstring name = platform::path_from_native(it->path().filename().native());
        if (!ends_with_txt(name))
            continue;
        instrument_globals().language = language_name_of(name);
        fill_display_settings();
        if (load_language_file(false)) {
            settings_store().SaveAll();
            return true;
        }
    }
    return false;
}
