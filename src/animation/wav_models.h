#pragma once
// The wire models of the waveform animation: the ".model" files of the models directory
// of the data directory, listed by base name, and a cache of the models read by name.
//
// A model name comes from a project's extras, which a project copied from a disc can
// carry, so a name is joined to the models directory only when it is one plain name
// component (no separator, not "." or ".."); any other name gives the empty model without
// reading anything. UI thread only.

#include <map>
#include <string>
#include <vector>

#include "animation/zep_model.h"

// The base names of the regular files of the directory whose extension is ".model" in any
// case, sorted without regard to case (ties in code order). Empty for a missing directory.
std::vector<std::wstring> list_wav_models(const std::wstring& directory);
// The file of a listed name: directory/<name>".model", or the file of that base name whose
// extension is ".model" in another case; empty for a name that is not one plain name
// component.
std::wstring wav_model_path(const std::wstring& directory, const std::wstring& name);

class WavModelCache {
  public:
    // The models are read from this directory (models_dir() in the program).
    explicit WavModelCache(std::wstring directory);

    // The cached model of the name; on the first request the file is read with the
    // throwing reader: a read error is shown to the user once and, like any other failure
    // or a name that is not one plain name component, leaves the empty model cached.
    const zep::Model& Get(const std::wstring& name);
    void Put(const std::wstring& name, const zep::Model& model) { models_[name] = model; }
    bool Has(const std::wstring& name) const { return models_.count(name) != 0; }
    const std::wstring& Directory() const { return directory_; }

  private:
    std::wstring directory_;
    std::map<std::wstring, zep::Model> models_;
};
