#pragma once
// One settings file ("KT7.cfg", the settings profiles, "scriptEx.cfg", "kt7ex.cfg") held
// in memory: named sections, each an ordered list of keys with text values.
//
// The file: lines cut at line feeds and trimmed of white space; "[name]" (the whole
// line) starts a section, "key=value" (key before the first "=", both trimmed) sets a key
// of the current section; every other line is ignored, and so are key lines before the
// first header, after an empty header "[]" and with an empty key. There are no comments:
// ";x=1" is the key ";x". Names and keys are case-sensitive. A repeated header continues
// its section, a repeated key keeps its first position and takes the later value. The
// file is read in any of the encodings of TextFile and always written as FF FE and
// UTF-16LE, one "[name]" line per section and one "key=value" line per key, each ended
// by CR LF.
//
// Changes set a dirty flag; Save rewrites the file (safely, see TextFile) only when the
// flag is set. The destructor saves. An empty path gives a model that is never read or
// written. Entries are removed only by RemoveKey and RemoveSection, which the settings
// store uses to drop the stale tail of its most-recently-used lists.
//
// Typed values: numbers are read as a classic-locale wide stream reads them
// (system/stream_number.h) and written in decimal, floats and doubles with "%f" (six
// decimals); flags are read as "1", "on" or "true" and "0", "off" or "false" after
// lowering (no trimming) and written "1" or "0" by the selected-section writers. Readers
// never fail and never change the model: any problem gives the default.
//
// The settings store owns the object through a shared pointer. No lock: calls on one
// object must not overlap.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/filetime.h"

namespace Tools {

// The keys of one section in order of first appearance or creation.
class ConfigSection {
  public:
    // The value of the key, or null when the key does not exist.
    const std::wstring* Find(const std::wstring& key) const;
    // The value of the key, created (appended, empty) when it does not exist.
    std::wstring& GetOrCreate(const std::wstring& key);
    const std::vector<std::pair<std::wstring, std::wstring>>& Entries() const { return entries_; }
    // Removes the key; false when it does not exist. The other keys keep their order.
    bool Remove(const std::wstring& key);

  private:
    std::vector<std::pair<std::wstring, std::wstring>> entries_;
    std::map<std::wstring, std::size_t> index_;
};

class Config {
  public:
    // Stores the path and reads the file (Load).
    explicit Config(std::wstring path);
    // Saves unsaved changes.
    ~Config();
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    // Reads the file again when its last-write time changed since the last reading. The
    // file's values are merged into the model (keys only in memory stay) and the dirty
    // flag is cleared; an unchanged file changes nothing. A missing file gives no lines.
    // A file that is there but cannot be opened or read leaves the model and the flag as
    // they were and the model unread (IsRead): the next Load reads it again.
    void Load();
    // Load from a settings file's bytes held in memory, whatever the file's time.
    void LoadBytes(std::string_view bytes);
    // Rewrites the whole file when the dirty flag is set; a failed write keeps the old
    // file and the flag. The remembered file time is left as it was. An unread model
    // writes nothing (the flag stays): a file that failed to read only for a moment may
    // hold every setting, and the model only some. True when the file holds the model's
    // values afterwards (also when there was nothing to write), false when a write was due
    // and did not happen.
    bool Save();
    // False while the last reading of an existing file failed.
    bool IsRead() const { return !unread_; }

    // The value of the key in the section, or the default when either does not exist.
    std::wstring GetValue(const std::wstring& section, const std::wstring& key,
                          const std::wstring& default_value) const;
    // Creates section and key when missing (empty value) and stores the value; the dirty
    // flag is set only when the stored value changed. A line break (or NUL, U+2028,
    // U+2029) in section, key or value becomes a blank, so that no value can add lines
    // or sections to the file; the value is kept without the blanks at its ends, as
    // reading the file gives it.
    void SetValue(const std::wstring& section, const std::wstring& key, const std::wstring& value);

    // SetValue for a text value.
    void SetText(const std::wstring& section, const std::wstring& key, const std::wstring& text) {
        SetValue(section, key, text);
    }

    // Removes the key, or the section with all its keys; the dirty flag is set only when
    // something was removed. Removing the selected section leaves it selected.
    void RemoveKey(const std::wstring& section, const std::wstring& key);
    void RemoveSection(const std::wstring& section);
    bool HasKey(const std::wstring& section, const std::wstring& key) const;
    // The names of the sections, and of the keys of one section, in file order.
    std::vector<std::wstring> GetSectionNames() const;
    std::vector<std::wstring> GetKeyNames(const std::wstring& section) const;

    // Forgets unsaved changes: the model stays as it is, but Save and the destructor leave
    // the file alone until the next change. For a model that is being replaced by a new
    // reading of its file.
    void DiscardChanges() { dirty_ = false; }
    bool IsDirty() const { return dirty_; }

