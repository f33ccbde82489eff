#pragma once
// Signal groups: how measurement buffers keep their results.
//
// A SignalGroup holds per channel a SignalPacket (samples with cached statistics), one unit
// descriptor and one abscissa for all channels. A group can stand in for others: its name,
// packets, unit or abscissa may be those of another group (aliases), which is how a derived
// view (another unit, amplitude and phase, a display scale) costs nothing until its own
// numbers are needed. Derived groups have a producer (a SignalTransform,
// core/signal_transform.h) that fills them lazily; readers call Refresh before reading.
// Writes travel down the dependents as invalidations of the producers' computed marks.
//
// Ownership: a group owns its name, unit, abscissa and packets. Aliases, the producer and
// the dependents are raw pointers it does not own and never removes: the holder (a
// measurement buffer or a transform) creates its groups and transforms together and
// destroys them together, and nothing reads or invalidates them meanwhile.
//
// Not thread-safe: every call runs under the lock of the holder.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/signal_characteristics.h"
#include "core/signal_unit.h"

namespace r6600 {

class SignalTransform;

// Standard signal names.
inline constexpr wchar_t kSignalNameTime[] = L"t";
inline constexpr wchar_t kSignalNameFrequency[] = L"f";
inline constexpr wchar_t kSignalNameRe[] = L"Re";
inline constexpr wchar_t kSignalNameIm[] = L"Im";
inline constexpr wchar_t kSignalNameAmplitude[] = L"A";
inline constexpr wchar_t kSignalNamePhase[] = L"P";
inline constexpr wchar_t kSignalNameCoherence[] = L"Coh";
inline constexpr wchar_t kSignalNameTimeIn[] = L"Tin";
inline constexpr wchar_t kSignalNameTimeOut[] = L"Tout";
inline constexpr wchar_t kSignalNameAmplIn[] = L"Ain";
inline constexpr wchar_t kSignalNameAmplOut[] = L"Aout";

// The samples of one channel. Held by shared pointer (its characteristics point back at it).
class SignalPacket : public std::enable_shared_from_this<SignalPacket> {
  public:
    static std::shared_ptr<SignalPacket> Create(
        int32_t channel, std::shared_ptr<SignalCharacteristics> characteristics);

    int32_t GetChannel() const { return channel_; }
    const std::vector<double>& GetSamples() const { return samples_; }
    std::vector<double>& Samples() { return samples_; }
    const std::shared_ptr<SignalCharacteristics>& GetCharacteristics() const {
        return characteristics_;
    }
    // Replaces the characteristics and attaches them to this packet.
    void SetCharacteristics(std::shared_ptr<SignalCharacteristics> characteristics);

  private:
    explicit SignalPacket(int32_t channel) : channel_(channel) {}

    int32_t channel_;
    std::vector<double> samples_;
    std::shared_ptr<SignalCharacteristics> characteristics_;
};

// Channel 0, no samples, the default characteristics. Shared, never changed.
const std::shared_ptr<const SignalPacket>& empty_signal_packet();

class SignalGroup {
  public:
    // A source group: the default unit and abscissa, no aliases, packet 0 created with the
    // prototype as its characteristics.
    SignalGroup(std::wstring name, std::shared_ptr<SignalCharacteristics> prototype,
                SignalTransform* producer = nullptr);
    // A group derived from source: no name or packets of its own, all four aliases on the
    // source, appended to the source's dependents.
    SignalGroup(SignalGroup* source, SignalTransform* producer);
    // Derived from two sources: aliases on the first, a dependent of both.
    SignalGroup(SignalGroup* first, SignalGroup* second, SignalTransform* producer);

    SignalGroup(const SignalGroup&) = delete;
    SignalGroup& operator=(const SignalGroup&) = delete;

    // --- Reading (never changes validity) ---------------------------------------------

    // The group at the end of the name alias chain; its Name is this group's name.
    const SignalGroup& GetNameOwner() const;
    // This group's own name field.
    const std::wstring& Name() const { return name_; }
    // Through the unit and abscissa alias chains.
    const SignalUnitPtr& GetUnit() const;
    const SignalAbscissaPtr& GetAbscissa() const;
    // Through the data alias chain: the channel's samples, empty when it has no packet.
    const std::vector<double>& GetPacketSamples(int32_t channel) const;
    // The first sample of the channel; null when it has none.
    const double* GetSamples(int32_t channel) const;
    // Through the data alias chain: the channel's characteristics (the packet is created
    // in the group at the end of the chain when missing).
    std::shared_ptr<SignalCharacteristics> GetPacketCharacteristics(int32_t channel);
    // The own packet of the channel, created when missing: channel 0 (or any channel while
    // packet 0 is missing) with the default characteristics, others with a clone of packet
    // 0's, so that all channels carry the same class.
    const std::shared_ptr<SignalPacket>& GetPacket(int32_t channel);
    // The own packets by channel.
    const std::map<int32_t, std::shared_ptr<SignalPacket>>& Packets() const { return packets_; }

