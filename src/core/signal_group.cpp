/*
 * Holds samples per channel with one unit and one abscissa, and lets a group show another group's
 * name, samples, unit or abscissa through four separate alias chains. Reads walk a chain to its
 * last group and use the field stored there without checking that it is up to date, so readers of
 * derived data call Refresh first. A write such as SetUnit drops the alias of what it stores and
 * sends invalidations through dependents_, clearing the producers' marks so that the next Refresh
 * computes again. Aliases and dependents are independent links: the alias setters register no
 * dependent, so AddDependent must have been called for later changes to arrive.
 */
#include "core/signal_group.h"

#include <algorithm>

#include "core/signal_transform.h"

namespace r6600 {
namespace {

// The group at the end of an alias chain: step on while the alias is set and is not the
// group itself.
template <typename Group>
Group* follow(Group* group, SignalGroup* (*next)(Group*)) {
    // An alias on the group itself ends the walk just as null does. A loop through two or more
    // groups would never end, so aliases must not form one.
    for (SignalGroup* alias = next(group); alias != nullptr && alias != group; alias = next(group))
        group = alias;
    return group;
}

}  // namespace

// The characteristics are set in a second step because weak_from_this finds an owner only once a
// shared pointer holds the packet; inside the constructor they would be attached to null.
std::shared_ptr<SignalPacket> SignalPacket::Create(
    int32_t channel, std::shared_ptr<SignalCharacteristics> characteristics) {
    std::shared_ptr<SignalPacket> packet(new SignalPacket(channel));
    packet->SetCharacteristics(std::move(characteristics));
    return packet;
}

void SignalPacket::SetCharacteristics(std::shared_ptr<SignalCharacteristics> characteristics) {
    characteristics_ = std::move(characteristics);
    if (characteristics_)
        characteristics_->Attach(weak_from_this().lock());
}

const std::shared_ptr<const SignalPacket>& empty_signal_packet() {
    static const std::shared_ptr<const SignalPacket> packet =
        SignalPacket::Create(0, default_signal_characteristics());
    return packet;
}

// The prototype goes into packet 0 as it is, not as a clone. It must not be null, since cloning
// and invalidation call through it unchecked.
SignalGroup::SignalGroup(std::wstring name, std::shared_ptr<SignalCharacteristics> prototype,
                         SignalTransform* producer)
    : name_(std::move(name)),
      unit_(default_signal_unit()),
      abscissa_(default_signal_abscissa()),
      producer_(producer) {
    packets_[0] = SignalPacket::Create(0, std::move(prototype));
}

// The source must not be null and keeps this object's address. Until DetachData or a write drops
// the data alias, reads show the source's samples.
SignalGroup::SignalGroup(SignalGroup* source, SignalTransform* producer)
    : unit_(default_signal_unit()),
      abscissa_(default_signal_abscissa()),
      nameAlias_(source),
      dataAlias_(source),
      unitAlias_(source),
      abscissaAlias_(source),
      producer_(producer) {
    source->AddDependent(this);
}

// The second source supplies no alias; registering with it only makes its changes invalidate this
// group too.
SignalGroup::SignalGroup(SignalGroup* first, SignalGroup* second, SignalTransform* producer)
    : SignalGroup(first, producer) {
    second->AddDependent(this);
}

// --- Reading ------------------------------------------------------------------------

const SignalGroup& SignalGroup::GetNameOwner() const {
    return *follow<const SignalGroup>(this, [](const SignalGroup* g) { return g->nameAlias_; });
}

const SignalUnitPtr& SignalGroup::GetUnit() const {
    return follow<const SignalGroup>(this, [](const SignalGroup* g) { return g->unitAlias_; })
        ->unit_;
}

const SignalAbscissaPtr& SignalGroup::GetAbscissa() const {
    return follow<const SignalGroup>(this, [](const SignalGroup* g) { return g->abscissaAlias_; })
        ->abscissa_;
}

const SignalGroup* SignalGroup::FollowData() const {
    return follow<const SignalGroup>(this, [](const SignalGroup* g) { return g->dataAlias_; });
}

const std::vector<double>& SignalGroup::GetPacketSamples(int32_t channel) const {
    const SignalGroup* owner = FollowData();
    // Looking up with find keeps a read from creating packets; a missing channel yields the vector
    // of the shared empty packet, so the reference stays valid.
    const auto it = owner->packets_.find(channel);
    return it != owner->packets_.end() ? it->second->GetSamples()
                                       : empty_signal_packet()->GetSamples();
}

const double* SignalGroup::GetSamples(int32_t channel) const {
    const std::vector<double>& samples = GetPacketSamples(channel);
    return samples.empty() ? nullptr : samples.data();
}

std::shared_ptr<SignalCharacteristics> SignalGroup::GetPacketCharacteristics(int32_t channel) {
    SignalGroup* owner = follow<SignalGroup>(this, [](SignalGroup* g) { return g->dataAlias_; });
    return owner->GetPacket(channel)->GetCharacteristics();
}

const std::shared_ptr<SignalPacket>& SignalGroup::GetPacket(int32_t channel) {
    const auto it = packets_.find(channel);
    if (it != packets_.end())
        return it->second;
    // With packet 0 carrying SignalCharacteristicsAmpl, a first request for channel 2 clones it,
    // and channel 2 also reports an amplitude spectrum. The clone starts with nothing computed.
    const auto first = packets_.find(0);
    std::shared_ptr<SignalCharacteristics> characteristics =
        channel == 0 || first == packets_.end() ? default_signal_characteristics()
                                                : first->second->GetCharacteristics()->Clone();
    // A std::map keeps references to its elements valid through later inserts, so the returned
    // reference survives the creation of other channels.
    return packets_[channel] = SignalPacket::Create(channel, std::move(characteristics));
}

// --- Bringing derived data up to date -----------------------------------------------

SignalGroup& SignalGroup::Refresh(int32_t channel) {
    if (producer_ != nullptr) {
        // Update comes first because Apply may use the parameters it prepares. A group without a
        // producer is its own source and needs neither.
        producer_->Update();
        producer_->Apply(channel);
    }
    return *this;
}

void SignalGroup::RefreshAll() {
    if (producer_ != nullptr)
        producer_->Update();
}

const std::vector<double>& SignalGroup::RefreshAndGetSamples(int32_t channel) {
    return Refresh(channel).GetPacketSamples(channel);
}

// --- Writing ------------------------------------------------------------------------

std::vector<double>& SignalGroup::WritableSamples(int32_t channel) {
    // The order matters: invalidating clears the channel's mark, so marking it computed must
    // follow. The mark then keeps the producer's Apply from overwriting what the caller is about
    // to fill in.
    InvalidateChannel(channel);
    MarkComputed(channel);
    dataAlias_ = nullptr;
    return GetPacket(channel)->Samples();
}

double* SignalGroup::Resize(size_t size, int32_t channel) {
    std::vector<double>& samples = WritableSamples(channel);
    samples.resize(size);
    return samples.data();
}

double* SignalGroup::ResizeZero(size_t size, int32_t channel) {
    double* first = Resize(size, channel);
    // Resize alone keeps the old values: growing from 3 to 5 samples zeroes just the last two, so
    // the whole range is filled here.
    std::fill_n(first, size, 0.0);
    return first;
}

std::vector<double>& SignalGroup::OwnSamples(int32_t channel) {
    dataAlias_ = nullptr;
    return GetPacket(channel)->Samples();
}

void SignalGroup::MarkComputed(int32_t channel) {
    if (producer_ != nullptr)
        producer_->MarkComputed(channel);
}

void SignalGroup::SetName(std::wstring name) {
    nameAlias_ = nullptr;
    name_ = std::move(name);
}

void SignalGroup::SetUnit(SignalUnitPtr unit) {
    if (!unit)
        unit = default_signal_unit();
    // With a unit alias the own unit_ is not what readers see, so comparing with it would say
    // nothing; the shortcut therefore needs the alias to be null.
    if (unitAlias_ == nullptr && unit->Equals(*unit_))
        return;
    unitAlias_ = nullptr;
    unit_ = std::move(unit);
    InvalidateAll();
    // InvalidateAll resets just the peaks. A running maximum gathered in the old unit cannot be
    // compared with peaks in the new one, so it is reset separately.
    ResetMaximum();
}

void SignalGroup::SetAbscissa(SignalAbscissaPtr abscissa) {
    if (!abscissa)
        abscissa = default_signal_abscissa();
    if (abscissaAlias_ == nullptr && abscissa_ && abscissa_->x0 == abscissa->x0 &&
        abscissa_->dx == abscissa->dx) {
        // The samples keep their places, so nothing derived from them is stale; but the
        // axis's name and unit are still taken, or an axis set over a new group's default
        // (start 0, step 1) would stay without its title.
        if (abscissa_->name != abscissa->name || !(abscissa_->unit == abscissa->unit))
            abscissa_ = std::move(abscissa);
        return;
    }
    // Reached when the axis positions change, for example dx from 1 to 0.5, or when an alias is
    // dropped, even if the values are equal. The running maxima are kept.
    abscissaAlias_ = nullptr;
    abscissa_ = std::move(abscissa);
    InvalidateAll();
}

void SignalGroup::SetAlias(SignalGroup* group) {
    nameAlias_ = group;
    SetDataAlias(group);
    SetUnitAlias(group);
    SetAbscissaAlias(group);
}

// Null makes the group read its own packets again. Only the computed marks are cleared, so a
// prepared producer keeps its parameters.
void SignalGroup::SetDataAlias(SignalGroup* group) {
    if (dataAlias_ == group)
        return;
    dataAlias_ = group;
    InvalidateData();
}

void SignalGroup::SetUnitAlias(SignalGroup* group) {
    if (unitAlias_ == group)
        return;
    unitAlias_ = group;
    InvalidateAll();
    ResetMaximum();
}

void SignalGroup::SetAbscissaAlias(SignalGroup* group) {
    if (abscissaAlias_ == group)
        return;
    abscissaAlias_ = group;
    InvalidateAll();
}

void SignalGroup::DetachData(std::shared_ptr<SignalCharacteristics> prototype) {
    if (dataAlias_ == nullptr)
        return;
    // This must run while the data alias is still set, because FollowData needs it to find the
    // source's packet.
    if (!prototype) {
        // Packet 0 of the group at the end of the chain, or what it would be created with.
        const SignalGroup* owner = FollowData();
        const auto first = owner->packets_.find(0);
        prototype = first != owner->packets_.end() ? first->second->GetCharacteristics()->Clone()
                                                   : default_signal_characteristics()->Clone();
    }
    // A characteristics object refers to a single packet, so each further packet gets its own
    // clone. The packets keep their samples.
    for (auto& [channel, packet] : packets_)
        packet->SetCharacteristics(channel == 0 ? prototype : prototype->Clone());
    // Without packet 0, GetPacket would give new channels the default characteristics instead of
    // the prototype's class.
    if (packets_.find(0) == packets_.end())
        packets_[0] = SignalPacket::Create(0, prototype);
    dataAlias_ = nullptr;
    InvalidateData();
}

// --- Invalidation -------------------------------------------------------------------

void SignalGroup::InvalidateChannel(int32_t channel) {
    if (producer_ != nullptr) {
        if (producer_->IsNotComputed(channel))
            return;  // nothing below can be valid
        producer_->ClearComputed(channel);
    }
    for (SignalGroup* dependent : dependents_)
        dependent->InvalidateChannel(channel);
    // A channel without a packet has no cached peak, and none is created for it here.
    const auto it = packets_.find(channel);
    if (it != packets_.end())
        it->second->GetCharacteristics()->Invalidate();
}

void SignalGroup::InvalidateAll() {
    if (producer_ != nullptr) {
        // MarkComputed also sets the prepared flag, so an unprepared producer has no computed
        // channel either and the walk can end here.
        if (!producer_->IsPrepared())
            return;
        producer_->Reset();
    }
    for (SignalGroup* dependent : dependents_)
        dependent->InvalidateAll();
    for (auto& [channel, packet] : packets_)
        packet->GetCharacteristics()->Invalidate();
}

// Differs from InvalidateAll in leaving the producer prepared: new samples make the channels stale
// but not the parameters.
void SignalGroup::InvalidateData() {
    if (producer_ != nullptr) {
        if (producer_->NoneComputed())
            return;
        producer_->ClearAllComputed();
    }
    for (SignalGroup* dependent : dependents_)
        dependent->InvalidateData();
    for (auto& [channel, packet] : packets_)
        packet->GetCharacteristics()->Invalidate();
}

// No producer state stops this walk, so it reaches dependents that were never computed; the
// dependents must not form a cycle.
void SignalGroup::ResetMaximum() {
    for (auto& [channel, packet] : packets_)
        packet->GetCharacteristics()->Invalidate2();
    for (SignalGroup* dependent : dependents_)
        dependent->ResetMaximum();
}

}  // namespace r6600
