#pragma once
// Small services the screens share: the help-pages test, the first free numbered name in a
// directory, the volume keys' limits and caption, and the basic measurement templates.
// UI thread only.

#include <string>

// Whether the help directory of the current layout exists, asked once per run: later
// calls give the first answer.
bool help_pages_exist();

// The first of base01, base02, ... base99, base100, ... that is not taken in the
// directory, where a name is taken also when an entry differs from it only in letter
// case (utils::name_taken_in). The bare name, without the directory.
std::wstring make_numbered_name(const std::wstring& directory, const std::wstring& base);

// The audio output's listening level can go down (it is at least -49) or up (below 100).
bool can_volume_down();
bool can_volume_up();
// The caption of the volume keys: the speaker symbol and the level + 50 (0 to 150), or
// the symbol and "overload" while the output clips.
std::wstring volume_caption();

// The basic measurement templates (the one template list, loaded once, the built-in ones
// when it is empty); name is one of them when it equals a template's display name, or, as
// UTF-8, its stored name.
void load_basic_templates();
bool is_basic_template(const std::wstring& name);
