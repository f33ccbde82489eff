/*
 * Stores a recording's trigger settings as one chunk and checks their ranges. Write and Read must
 * keep the same field order. Validate either repairs a value in place or reports it, depending on
 * the context's fix flag, and its result is false once a failure remains.
 */
#include "params/record_trigger.h"

#include "core/chunk.h"
#include "core/param_violation.h"

namespace r6600 {

bool RecordTrigger::Write(Stream& stream) const {
    ChunkWriter writer;
    return writer.Begin(stream, kSerializedSize) && writer.WriteFloat(length) &&
           writer.WriteEnum(startKind) && writer.WriteFloat(level) && writer.WriteByte(channel) &&
           writer.WriteFloat(pretrigger) && writer.WriteInt32(extra1) &&
           writer.WriteInt32(extra2) && writer.End();
}

bool RecordTrigger::Read(Stream& stream) {
    *this = RecordTrigger();
    ChunkReader reader;
    return reader.Begin(stream) && reader.ReadFloat(length) && reader.ReadEnum(startKind) &&
           reader.ReadFloat(level) && reader.ReadByte(channel) && reader.ReadFloat(pretrigger) &&
           reader.ReadInt32(extra1) && reader.ReadInt32(extra2) && reader.End();
}

}  // namespace r6600

namespace r6600 {
namespace {
// Records a failure (reporting mode) and answers false.
bool report(const ParamCheckContext& ctx, int32_t kind, int32_t id) {
    // Without a list the check still gives its yes or no answer.
    if (ctx.violations != nullptr)
        ctx.violations->push_back(ParamViolation{kind, id, 0, nullptr});
    return false;
}
}  // namespace

bool RecordTrigger::Validate(const ParamCheckContext& ctx, float pretriggerLimit) {
    bool ok = true;
    // Written as a negated comparison so that NaN fails too; a plain test for less than 0 would
    // let it pass.
    if (!(length >= 0.0f)) {
        if (ctx.fix)
            length = 0.0f;
        else
            ok = report(ctx, ViolationMustBeNonNegative, 107);
    }
    if (startKind < RecordStartFreerun || startKind > RecordStartAmplitude) {
        if (ctx.fix)
            startKind = RecordStartFreerun;
        else
            ok = report(ctx, ViolationNotAllowed, 108);
    }
    // A failing pretrigger takes the record's default (no pretrigger) where that passes.
    const float defaultPretrigger = RecordTrigger().pretrigger;
    if (!(pretrigger >= 0.0f)) {
        if (ctx.fix)
            pretrigger = defaultPretrigger;
        else
            ok = report(ctx, ViolationMustBeNonNegative, 111);
    } else if (pretrigger > pretriggerLimit) {
        // The default is used only if it meets the limit itself. With a negative limit a
        // pretrigger of 0 would still be too long, so the failure is reported even in fix mode.
        if (ctx.fix && defaultPretrigger <= pretriggerLimit)
            pretrigger = defaultPretrigger;
        else
            ok = report(ctx, ViolationMustBeLessOrEq, 111);
    }
    // Level and channel are checked only for the amplitude start; with other start kinds their
    // values are left as they are.
    if (startKind == RecordStartAmplitude) {
        if (level == 0.0f) {
            if (ctx.fix)
                level = 1.0f;
            else
                ok = report(ctx, 10, 109);
        }
        // Channels count from 0, so 0 to 3 are accepted and 4 is the first one refused.
        if (channel >= 4) {
            // This is the last check, so returning at once skips no other.
            if (!ctx.fix)
                return report(ctx, ViolationNotAllowed, 110);
            channel = 0;
        }
    }
    return ok;
}

}  // namespace r6600
