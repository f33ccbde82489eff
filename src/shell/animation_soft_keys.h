#pragma once
// The soft keys of a screen that shows an animation view (the waveform animation's project
// window): three pages, 0 the main keys (fit, zoom page, control page, start or stop), 1 the
// view adjustments (zoom, move and rotate pairs), 2 the playback parameters (speed and scale
// pairs). The view lives above the shell, so it hands over its action objects by role.
// UI thread only.

class Ftion;
class Screen;

struct AnimationSoftKeyActions {
    // The view's action objects (not owned); a null one leaves its key unbound.
    Ftion* fit = nullptr;
    Ftion* play = nullptr;
    Ftion* stop = nullptr;
    Ftion* zoomIn = nullptr;
    Ftion* zoomOut = nullptr;
    Ftion* moveUp = nullptr;
    Ftion* moveDown = nullptr;
    Ftion* moveLeft = nullptr;
    Ftion* moveRight = nullptr;
    Ftion* elevationDown = nullptr;
    Ftion* elevationUp = nullptr;
    Ftion* azimuthUp = nullptr;
    Ftion* azimuthDown = nullptr;
    Ftion* speedUp = nullptr;
    Ftion* speedDown = nullptr;
    Ftion* scaleUp = nullptr;
    Ftion* scaleDown = nullptr;
    // The view is playing: page 0 offers stop instead of start.
    bool animating = false;
};

// ENTER (enabled while the screen is not busy) and ESC always go to the screen's own
// operations; the arrow keys are cleared; then the keys of the page (0 to 2).
void set_animation_soft_keys(Screen& screen, const AnimationSoftKeyActions& view, int page);
