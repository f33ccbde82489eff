#pragma once
// The key tables of the settings records (private to the settings store). A table lists the
// keys of one record in one section, each with the member it fills, how its text is read and
// written and whether it is only read; a Table adds the section. load_table and save_table
// walk the same table, so a section and a key are spelt once for both directions. The rows
// are in the order in which the save creates the keys of a new file: that order is part of
// the file's bytes.
//
// The value forms follow the member's type: flags ("on"/"off" or, for the groups that write
// through the configuration's selected section, "1"/"0"), decimal numbers, "%f" floats and
// doubles, texts, units (the key is then the prefix of the four unit keys) and fixed arrays
// (the key is then a pattern such as "ac%d", numbered from 1). A few keys store an int32 in
// another form (Form). Loading never fails: a missing or unreadable value gives the default.

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <variant>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/unit.h"
#include "system/ini_values.h"
#include "system/settings_store.h"

namespace settings_keys {

// How a key stores its member when not by the member's type.
enum class Form : uint8_t {
    Plain,
    Enum,    // int32: read as 0 .. count - 1 (any other number gives 0), written as a number
    Colour,  // int32 RGB, red in the low byte: "r;g;b"
    Flag,    // a number member stored as a flag: 1 when set, 0 when not
};

// How flags are written.
enum class Flags : uint8_t { OnOff, OneZero };

template <typename R>
using Member =
    std::variant<bool R::*, int16_t R::*, int32_t R::*, uint8_t R::*, uint32_t R::*, float R::*,
                 double R::*, std::wstring R::*, r6600::Unit R::*, std::atomic<bool> R::*,
                 std::atomic<int32_t> R::*, std::array<double, 4> R::*, std::array<uint8_t, 3> R::*,
                 std::array<uint32_t, 4> R::*>;

template <typename R>
struct Key {
    const wchar_t* name;
    Member<R> member;
    Form form = Form::Plain;
    int32_t count = 0;      // Enum: the number of values
    bool readOnly = false;  // loaded, never written
};

template <typename R, typename T>
constexpr Key<R> key(const wchar_t* name, T R::*member) {
    return {name, member};
}
template <typename R>
constexpr Key<R> enum_key(const wchar_t* name, int32_t R::*member, int32_t count) {
    return {name, member, Form::Enum, count};
}
template <typename R>
constexpr Key<R> colour_key(const wchar_t* name, int32_t R::*member) {
    return {name, member, Form::Colour};
}
template <typename R, typename T>
constexpr Key<R> flag_key(const wchar_t* name, T R::*member) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    return {name, member, Form::Flag};
}
template <typename R>
constexpr Key<R> read_only(Key<R> k) {
    k.readOnly = true;
    return k;
}

