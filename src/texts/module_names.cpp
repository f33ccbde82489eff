#include "texts/module_names.h"

#include <algorithm>
#include <atomic>

#include "platform/code_page.h"
#include "system/display_text_helpers.h"
#include "texts/button_texts.h"
#include "texts/global_settings_texts.h"
#include "texts/menu_texts.h"
#include "texts/module_texts.h"
#include "texts/notes_texts.h"
#include "texts/number_texts.h"
#include "texts/text_conversions.h"

namespace {

constexpr const char* kModuleKeys[] = {"mainscreen",
                                       "analyzer",
                                       "route",
                                       "runup",
                                       "balancer",
                                       "recorder",
                                       "stethoscope",
                                       "pomur",
                                       "tevra",
                                       "octave",
                                       "calib",
                                       "bumptest",
                                       "zep",
                                       "tests",
                                       "ultrasound",
                                       "thermal camera",
                                       "camera",
                                       "galery",
                                       "MCSA",
                                       "advbalancer",
                                       "waveform animation"};

std::atomic<DefaultThemeQuery> g_default_theme{nullptr};

bool is_default_theme() {
    DefaultThemeQuery query = g_default_theme.load();
    return query == nullptr || query();
}

}  // namespace

std::string module_key_name(uint32_t module) {
    if (module >= std::size(kModuleKeys))
        return {};
    return kModuleKeys[module];
}

std::wstring module_key_name_text(uint32_t module) {
    return narrow_to_text(module_key_name(module).c_str(),
                          static_cast<uint32_t>(platform::ansi_code_page()));
}

const std::wstring& module_display_name(uint32_t module) {
    static const std::wstring empty;
    auto& m = texts::Moduls();
    switch (module) {
        case 0:
            return texts::Menu().MainScreen;
        case 1:
            return m.Analyzer;
        case 2:
            return m.Route;
        case 3:
            return m.Runup;
        case 4:
            return m.Balancer;
        case 5:
            return m.Recorder;
        case 6:
            return m.Stethoscope;
        case 7:
            return m.Pomur;
        case 8:
            return m.TEVRA;
        case 9:
            return m.Octave;
        case 10:
            return m.Calibration;
        case 11:
            return m.BumpTest;
        case 12:
            return m.Zep;
        case 13:
            return m.Tests;
        case 14:
            return m.Ultrasound;
        case 15:
            return m.IRCamera;
        case 16:
            return m.Camera;
        case 17:
            return m.Gallery;
        case 18:
            return m.MCSA;
        case 19:
            return m.AdvBalancer;
        case 20:
            return m.WaveformAnimation;
        default:
            return empty;
    }
}

void function_type_name(std::wstring& out, uint32_t code) {
    auto& g = texts::MenuGlobals();
    auto& m = texts::Moduls();
    switch (code) {
        case 0:
            out = texts::ShortcutsDlg().NotUsed;
            break;
        case 1:
            out = g.GlobalSettings;
            break;
        case 2:
            out = g.Display;
            break;
        case 3:
            out = g.Keyboard;
            break;
        case 4:
            out = texts::GlobalDlg().Language;
            break;
        case 5:
            out = g.Brightness;
            break;
        case 6:
            out = g.Appearance;
            break;
        case 7:
            out = g.Profiles;
            break;
        case 8:
            out = texts::NotesDlg().UserNotesList;
            break;
        case 9:
            out = g.DateTime;
            break;
        case 10:
            out = g.Shortcuts;
            break;
        case 11:
            out = texts::SignalSource().SignalSource;
            break;
        case 12:
            out = g.TriggerSettings;
            break;
        case 13:
            out = m.Runup;
            break;
        case 14:
            out = utils::single_line_text(texts::Buttons().GraphProperties);
            break;
        case 15:
            out = L"Speed Check";
            break;
        case 16:
            out = texts::Menu().Sensors;
            break;
        case 17:
            out = m.Camera;
            break;
        case 18:
            out = m.IRCamera;
            break;
        case 19:
            out = m.Gallery;
            break;
        case 20:
            out = L"Remote Control";
            break;
        case 21:
            out = texts::Menu().Update;
            break;
        case 22:
            out = g.Help;
            break;
        case 23:
            out = g.Screenshot;
            break;
        case 24:
            out = g.About;
            break;
        case 25:
            out = L"EXT USB IF SETUP";
            break;
        case 26:
            out = is_default_theme() ? g.PowerOff : texts::Menu().Exit;
            break;
        case 27:
            out = g.ExportAll;
            break;
        case 28:
            out = g.Calculator;
            break;
        case 29:
            out = texts::Buttons().LogOff;
            break;
        case 30:
            out = m.Stethoscope;
            break;
        case 31:
            out = L"Test";
            break;
        default:
            out = kUnknownText;
            break;
    }
}

std::wstring function_type_name_line(uint32_t code) {
    std::wstring name;
    function_type_name(name, code);
    std::replace(name.begin(), name.end(), L'\n', L' ');
    return name;
}

DefaultThemeQuery set_default_theme_query(DefaultThemeQuery query) {
    return g_default_theme.exchange(query);
}