    // --- Readers with an explicit section ----------------------------------------------
    // The number read as int32, of which the low 8 bits are the result ("300" gives 44).
    uint8_t GetByte(const std::wstring& section, const std::wstring& key, uint8_t def) const;
    uint16_t GetUShort(const std::wstring& section, const std::wstring& key, uint16_t def) const;
    int32_t GetInt(const std::wstring& section, const std::wstring& key, int32_t def) const;
    uint32_t GetUInt(const std::wstring& section, const std::wstring& key, uint32_t def) const;
    float GetFloat(const std::wstring& section, const std::wstring& key, float def) const;
    double GetDouble(const std::wstring& section, const std::wstring& key, double def) const;
    // An unsigned number limited to 31 (a larger one gives 31).
    uint32_t GetIndex(const std::wstring& section, const std::wstring& key, uint32_t def) const;
    bool GetBool(const std::wstring& section, const std::wstring& key, bool def) const;

    // --- Readers of the selected section: the variable's value is the default ---------
    void LoadByte(const std::wstring& key, uint8_t& value) const;
    void LoadUShort(const std::wstring& key, uint16_t& value) const;
    void LoadInt(const std::wstring& key, int32_t& value) const;
    void LoadUInt(const std::wstring& key, uint32_t& value) const;
    void LoadFloat(const std::wstring& key, float& value) const;
    void LoadDouble(const std::wstring& key, double& value) const;
    void LoadBool(const std::wstring& key, bool& value) const;
    // The stored text unchanged (an empty stored text included).
    void LoadText(const std::wstring& key, std::wstring& value) const;

    // --- Writers with an explicit section ----------------------------------------------
    void SetInt(const std::wstring& section, const std::wstring& key, int32_t value);
    void SetUInt(const std::wstring& section, const std::wstring& key, uint32_t value);
    void SetFloat(const std::wstring& section, const std::wstring& key, float value);
    void SetDouble(const std::wstring& section, const std::wstring& key, double value);
    // The value a double setting reads back as after SetDouble (its six decimals; 0 for
    // what they cannot hold, such as NaN or a value below half a millionth).
    static double AsWritten(double value);
    // The text SetFloat and SetDouble write: six decimals.
    static std::wstring DoubleText(double value);

    // --- Writers of the selected section -----------------------------------------------
    void SaveByte(const std::wstring& key, uint8_t value);
    void SaveUShort(const std::wstring& key, uint16_t value);
    void SaveInt(const std::wstring& key, int32_t value);
    void SaveFloat(const std::wstring& key, float value);
    void SaveDouble(const std::wstring& key, double value);
    // "1" or "0".
    void SaveBool(const std::wstring& key, bool value);
    void SaveText(const std::wstring& key, const std::wstring& value);

    void SelectSection(const std::wstring& name) { selected_ = name; }

    // For each parameter of the list (shared pointers), LoadParam.
    template <typename ParamList>
    void LoadParams(const ParamList& params, bool reset_missing);
    // Reads the parameter's key in the selected section; a non-empty text is given to the
    // parameter. When the text is empty or missing, or the parameter refuses it, the
    // parameter goes back to its default if reset_missing is set and keeps its value
    // otherwise. Nothing the parameter throws leaves this call.
    template <typename Param>
    void LoadParam(Param& param, bool reset_missing);
    // For each parameter of the list, SaveParam.
    template <typename ParamList>
    void SaveParams(const ParamList& params);
    // Stores the parameter's text under its key in the selected section; when the
    // parameter throws, nothing is stored.
    template <typename Param>
    void SaveParam(Param& param);

  private:
    // The lines of a read file merged into the model; clears the dirty flag.
    void Merge(const std::vector<std::wstring>& lines);
    ConfigSection& GetOrCreateSection(const std::wstring& name);
    const ConfigSection* FindSection(const std::wstring& name) const;
    std::wstring Text() const;

    std::vector<std::pair<std::wstring, ConfigSection>> sections_;
    std::map<std::wstring, std::size_t> section_index_;
    const std::wstring path_;
    std::wstring selected_;
    r6600::FILETIME file_time_ = 0;
    bool dirty_ = false;
    bool unread_ = false;  // the last reading of an existing file failed
};

template <typename ParamList>
void Config::LoadParams(const ParamList& params, bool reset_missing) {
    for (const auto& param : params)
        LoadParam(*param, reset_missing);
}

template <typename Param>
void Config::LoadParam(Param& param, bool reset_missing) {
    try {
        std::wstring text = GetValue(selected_, param.GetConfigKey(), std::wstring());
        if (!text.empty()) {
            param.SetConfigText(text);
            return;
        }
    } catch (...) {
        // A text the parameter refuses counts as missing.
    }
    if (!reset_missing)
        return;
    try {
        param.SetDefault();
    } catch (...) {
    }
}

template <typename ParamList>
void Config::SaveParams(const ParamList& params) {
    for (const auto& param : params)
        SaveParam(*param);
}

template <typename Param>
void Config::SaveParam(Param& param) {
    try {
        std::wstring key = param.GetConfigKey();
        std::wstring text = param.GetConfigText();
        SetValue(selected_, key, text);
    } catch (...) {
    }
}

}  // namespace Tools
