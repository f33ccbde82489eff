/*
 * Finds the wire-model files of one directory and keeps the loaded models in memory by name.
 * Listing and path lookup share one rule, the extension compared in lower case, so a listed name
 * can be found again whatever the case of its extension. WavModelCache::Get turns a name into a
 * path, loads it on the first request and answers later ones from its map.
 */
#include "animation/wav_models.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <system_error>

#include "core/app_constants.h"
#include "core/paths.h"
#include "system/app_paths.h"
#include "system/utils_error.h"

namespace {

std::wstring lower(std::wstring text) {
    for (wchar_t& c : text)
        c = wchar_t(std::towlower(wint_t(c)));
    return text;
}

}  // namespace

std::vector<std::wstring> list_wav_models(const std::wstring& directory) {
    namespace fs = std::filesystem;
    std::vector<std::wstring> names;
    std::error_code ec;
    // A directory that cannot be opened sets ec and the loop never runs; an error during the scan
    // ends it, and the names found so far are still returned.
    for (fs::directory_iterator it(fs::path(directory), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code kind;
        if (!it->is_regular_file(kind))
            continue;
        const fs::path& path = it->path();
        if (lower(path.extension().wstring()) == r6600::kModelExtension)
            names.push_back(path.stem().wstring());
    }
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        const std::wstring la = lower(a), lb = lower(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

std::wstring wav_model_path(const std::wstring& directory, const std::wstring& name) {
    namespace fs = std::filesystem;
    if (!is_plain_name_component(name))
        return {};
    const std::wstring plain = r6600::path_join(directory, name + r6600::kModelExtension);
    std::error_code ec;
    if (fs::exists(fs::path(plain), ec))
        return plain;
    // The listing matches the extension in any case ("beam.MODEL").
    for (fs::directory_iterator it(fs::path(directory), ec), end; !ec && it != end;
         it.increment(ec)) {
        const fs::path& path = it->path();
        if (path.stem().wstring() == name &&
            lower(path.extension().wstring()) == r6600::kModelExtension)
            return path.wstring();
    }
    // With no match the direct path is returned all the same, so an empty result means only a
    // refused name.
    return plain;
}

WavModelCache::WavModelCache(std::wstring directory) : directory_(std::move(directory)) {}

const zep::Model& WavModelCache::Get(const std::wstring& name) {
    const auto found = models_.find(name);
    if (found != models_.end())
        return found->second;
    // The entry is made before the load, so a refused name or a failed read stays cached as an
    // empty model and is not tried again. Adding further names to a std::map leaves the returned
    // reference valid.
    zep::Model& model = models_[name];
    const std::wstring path = wav_model_path(directory_, name);
    if (path.empty())
        return model;
    try {
        zep::LoadModel(model, path);
    } catch (const utils::UtilsError& e) {
        // Drops whatever was read before the exception, so no half-filled model stays in the
        // cache.
        model.Reset();
        e.Show();
    } catch (...) {
        model.Reset();
    }
    return model;
}
