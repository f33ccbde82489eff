/*
 * Compares unit descriptors and supplies the shared default unit, phase unit and abscissa.
 * SignalGroup::SetUnit relies on Equals to skip invalidation, so a field left out of a comparison
 * would let a changed unit go unnoticed.
 */
#include "core/signal_unit.h"

#include <typeinfo>

namespace r6600 {

const Unit& SignalUnit::GetDenominatorUnit() const {
    return kUnitEmpty;
}

const Unit& SignalUnit::GetNumeratorUnit() const {
    return kUnitEmpty;
}

bool SignalUnitCommon::Equals(const SignalUnit& other) const {
    const auto* o = dynamic_cast<const SignalUnitCommon*>(&other);
    // The cast also accepts classes derived from this one; comparing typeid rejects them, which
    // keeps the result the same in both directions.
    return o != nullptr && typeid(*o) == typeid(*this) && o->unit_ == unit_;
}

bool SignalUnitAmpl::Equals(const SignalUnit& other) const {
    const auto* o = dynamic_cast<const SignalUnitAmpl*>(&other);
    return o != nullptr && typeid(*o) == typeid(*this) && o->unit_ == unit_ &&
           o->detection_ == detection_ && o->scale_ == scale_ && o->reference_ == reference_ &&
           o->attribute_ == attribute_;
}

bool SignalUnitFrf::Equals(const SignalUnit& other) const {
    const auto* o = dynamic_cast<const SignalUnitFrf*>(&other);
    // Both units count by role: swapping excitation and response gives a different descriptor.
    return o != nullptr && typeid(*o) == typeid(*this) && o->excitation_ == excitation_ &&
           o->response_ == response_ && o->scale_ == scale_;
}

const SignalUnitPtr& default_signal_unit() {
    // The static is built once, even when threads race for the first call.
    static const SignalUnitPtr unit = std::make_shared<SignalUnitCommon>(kUnitEmpty);
    return unit;
}

const SignalUnitPtr& phase_signal_unit() {
    static const SignalUnitPtr unit = std::make_shared<SignalUnitCommon>(kUnitDegree);
    return unit;
}

const SignalAbscissaPtr& default_signal_abscissa() {
    static const SignalAbscissaPtr abscissa = std::make_shared<SignalAbscissa>();
    return abscissa;
}

}  // namespace r6600