    SignalGroup* GetDataAlias() const { return dataAlias_; }
    // No data alias, or a data alias on the group itself.
    bool HasOwnData() const { return dataAlias_ == nullptr || dataAlias_ == this; }

    // --- Bringing derived data up to date ---------------------------------------------

    // The producer's Update, then its Apply (channel).
    SignalGroup& Refresh(int32_t channel);
    // The producer's Update only.
    void RefreshAll();
    const std::vector<double>& RefreshAndGetSamples(int32_t channel);

    // --- Writing --------------------------------------------------------------------

    // Invalidates the channel downwards, marks it computed, drops the data alias and
    // resizes the channel's own samples (new ones 0.0). Returns the first sample.
    double* Resize(size_t size, int32_t channel);
    // Resize, then every sample 0.0.
    double* ResizeZero(size_t size, int32_t channel);
    // Resize without resizing: the channel's own samples to fill.
    std::vector<double>& WritableSamples(int32_t channel);
    // Drops the data alias and returns the channel's own samples (packet created when
    // missing); invalidates and marks nothing (for producers inside Apply).
    std::vector<double>& OwnSamples(int32_t channel);
    // Sets the producer's prepared flag and the channel's computed mark.
    void MarkComputed(int32_t channel);

    // Drops the name alias and sets the name.
    void SetName(std::wstring name);
    // Stores the descriptor (dropping a unit alias, even for an equal descriptor), then
    // invalidates everything and resets the maxima; nothing happens for an equal
    // descriptor without a unit alias. A null descriptor stands for the default one.
    void SetUnit(SignalUnitPtr unit);
    // Stores the abscissa (dropping an abscissa alias), then invalidates everything;
    // without an abscissa alias and with x0 and dx unchanged, another name or unit is only
    // stored and nothing is invalidated. A null abscissa stands for the default one.
    void SetAbscissa(SignalAbscissaPtr abscissa);
    // All four aliases; each one that changes invalidates as its single form does.
    void SetAlias(SignalGroup* group);
    void SetDataAlias(SignalGroup* group);      // InvalidateData when it changes
    void SetUnitAlias(SignalGroup* group);      // InvalidateAll, ResetMaximum
    void SetAbscissaAlias(SignalGroup* group);  // InvalidateAll
    // With a data alias: gives every own packet new characteristics (packet 0 the
    // prototype, created when missing; the others clones of it), drops the alias and
    // invalidates the data. Without a prototype it is a clone of the characteristics of
    // packet 0 at the end of the data alias chain. Without a data alias nothing happens.
    void DetachData(std::shared_ptr<SignalCharacteristics> prototype = nullptr);

    // Appends a group to be invalidated with this one (not owned, never removed).
    void AddDependent(SignalGroup* group) { dependents_.push_back(group); }

    // --- Invalidation (recursive over the dependents) ---------------------------------

    // With a producer: stops when the channel is not computed, else clears its mark. Then
    // the dependents, then the own packet's peak.
    void InvalidateChannel(int32_t channel);
    // With a producer: stops when not prepared, else clears the flag and every mark. Then
    // the dependents, then every own packet's peak.
    void InvalidateAll();
    // With a producer: stops when no channel is computed, else clears every mark. Then
    // the dependents, then every own packet's peak.
    void InvalidateData();
    // Every own packet's running maximum, then the dependents.
    void ResetMaximum();

  private:
    const SignalGroup* FollowData() const;

    std::wstring name_;
    SignalUnitPtr unit_;
    SignalAbscissaPtr abscissa_;
    std::map<int32_t, std::shared_ptr<SignalPacket>> packets_;
    SignalGroup* nameAlias_ = nullptr;      // not owned
    SignalGroup* dataAlias_ = nullptr;      // not owned
    SignalGroup* unitAlias_ = nullptr;      // not owned
    SignalGroup* abscissaAlias_ = nullptr;  // not owned
    SignalTransform* producer_ = nullptr;   // not owned
    std::vector<SignalGroup*> dependents_;  // not owned
};

}  // namespace r6600
