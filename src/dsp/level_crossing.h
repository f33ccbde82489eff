#pragma once
// LevelCrossing: turns an analogue tacho or trigger signal into pulses, one sample at a time.
//
// A rising detector reports a crossing when the previous sample was below the level and
// the new one is at or above it; a falling one the mirror image. Made with Init it fires on
// every crossing in its direction; with hysteresis it fires once and then waits until the
// signal has come back past the re-arm level (level - hysteresis for a rising detector,
// level + hysteresis for a falling one). Levels are in the units of the samples.
//
// Owned by one speed source, trigger or pipeline; one thread.

struct LevelCrossing {
    bool rising = true;             // the direction that counts: upwards
    bool rearm_immediately = true;  // stays armed after a crossing
    bool armed = true;
    double level = 0.0;
    double rearm_level = 0.0;  // must be passed back over before the next crossing
    double previous = 0.0;     // the last sample seen

    // Rising for level >= 0, falling below; fires on every crossing.
    void Init(double level);
    // As Init, the direction given.
    void InitDirected(double level, bool falling);
    // Direction from the sign of the level, re-armed past level -/+ hysteresis.
    void InitWithHysteresis(double level, double hysteresis);
    // Keeps level and direction; re-armed past level -/+ h from now on.
    void SetHysteresis(double h);
    // previous = level, armed.
    void Rearm();
    // Takes the next sample; true when it completes a crossing.
    bool Test(double x);
};