namespace detail {

template <typename T>
struct is_std_array : std::false_type {};
template <typename T, std::size_t N>
struct is_std_array<std::array<T, N>> : std::true_type {};

template <typename T>
T value_of(const T& v) {
    return v;
}
template <typename T>
T value_of(const std::atomic<T>& v) {
    return v.load();
}
template <typename T>
void assign(T& field, const T& v) {
    field = v;
}
template <typename T>
void assign(std::atomic<T>& field, const T& v) {
    field.store(v);
}

template <typename T>
T load_integer(const SettingsStore& store, const std::wstring& section, const std::wstring& name,
               T def, Form form, int32_t count) {
    if (form == Form::Flag)
        return store.GetBool(section, name, def != 0) ? 1 : 0;
    if constexpr (std::is_same_v<T, int32_t>) {
        switch (form) {
            case Form::Enum:
                return store.GetEnum(section, name, def, count);
            case Form::Colour:
                return static_cast<int32_t>(
                    store.GetColour(section, name, static_cast<uint32_t>(def)));
            default:
                return store.GetInt(section, name, def);
        }
    } else if constexpr (std::is_same_v<T, int16_t>) {
        return static_cast<int16_t>(store.GetInt(section, name, def));
    } else if constexpr (std::is_same_v<T, uint8_t>) {
        return store.GetConfig()->GetByte(section, name, def);
    } else {
        static_assert(std::is_same_v<T, uint32_t>);
        return store.GetUInt(section, name, def);
    }
}

template <typename F>
void load_value(const SettingsStore& store, const std::wstring& section, const std::wstring& name,
                F& field, const F& def, Form form, int32_t count) {
    if constexpr (is_std_array<F>::value) {
        for (std::size_t i = 0; i < field.size(); ++i)
            load_value(store, section, fmt::sprintf(name, static_cast<int>(i + 1)), field[i],
                       def[i], form, count);
    } else if constexpr (std::is_same_v<F, r6600::Unit>) {
        field = def;
        store.LoadUnit(field, section, name);
    } else {
        using T = decltype(value_of(field));
        const T d = value_of(def);
        if constexpr (std::is_same_v<T, bool>)
            assign(field, store.GetBool(section, name, d));
        else if constexpr (std::is_same_v<T, float>)
            assign(field, store.GetFloat(section, name, d));
        else if constexpr (std::is_same_v<T, double>)
            assign(field, store.GetDouble(section, name, d));
        else if constexpr (std::is_same_v<T, std::wstring>)
            assign(field, store.GetText(section, name, d));
        else
            assign(field, load_integer<T>(store, section, name, d, form, count));
    }
}

inline void save_flag(SettingsStore& store, const std::wstring& section, const std::wstring& name,
                      bool value, Flags flags) {
    if (flags == Flags::OnOff)
        store.SetBool(section, name, value);
    else
        store.GetConfig()->SetValue(section, name, value ? L"1" : L"0");
}

template <typename F>
void save_value(SettingsStore& store, const std::wstring& section, const std::wstring& name,
                const F& field, Form form, Flags flags) {
    if constexpr (is_std_array<F>::value) {
        for (std::size_t i = 0; i < field.size(); ++i)
            save_value(store, section, fmt::sprintf(name, static_cast<int>(i + 1)), field[i], form,
                       flags);
    } else if constexpr (std::is_same_v<F, r6600::Unit>) {
        store.SaveUnit(field, section, name);
    } else {
        const auto value = value_of(field);
        using T = std::remove_cv_t<decltype(value)>;
        if constexpr (std::is_same_v<T, bool>) {
            save_flag(store, section, name, value, flags);
        } else if constexpr (std::is_same_v<T, float>) {
            store.SetFloat(section, name, value);
        } else if constexpr (std::is_same_v<T, double>) {
            store.SetDouble(section, name, value);
        } else if constexpr (std::is_same_v<T, std::wstring>) {
            store.SetText(section, name, value);
        } else if constexpr (std::is_same_v<T, uint32_t>) {
            if (form == Form::Flag)
                save_flag(store, section, name, value != 0, flags);
            else
                store.SetUInt(section, name, value);
        } else {
            // int16, int32 and uint8 are all written as "%d".
            if (form == Form::Flag)
                save_flag(store, section, name, value != 0, flags);
            else if (form == Form::Colour)
                store.SetColour(section, name, static_cast<uint32_t>(value));
            else
                store.SetInt(section, name, static_cast<int32_t>(value));
        }
    }
}

}  // namespace detail

// The keys of one record and the section that holds them, spelt once for the load and the
// save. The groups that write through the configuration's selected section write their flags
// as "1"/"0" and select the section before they read or write, as they always have.
template <typename R>
struct Table {
    const wchar_t* section;
    std::span<const Key<R>> keys;
    Flags flags = Flags::OnOff;
};

// Fills the record from the section, key by key; a key the file lacks (or cannot give)
// takes its member in defaults, which may be the record itself.
template <typename R>
void load_keys(const SettingsStore& store, const std::wstring& section,
               std::span<const Key<R>> keys, R& record, const R& defaults) {
    for (const Key<R>& k : keys)
        std::visit(
            [&](auto member) {
                detail::load_value(store, section, k.name, record.*member, defaults.*member, k.form,
                                   k.count);
            },
            k.member);
}

// Writes the record's members under their keys, except the read-only ones.
template <typename R>
void save_keys(SettingsStore& store, const std::wstring& section, std::span<const Key<R>> keys,
               const R& record, Flags flags) {
    for (const Key<R>& k : keys)
        if (!k.readOnly)
            std::visit(
                [&](auto member) {
                    detail::save_value(store, section, k.name, record.*member, k.form, flags);
                },
                k.member);
}

template <typename R>
void load_table(const SettingsStore& store, const Table<R>& table, R& record, const R& defaults) {
    if (table.flags == Flags::OneZero)
        store.GetConfig()->SelectSection(table.section);
    load_keys<R>(store, table.section, table.keys, record, defaults);
}

template <typename R>
void save_table(SettingsStore& store, const Table<R>& table, const R& record) {
    if (table.flags == Flags::OneZero)
        store.GetConfig()->SelectSection(table.section);
    save_keys<R>(store, table.section, table.keys, record, table.flags);
}

}  // namespace settings_keys
