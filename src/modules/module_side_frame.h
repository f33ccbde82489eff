#pragma once
// The module frame of bottom keys (ScreenModul::AddFrameKeys) on the side buttons alone, for
// a state in which soft keys 6 to 9 belong to something else: a graph page's or a project
// window's later soft-key pages, whose key pairs use them, or the record strip. The side
// buttons keep their frame in every such state.
//
// UI thread only.

#include <cstdint>
#include <memory>

#include "shell/screen_keys.h"
#include "shell/screen_modul.h"

inline void add_side_frame_keys(ScreenModul& module, ScreenKeys& keys,
                                const ModuleFrameKeys& frame) {
    auto side = std::make_shared<ScreenKeys>();
    module.AddFrameKeys(*side, frame);
    keys.SideStep([&module, side] {
        draw_screen_keys(*side, KeyLayout::SideButtons,
                         [&module](uint32_t code) { return module.KeyAction(code); });
    });
}
