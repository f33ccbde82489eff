#pragma once
// The module table: the ids 0 to 20 of the pages the main dialog shows, the names by which
// the [globals] "open" setting names a start module, the log line of each opening, whether
// a module takes the opening text argument, and the screen each id creates.
//
// A module screen registers its constructor here; an id without one (0 the launcher, the
// ids that have no module of their own, and the modules whose screens are not in the
// build) shows the launcher. The start names ("thermo", "mcsa", "wav animation") are not
// the module key names of the texts ("thermal camera", "MCSA", "waveform animation"): two
// tables.
//
// UI thread only.

#include <functional>
#include <memory>
#include <string>

class Screen;

inline constexpr int kModuleIdCount = 21;

// The [globals] "open" value as a module id and its argument: trimmed, split at "/"
// (leading separators skipped), the name lower-cased and compared exactly with the start
// names; no match gives 0 (the launcher) and logs the unknown name.
struct StartModule {
    int id = 0;
    std::wstring argument;
};
StartModule resolve_start_module(const std::wstring& setting);

// The constructor of a module screen; it gets the opening argument (empty for the modules
// that take none).
using ModuleScreenFactory = std::function<std::unique_ptr<Screen>(const std::wstring& argument)>;
// Registers the screen of module id (an empty factory removes it).
void register_module_screen(int id, ModuleScreenFactory factory);
// Whether the build has a screen for the id.
bool has_module_screen(int id);
// The module's screen, not yet created as a window: logs the table's line ("opening
// recorder") and constructs it, handing it the argument where the module takes one. Null
// for an id without a screen.
std::unique_ptr<Screen> create_module_screen(int id, const std::wstring& argument);
