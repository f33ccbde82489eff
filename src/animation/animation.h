#pragma once
// Animation: the source of an animated deflection shape that zep::AnimationWnd plays. It
// holds a wire model with its name and two playback parameters (vibration scale and
// playback speed, in percent) and stores them as JSON:
//   {"model name": UTF-8 text, "model": the model JSON of zep_model.h,
//    "parameters": {"vibration scale": v, "playback speed": s}}
// Subclasses say how each measuring direction moves over time (Sample, MaxValue).
//
// The view that shows the animation registers itself (SetView) and is told to stop, reset
// and refit when the model changes. UI thread only.

#include <json/forwards.h>

#include <cstdint>
#include <string>

#include "animation/zep_model.h"

namespace zep {
class AnimationWnd;
}

class Animation {
  public:
    struct Parameters {
        double vibrationScale = 50.0;  // percent
        double playbackSpeed = 10.0;   // percent of real time; may be negative
    };

    Animation() = default;
    virtual ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // The value of the direction's motion at time t (seconds); an implementation may move
    // t onto its own time grid and writes the moved time back.
    virtual double Sample(int32_t direction, double& t) = 0;
    // The largest value Sample can give for the direction.
    virtual double MaxValue(int32_t direction) = 0;
    // Drops the data behind the directions.
    virtual void ClearData() = 0;
    // Called after a new model has been set.
    virtual void OnModelChanged() = 0;

    // Reads name, model and parameters (defaults 50 and 10 where missing or not numbers)
    // and applies them as Set does. A model of the wrong form reads as the empty model.
    void ReadJson(const Json::Value& json);
    virtual Json::Value WriteJson() const;
    static Parameters ReadParameters(const Json::Value& parameters);
    static Json::Value WriteParameters(const Parameters& parameters);

    // Stops the view, ClearData, takes all three, OnModelChanged, resets and fits the view.
    void Set(const std::wstring& name, const zep::Model& model, const Parameters& parameters);
    // Takes name and parameters; the view is refitted only for a new vibration scale.
    void SetParameters(const std::wstring& name, const Parameters& parameters);
    void SetView(zep::AnimationWnd* view) { view_ = view; }
    zep::AnimationWnd* View() const { return view_; }
    // OnModelChanged, then the view's Reset and FitToWindow.
    void Refresh();
    // Stops the view's timer, then ClearData.
    void Clear();

    // v +- max(|v| / 10, 1), within 0 .. 1000.
    void IncreaseVibrationScale();
    void DecreaseVibrationScale();
    // |s| +- max(|s| / 10, 0.001), within 0 .. 1000, the sign kept.
    void IncreasePlaybackSpeed();
    void DecreasePlaybackSpeed();

    // (vibration scale / 100) x R / V: R the model radius (1 for none or 0), V the largest
    // MaxValue over the directions; 0 when V is 0.
    double DeflectionFactor();
    // Model seconds per real second: playback speed / 100.
    double SpeedFactor() const { return parameters_.playbackSpeed / 100.0; }

    const std::wstring& Name() const { return name_; }
    const zep::Model& GetModel() const { return model_; }
    const Parameters& GetParameters() const { return parameters_; }

  private:
    zep::AnimationWnd* view_ = nullptr;  // not owned
    std::wstring name_;
    zep::Model model_;
    Parameters parameters_;
};
