#pragma once
// The input channel of a measurement and what goes with it: the channel group of a
// recording, the all-channels switch and the direction of an online-tree measuring point.
//
//   ParamDstChannel        a 0-based channel number (byte), labelled and keyed by its role;
//   ParamDstGroup          the channel group of a recording (the board index, int32), shown
//                          as a letter;
//   ParamDstAllChannels    yes / no; while yes, the channel rows of the list are read-only;
//   ParamDstPointDirection 0 radial, 1 axial; key "point direction".
//
// Channel pairs (channel A with B, input with output): the second channel of a pair is
// created with the first as its partner. Its constructor makes each follow the other:
// when one moves onto the other's channel the two exchange their channels; when one moves
// into another group of groupSize channels, the other moves to the first channel of that
// group (the second when the first is taken). With checkPartner the partnered channel also
// validates against its partner: not the same channel, and in the partner's group. The
// listener on the partner points back to this parameter by a plain pointer; the one on this
// parameter keeps the partner alive.

#include <cstdint>
#include <memory>
#include <string>

#include "params/meas_enums.h"
#include "params/param_dst_common.h"
#include "params/param_dst_enum.h"

namespace r6600 {

// The channel group of a recording: 0 to maxGroup, shown as "A", "B", ... Bound to the board
// index of the recording's channel selection, a signed 32-bit field of its stored form.
class ParamDstGroup : public ParamDstInt32Common {
  public:
    using ParamDstInt32Common::ToText;
    using ParamDstInt32Common::Validate;

    ParamDstGroup(int32_t* value, int32_t maxGroup)
        : ParamDstInt32Common(value), maxGroup(maxGroup) {}

    // Chosen from the list; an entry, where a dialog offers one, takes an unsigned number.
    int32_t GetInputKind() const override { return InputUnsigned; }
    // While maxGroup is not 0 or the value is not 0.
    bool IsShown() const override;
    std::wstring GetLabel() const override;
    // Every group 0 to maxGroup.
    VariableList GetChoices() const override;
    int32_t GetDefault() const override { return 0; }
    // The letter "A" advanced by the value; a value outside 0 to 25 (a damaged record) as its
    // number.
    std::wstring ToText(const int32_t& v) const override;
    // At least 0 (MustBeGreaterOrEq) and at most maxGroup (MustBeLessOrEq with its letter).
    void Validate(const int32_t& v) const override;

  private:
    const int32_t maxGroup;
};

// What the creator tells a channel parameter (8 bytes).
struct ChannelChoice {
    // 0 single channel, 1 channel A, 2 channel B, 3 input, 4 output, 5 amplitude-trigger
    // channel: chooses the label and the settings key.
    int32_t role = 0;
    uint8_t maxChannel = 0;  // highest channel that may be chosen
    uint8_t groupSize = 1;   // channels in one group; 0 is taken as 1
    bool checkPartner = false;
};

class ParamDstChannel : public ParamDstTemplate<uint8_t> {
  public:
    using ParamDstTemplate<uint8_t>::ToText;
    using ParamDstTemplate<uint8_t>::Validate;

    // group (may be empty) prefixes the value text with its letter while it is shown;
    // allChannels (may be empty) makes the row read-only while it is on; with a partner the
    // two parameters follow each other (see the header comment).
    ParamDstChannel(uint8_t* value, ChannelChoice choice, std::shared_ptr<ParamDstGroup> group,
                    std::shared_ptr<ParamDstTemplate<bool>> allChannels,
                    std::shared_ptr<ParamDstChannel> partner);

    // While maxChannel is not 0 or the value is not 0.
    bool IsShown() const override;
    // False while the all-channels switch is on.
    bool IsEditable() const override;
    // By role; UnknownConstrain for a role without a label.
    std::wstring GetLabel() const override;
    std::wstring GetSymbol() const override;
    // Roles 1 and 3 "channel_1", 2 and 4 "channel_2", any other "channel".
    std::wstring GetConfigKey() const override;
    // Every channel 0 to maxChannel.
    VariableList GetChoices() const override;
    uint8_t GetDefault() const override { return 0; }
    // The group letter while the group is shown, then the channel number + 1.
    std::wstring ToText(const uint8_t& v) const override;
    // A decimal 1 to 256 gives that number - 1; anything else InvalidText.
    uint8_t FromText(const std::wstring& text) const override;
    // At most maxChannel; with checkPartner and a partner: not the partner's channel
    // (MustBeNotEq with the partner's label) and within the partner's group.
    void Validate(const uint8_t& v) const override;

  private:
    // The partner moved from oldValue to newValue: exchange, or follow it into its group.
    bool FollowPartner(const uint8_t& newValue, const uint8_t& oldValue);

    const ChannelChoice choice;
    // Declared in the reverse order of their release: partner, all-channels, group.
    const std::shared_ptr<ParamDstGroup> group;
    const std::shared_ptr<ParamDstTemplate<bool>> allChannels;
    const std::shared_ptr<ParamDstChannel> partner;
};

class ParamDstAllChannels : public ParamDstBoolYesNo {
  public:
    explicit ParamDstAllChannels(bool* value) : ParamDstBoolYesNo(value) {}

    std::wstring GetLabel() const override;
    bool GetDefault() const override { return false; }
};

class ParamDstPointDirection : public ParamDstEnum<PointDirection> {
  public:
    explicit ParamDstPointDirection(PointDirection* value) : ParamDstEnum<PointDirection>(value) {}

    std::wstring GetLabel() const override;
    std::wstring GetConfigKey() const override;
    PointDirection GetDefault() const override { return PointDirectionRadial; }
    const std::vector<PointDirection>& GetAllowedValues() const override;
    const std::vector<const LocalText*>& GetItemTexts() const override;
};

}  // namespace r6600
