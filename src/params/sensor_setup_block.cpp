/*
 * Copies, compares, stores and loads a chain of four-channel setup blocks, each owning the next.
 * Copying, comparing and freeing walk the chain in loops, while writing and reading recurse
 * because each following block's chunk lies inside the one before it; the limit of 64 blocks
 * bounds that recursion. Assignment and AssignChain build a complete copy first and then swap it
 * in, so a failed allocation leaves the target untouched. A new field has to be added to the copy
 * constructor, Swap, EqualsAlone, the size calculation, WriteChain and ReadChain alike, in the
 * same order in the last two.
 */
#include "params/sensor_setup_block.h"

#include <atomic>
#include <new>
#include <utility>

#include "core/chunk.h"
#include "core/definitions.h"
#include "core/ret.h"
#include "core/stream.h"
#include "params/record_chunks.h"

namespace r6600 {

namespace {

// The chunk size, the three counts, the trigger chunk, four option chunks, the block value,
// the settling prolongation, two bytes, three waiting times and the next flag.
constexpr int32_t kBlockFixedSize = 4 + 12 + MeasTriggerSettings::kSerializedSize +
                                    4 * ChannelOption::kSerializedSize + 8 + 4 + 2 + 12 + 4;
// 4 + 12 + 55 + 4 x 6 + 8 + 4 + 2 + 12 + 4 = 125. A changed trigger or option chunk size stops the
// build here; the sensors, tacho, bearings, diameter and speed source vary in size and are added
// in GetOwnSize.
static_assert(kBlockFixedSize == 125);

// Two absent sources are equal, an absent and a present one are not; two present ones are compared
// by content, not by address.
bool speed_sources_equal(const SpeedSourceParam* a, const SpeedSourceParam* b) {
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->Equals(*b);
}

}  // namespace

// ---- MeasTriggerSettings ----

bool MeasTriggerSettings::Write(Stream& stream) const {
    // The size field, twelve 4-byte values and three single bytes: 4 + 48 + 3 = 55. Read has to
    // take the fields in exactly this order.
    ChunkWriter w;
    return w.Begin(stream, kSerializedSize) && w.WriteInt32(triggerMode) && w.WriteInt32(trigger) &&
           w.WriteUInt32(pretrigger) && w.WriteFloat(thresholdLevel) &&
           w.WriteByte(thresholdChannel) && w.WriteInt32(runupMode) && w.WriteFloat(runupSpeed) &&
           w.WriteFloat(runupTime) && w.WriteInt32(word) && w.WriteFloat(factor) &&
           w.WriteByte(useAmplTacho) && w.WriteFloat(amplTachoHysteresis) &&
           w.WriteFloat(runupMinSpeed) && w.WriteFloat(runupMaxSpeed) &&
           w.WriteByte(negAveraging) && w.End();
}

bool MeasTriggerSettings::Read(Stream& stream) {
    *this = MeasTriggerSettings();
    ChunkReader r;
    return r.Begin(stream) && r.ReadInt32(triggerMode) && r.ReadInt32(trigger) &&
           r.ReadUInt32(pretrigger) && r.ReadFloat(thresholdLevel) &&
           r.ReadByte(thresholdChannel) && r.ReadInt32(runupMode) && r.ReadFloat(runupSpeed) &&
           r.ReadFloat(runupTime) && r.ReadInt32(word) && r.ReadFloat(factor) &&
           r.ReadByte(useAmplTacho) && r.ReadFloat(amplTachoHysteresis) &&
           r.ReadFloat(runupMinSpeed) && r.ReadFloat(runupMaxSpeed) && r.ReadByte(negAveraging) &&
           r.End();
}

// recordSize is left out as well as word and factor. Since floats use ==, settings holding a NaN
// differ even from their own copy.
bool MeasTriggerSettings::Equals(const MeasTriggerSettings& o) const {
    return triggerMode == o.triggerMode && trigger == o.trigger && pretrigger == o.pretrigger &&
           thresholdLevel == o.thresholdLevel && thresholdChannel == o.thresholdChannel &&
           runupMode == o.runupMode && runupSpeed == o.runupSpeed && runupTime == o.runupTime &&
           useAmplTacho == o.useAmplTacho && amplTachoHysteresis == o.amplTachoHysteresis &&
           runupMinSpeed == o.runupMinSpeed && runupMaxSpeed == o.runupMaxSpeed &&
           negAveraging == o.negAveraging;
}

// ---- ChannelOption ----

bool ChannelOption::Write(Stream& stream) const {
    ChunkWriter w;
    return w.Begin(stream, kSerializedSize) && w.WriteByte(option1) && w.WriteByte(option2) &&
           w.End();
}

bool ChannelOption::Read(Stream& stream) {
    *this = ChannelOption();
    ChunkReader r;
    return r.Begin(stream) && r.ReadByte(option1) && r.ReadByte(option2) && r.End();
}

// ---- SensorSetupBlock ----

const SensorSetupBlock& default_sensor_block() {
    // Built on the first call and kept, so its waitTrigTimeout is the process default of that
    // moment. A later SetDefaultWaitTrigTimeout reaches newly constructed blocks but not this one,
    // which ReadChain starts from.
    static const SensorSetupBlock kDefault;
    return kDefault;
}

SensorSetupBlock::SensorSetupBlock() = default;

// Leaves next null, which is what makes the copy stand alone. A field missing from this list would
// silently take its default value in every copy.
SensorSetupBlock::SensorSetupBlock(const SensorSetupBlock& o, AloneTag)
    : workingWord(o.workingWord),
      acCount(o.acCount),
      acSensors(o.acSensors),
      dcCount(o.dcCount),
      dcSensors(o.dcSensors),
      tachoCount(o.tachoCount),
      tacho(o.tacho),
      trigger(o.trigger),
      channelOptions(o.channelOptions),
      bearings(o.bearings),
      blockValue(o.blockValue),
      settlingProlongation(o.settlingProlongation),
      speedSource(o.speedSource ? o.speedSource->Clone() : nullptr),
      saveStreamSpeed(o.saveStreamSpeed),
      routeTrigMode(o.routeTrigMode),
      mpxInterval(o.mpxInterval),
      mpxWaitTrigTimeout(o.mpxWaitTrigTimeout),
      diameter(o.diameter),
      waitTrigTimeout(o.waitTrigTimeout) {
    // A null clone of an existing source is treated as a failed allocation, so a copy never loses
    // its speed source unnoticed.
    if (o.speedSource && !speedSource)
        throw std::bad_alloc();
}

// The delegated constructor has finished before the loop runs, so the object counts as
// constructed: if a later allocation throws, the destructor frees the blocks already linked.
SensorSetupBlock::SensorSetupBlock(const SensorSetupBlock& other)
    : SensorSetupBlock(other, AloneTag{}) {
    SensorSetupBlock* tail = this;
    for (const SensorSetupBlock* source = other.next.get(); source != nullptr;
         source = source->next.get()) {
        // Copying each block alone and appending it at the tail keeps a long chain from recursing
        // once per block.
        tail->next = std::make_unique<SensorSetupBlock>(source->CopyAlone());
        tail = tail->next.get();
    }
}

SensorSetupBlock::~SensorSetupBlock() {
    // Unlink the chain first, so that freeing a long chain does not recurse once per block.
    std::unique_ptr<SensorSetupBlock> block = std::move(next);
    while (block) {
        // Detaching the successor first means that the block freed by the next assignment has an
        // empty next, so its own destructor finds nothing to walk.
        std::unique_ptr<SensorSetupBlock> following = std::move(block->next);
        block = std::move(following);
    }
}

// Exchanges the owned speed source and the rest of the chain by pointer, without cloning. The
// other block must not be part of this block's own chain, or the final swap of next would make a
// block own itself.
void SensorSetupBlock::Swap(SensorSetupBlock& o) noexcept {
    using std::swap;
    swap(workingWord, o.workingWord);
    swap(acCount, o.acCount);
    swap(acSensors, o.acSensors);
    swap(dcCount, o.dcCount);
    swap(dcSensors, o.dcSensors);
    swap(tachoCount, o.tachoCount);
    swap(tacho, o.tacho);
    swap(trigger, o.trigger);
    swap(channelOptions, o.channelOptions);
    swap(bearings, o.bearings);
    swap(blockValue, o.blockValue);
    swap(settlingProlongation, o.settlingProlongation);
    swap(speedSource, o.speedSource);
    swap(saveStreamSpeed, o.saveStreamSpeed);
    swap(routeTrigMode, o.routeTrigMode);
    swap(mpxInterval, o.mpxInterval);
    swap(mpxWaitTrigTimeout, o.mpxWaitTrigTimeout);
    swap(diameter, o.diameter);
    swap(waitTrigTimeout, o.waitTrigTimeout);
    swap(next, o.next);
}

// Counts this block alone, including its size field and next flag but not the block chained behind
// it. The sum must match the bytes WriteChain produces for one block, since the chunk size is
// written ahead of the content.
int32_t SensorSetupBlock::GetOwnSize() const {
    int32_t size = kBlockFixedSize + tacho.GetSerializedSize() + diameter.GetSerializedSize();
    for (const auto& sensor : acSensors)
        size += sensor.GetSerializedSize();
    for (const auto& sensor : dcSensors)
        size += sensor.GetSerializedSize();
    for (const auto& bearing : bearings)
        size += bearing.GetSerializedSize();
    // A present source takes its record plus 8 bytes for the nested size and type; an absent one
    // takes just the 4-byte size.
    size += speedSource ? speedSource->GetSize() + 8 : 4;
    return size;
}

// Nesting adds no bytes of its own, because each block's size field and next flag are already in
// its own size. The chain's chunk is therefore the plain sum of its blocks.
int32_t SensorSetupBlock::GetSerializedSize() const {
    int32_t size = 0;
    for (const SensorSetupBlock* block = this; block != nullptr; block = block->next.get())
        size += block->GetOwnSize();
    return size;
}

// The length is checked before the first byte goes out, so a chain that is too long leaves the
// stream's content unchanged.
bool SensorSetupBlock::Write(Stream& stream) {
    int32_t blocks = 0;
    for (const SensorSetupBlock* block = this; block != nullptr; block = block->next.get())
        ++blocks;
    if (blocks > kMaxChainBlocks) {
        stream.lastError = BadArg;
        return false;
    }
    return WriteChain(stream, 1);
}

bool SensorSetupBlock::WriteChain(Stream& stream, int32_t level) {
    // Whatever counts an earlier read left in the fields, the loops below write four, four and one
    // records, so the stored counts are set to match. This is why writing is not const.
    acCount = kSlots;
    dcCount = kSlots;
    tachoCount = 1;
    ChunkWriter w;
    // The declared size covers this block and all blocks behind it, since they are written before
    // this chunk ends. In a chain of three, the first chunk spans three blocks, the second two and
    // the last one.
    if (!w.Begin(stream, static_cast<uint32_t>(GetSerializedSize())) || !w.WriteInt32(acCount))
        return false;
    for (const auto& sensor : acSensors) {
        if (!sensor.Write(stream))
            return false;
    }
    if (!w.WriteInt32(dcCount))
        return false;
    for (const auto& sensor : dcSensors) {
        if (!sensor.Write(stream))
            return false;
    }
    if (!w.WriteInt32(tachoCount) || !tacho.Write(stream) || !trigger.Write(stream))
        return false;
    for (const auto& option : channelOptions) {
        if (!option.Write(stream))
            return false;
    }
    for (const auto& bearing : bearings) {
        if (!bearing.Write(stream))
            return false;
    }
    if (!w.WriteDouble(blockValue) || !w.WriteInt32(settlingProlongation) ||
        !SpeedSourceParam::WriteNested(stream, speedSource.get()) ||
        !w.WriteByte(saveStreamSpeed) || !w.WriteByte(routeTrigMode) ||
        !w.WriteInt32(mpxInterval) || !w.WriteInt32(mpxWaitTrigTimeout) ||
        !diameter.Write(stream) || !w.WriteInt32(waitTrigTimeout) || !w.WriteInt32(next ? 1 : 0))
        return false;
    // Must stay between the next flag and the end of this chunk: the reader expects the following
    // block's chunk directly after a flag of 1.
    if (next && !next->WriteChain(stream, level + 1))
        return false;
    return w.End();
}

bool SensorSetupBlock::Read(Stream& stream) {
    return ReadChain(stream, 1);
}

// Assigning the default block also frees the old chain and speed source, so nothing from before
// the read survives, even if the read fails at once.
bool SensorSetupBlock::ReadChain(Stream& stream, int32_t level) {
    *this = default_sensor_block();
    ChunkReader r;
    if (!r.Begin(stream) || !r.ReadInt32(acCount))
        return false;
    // The count just read is kept in acCount but does not steer the loop. A slot that starts
    // beyond the chunk's end keeps its default, which is how shorter chunks still give a complete
    // block.
    for (auto& sensor : acSensors) {
        if (!read_if_inside(r, stream, sensor))
            return false;
    }
    if (!r.ReadInt32(dcCount))
        return false;
    for (auto& sensor : dcSensors) {
        if (!read_if_inside(r, stream, sensor))
            return false;
    }
    if (!r.ReadInt32(tachoCount) || !read_if_inside(r, stream, tacho) ||
        !read_if_inside(r, stream, trigger))
        return false;
    for (auto& option : channelOptions) {
        if (!read_if_inside(r, stream, option))
            return false;
    }
    for (auto& bearing : bearings) {
        if (!read_if_inside(r, stream, bearing))
            return false;
    }
    if (!r.ReadDouble(blockValue) || !r.ReadInt32(settlingProlongation))
        return false;
    // The position is tested here because the speed source is optional and read by its own nested
    // reader; when the chunk has already ended, the source stays null as in the default block.
    bool inside = false;
    if (!chunk_position_inside(r, inside))
        return false;
    if (inside && !SpeedSourceParam::ReadNested(stream, speedSource))
        return false;
    if (!r.ReadByte(saveStreamSpeed) || !r.ReadByte(routeTrigMode) || !r.ReadInt32(mpxInterval) ||
        !r.ReadInt32(mpxWaitTrigTimeout) || !read_if_inside(r, stream, diameter) ||
        !r.ReadInt32(waitTrigTimeout))
        return false;
    next.reset();
    // Starts at 0 so that a chunk ending before the flag is taken as the last block of the chain.
    int32_t nextFlag = 0;
    if (!r.ReadInt32(nextFlag))
        return false;
    // The writer only writes 0 or 1; anything else, or a chain deeper than any instrument,
    // is a damaged file that would otherwise drive the reader on and on.
    if (nextFlag != 0 && nextFlag != 1) {
        stream.lastError = StructSizeError;
        return false;
    }
    if (nextFlag == 1) {
        // The first block has level 1, so block 64 may still be read but must not announce a
        // successor. This also caps the recursion at 64 calls.
        if (level >= kMaxChainBlocks) {
            stream.lastError = StructSizeError;
            return false;
        }
        next = std::make_unique<SensorSetupBlock>();
        if (!chunk_position_inside(r, inside))
            return false;
        // When the flag is 1 but the chunk ends right there, the new block stays linked with its
        // default values. When reading it fails, it is dropped with everything behind it, and each
        // outer level does the same as the failure passes up.
        if (inside && !nested_read_result(stream, next->ReadChain(stream, level + 1))) {
            next.reset();
            return false;
        }
    }
    return r.End();
}

// Leaves out next, which Equals walks itself, and also workingWord and the three counts, so a
// block read with unusual counts can still equal a default one.
bool SensorSetupBlock::EqualsAlone(const SensorSetupBlock& o) const {
    for (size_t i = 0; i < kSlots; ++i) {
        if (!acSensors[i].Equals(o.acSensors[i]) || !dcSensors[i].Equals(o.dcSensors[i]))
            return false;
    }
    if (!tacho.Equals(o.tacho) || !trigger.Equals(o.trigger))
        return false;
    for (size_t i = 0; i < kSlots; ++i) {
        if (!channelOptions[i].Equals(o.channelOptions[i]) || !bearings[i].Equals(o.bearings[i]))
            return false;
    }
    return compare_double(blockValue, o.blockValue) &&
           settlingProlongation == o.settlingProlongation &&
           speed_sources_equal(speedSource.get(), o.speedSource.get()) &&
           saveStreamSpeed == o.saveStreamSpeed && routeTrigMode == o.routeTrigMode &&
           mpxInterval == o.mpxInterval && mpxWaitTrigTimeout == o.mpxWaitTrigTimeout &&
           diameter == o.diameter && waitTrigTimeout == o.waitTrigTimeout;
}

bool SensorSetupBlock::Equals(const SensorSetupBlock& other) const {
    const SensorSetupBlock* a = this;
    const SensorSetupBlock* b = &other;
    while (a != nullptr && b != nullptr) {
        if (!a->EqualsAlone(*b))
            return false;
        a = a->next.get();
        b = b->next.get();
    }
    // The loop stops at the end of the shorter chain; the chains are equal only if both ended
    // together. Two blocks against three equal in their first two give false.
    return a == nullptr && b == nullptr;
}

AcSensorSettings* SensorSetupBlock::GetAcSensor(int32_t channel) {
    if (channel < 0)
        return nullptr;
    SensorSetupBlock* block = this;
    // Channel 9 takes 9 / 4 = 2 steps to the third block and then slot 9 % 4 = 1. If the chain
    // ends earlier, block becomes null and the loop stops.
    for (int32_t i = 0; i < channel / kSlots && block != nullptr; ++i)
        block = block->next.get();
    if (block == nullptr)
        return nullptr;
    return &block->acSensors[static_cast<size_t>(channel % kSlots)];
}

const AcSensorSettings* SensorSetupBlock::GetAcSensor(int32_t channel) const {
    // The cast lets both overloads share one lookup; the other overload changes nothing and the
    // result is const again.
    return const_cast<SensorSetupBlock*>(this)->GetAcSensor(channel);
}

// The pointers are not owned and stay valid only while the chain keeps its blocks: assigning to
// the first block or reading into it frees those behind it.
std::vector<SensorSetupBlock*> SensorSetupBlock::GetChain() {
    std::vector<SensorSetupBlock*> chain;
    for (SensorSetupBlock* block = this; block != nullptr; block = block->next.get())
        chain.push_back(block);
    return chain;
}

std::vector<const SensorSetupBlock*> SensorSetupBlock::GetChain() const {
    std::vector<const SensorSetupBlock*> chain;
    for (const SensorSetupBlock* block = this; block != nullptr; block = block->next.get())
        chain.push_back(block);
    return chain;
}

void SensorSetupBlock::AssignChain(const std::vector<const SensorSetupBlock*>& blocks) {
    std::unique_ptr<SensorSetupBlock> head;
    SensorSetupBlock* tail = nullptr;
    // Build the whole new chain from copies first: the list may point into this chain.
    for (const SensorSetupBlock* block : blocks) {
        // Null entries are skipped, so a list of nothing but nulls acts like an empty one. A block
        // listed twice is copied twice, and the chain length is not limited here; Write refuses
        // more than 64 blocks.
        if (block == nullptr)
            continue;
        auto copy = std::make_unique<SensorSetupBlock>(block->CopyAlone());
        if (tail == nullptr) {
            head = std::move(copy);
            tail = head.get();
        } else {
            tail->next = std::move(copy);
            tail = tail->next.get();
        }
    }
    // After the swap, head holds this block's former content and frees it on return. Listed
    // pointers to blocks that were chained behind this one are then no longer valid, while a
    // pointer to this block is.
    if (head)
        Swap(*head);
}

namespace {
// A function-local static is created on first use, so a block constructed during static
// initialisation already finds a valid value. Being atomic, it can be read by threads that
// construct blocks while another one sets it.
std::atomic<int32_t>& default_wait_trig_timeout() {
    static std::atomic<int32_t> seconds{0};
    return seconds;
}
}  // namespace

int32_t SensorSetupBlock::DefaultWaitTrigTimeout() {
    return default_wait_trig_timeout().load();
}

// Existing blocks keep the timeout they were constructed with; the value is picked up by the
// waitTrigTimeout initialiser of blocks constructed afterwards.
void SensorSetupBlock::SetDefaultWaitTrigTimeout(int32_t seconds) {
    default_wait_trig_timeout().store(seconds);
}

}  // namespace r6600
