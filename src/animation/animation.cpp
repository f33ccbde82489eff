/*
 * Holds an animation's wire model and playback settings and keeps the attached view in step with
 * them. ReadJson parses into locals and hands them to Set, which stops the view, drops the old
 * data, stores the new values, lets the subclass react and only then resets and fits the view. The
 * view is optional, so calls to it are guarded by a null test. DeflectionFactor turns the
 * vibration scale into the multiplier that the view applies to its samples.
 */
#include "animation/animation.h"

#include <json/value.h>

#include <algorithm>
#include <cmath>

#include "animation/animation_wnd.h"
#include "animation/wire_view.h"
#include "platform/code_page.h"
#include "system/utils_error.h"

namespace {

double number_or(const Json::Value& json, const char* key, double fallback) {
    // Looking up a key needs an object; a missing key then yields a null value, which is not
    // numeric and gives the fallback.
    if (!json.isObject())
        return fallback;
    const Json::Value& v = json[key];
    return v.isNumeric() ? v.asDouble() : fallback;
}

// The magnitude stepped by a tenth (at least by the minimum step), within 0 .. 1000.
double stepped(double value, double minimumStep, bool up) {
    // A value of 10 steps by 1 to 11 or 9; 0.005 steps by the minimum of 0.001, so small values
    // still move and can reach 0.
    const double step = std::max(std::fabs(value) / 10.0, minimumStep);
    const double magnitude = std::fabs(value) + (up ? step : -step);
    return std::clamp(magnitude, 0.0, 1000.0);
}

}  // namespace

Animation::~Animation() {
    if (view_)
        view_->Detach(this);
}

Animation::Parameters Animation::ReadParameters(const Json::Value& parameters) {
    Parameters p;
    p.vibrationScale = number_or(parameters, "vibration scale", 50.0);
    p.playbackSpeed = number_or(parameters, "playback speed", 10.0);
    return p;
}

Json::Value Animation::WriteParameters(const Parameters& parameters) {
    Json::Value out(Json::objectValue);
    out["vibration scale"] = parameters.vibrationScale;
    out["playback speed"] = parameters.playbackSpeed;
    return out;
}

void Animation::ReadJson(const Json::Value& json) {
    std::wstring name;
    zep::Model model;
    Parameters parameters;
    if (json.isObject()) {
        const Json::Value& n = json["model name"];
        if (n.isString())
            name = platform::from_utf8(n.asString());
        try {
            if (json.isMember("model"))
                zep::ParseModel(model, json["model"]);
        } catch (const utils::UtilsError&) {
            // Discards anything parsed before the failure; the name and the parameters are still
            // applied.
            model.Reset();
        }
        parameters = ReadParameters(json["parameters"]);
    }
    Set(name, model, parameters);
}

Json::Value Animation::WriteJson() const {
    Json::Value out(Json::objectValue);
    out["model name"] = platform::to_utf8(name_);
    Json::Value model;
    zep::WriteModel(model, model_);
    out["model"] = model;
    out["parameters"] = WriteParameters(parameters_);
    return out;
}

void Animation::Set(const std::wstring& name, const zep::Model& model,
                    const Parameters& parameters) {
    if (view_)
        view_->KillAnimationTimer();
    ClearData();
    name_ = name;
    model_ = model;
    parameters_ = parameters;
    OnModelChanged();
    if (view_) {
        // FitToWindow must follow Reset, which puts the camera back to its defaults and would undo
        // the fit.
        view_->Reset();
        view_->FitToWindow();
    }
}

void Animation::SetParameters(const std::wstring& name, const Parameters& parameters) {
    // Compared before parameters_ is overwritten. The vibration scale changes the reach that the
    // view fits; the playback speed does not.
    const bool refit = parameters.vibrationScale != parameters_.vibrationScale;
    name_ = name;
    parameters_ = parameters;
    if (refit && view_)
        view_->FitToWindow();
}

void Animation::Refresh() {
    OnModelChanged();
    if (view_) {
        view_->Reset();
        view_->FitToWindow();
    }
}

void Animation::Clear() {
    if (view_)
        view_->KillAnimationTimer();
    ClearData();
}

void Animation::IncreaseVibrationScale() {
    const double v = parameters_.vibrationScale;
    parameters_.vibrationScale = std::clamp(v + std::max(std::fabs(v) / 10.0, 1.0), 0.0, 1000.0);
}

void Animation::DecreaseVibrationScale() {
    const double v = parameters_.vibrationScale;
    parameters_.vibrationScale = std::clamp(v - std::max(std::fabs(v) / 10.0, 1.0), 0.0, 1000.0);
}

void Animation::IncreasePlaybackSpeed() {
    const double s = parameters_.playbackSpeed;
    parameters_.playbackSpeed = std::copysign(stepped(s, 0.001, true), s);
}

void Animation::DecreasePlaybackSpeed() {
    const double s = parameters_.playbackSpeed;
    // Works on the magnitude, so -10 slows to -9. At zero the sign survives as -0.0, and a later
    // increase runs backwards again.
    parameters_.playbackSpeed = std::copysign(stepped(s, 0.001, false), s);
}

double Animation::DeflectionFactor() {
    double r = zep::model_radius(model_);
    // The negated test also catches a NaN radius.
    if (!(r > 0.0))
        r = 1.0;
    double v = 0.0;
    for (const zep::ModelDirection& d : model_.dirs)
        v = std::max(v, MaxValue(d.id));
    if (v == 0.0)
        return 0.0;
    // With scale 50, radius 2 and largest value 4 the factor is 0.5 x 2 / 4 = 0.25, so the peak
    // sample moves a vertex by 1, half the radius.
    return parameters_.vibrationScale / 100.0 * r / v;
}
