/*
 * Names the server's OPC UA results as compile-time constants, so service code and transport code
 * answer with the same values. The numbers go over the wire and clients interpret them by the OPC
 * UA standard, so a constant may be renamed here but its value must stay. Names that the address
 * space already defines are brought in by using-declarations rather than defined again, which
 * leaves one definition of each. The Bad constants below run in ascending order of value, which
 * makes a duplicate or a missing code easy to spot.
 */
#pragma once
// The OPC UA status codes the server answers with (the ones the address space already names
// come from there).

#include "platform/ua_address_space.h"

namespace opcua {

using platform::ua::kBadCommunicationError;
using platform::ua::kBadNodeIdExists;
using platform::ua::kBadNodeIdUnknown;
using platform::ua::kBadNotWritable;
using platform::ua::kBadParentNodeIdInvalid;
using platform::ua::kBadShutdown;
using platform::ua::kBadTypeMismatch;
using platform::ua::kGood;

// The top two bits hold the severity: 0x80010000 >> 30 is 2, which means bad. The code itself sits
// in the upper half of the word, and the lower 16 bits are zero in each constant here.
constexpr platform::ua::StatusCode kBadUnexpectedError = 0x80010000;
constexpr platform::ua::StatusCode kBadInternalError = 0x80020000;
constexpr platform::ua::StatusCode kBadOutOfMemory = 0x80030000;
constexpr platform::ua::StatusCode kBadEncodingError = 0x80060000;
constexpr platform::ua::StatusCode kBadDecodingError = 0x80070000;
constexpr platform::ua::StatusCode kBadEncodingLimitsExceeded = 0x80080000;
constexpr platform::ua::StatusCode kBadTimeout = 0x800A0000;
constexpr platform::ua::StatusCode kBadServiceUnsupported = 0x800B0000;
constexpr platform::ua::StatusCode kBadNothingToDo = 0x800F0000;
constexpr platform::ua::StatusCode kBadTooManyOperations = 0x80100000;
constexpr platform::ua::StatusCode kBadUserAccessDenied = 0x801F0000;
// Invalid is for a token the server cannot accept as a token; Rejected is for a well-formed one
// that it refuses.
constexpr platform::ua::StatusCode kBadIdentityTokenInvalid = 0x80200000;
constexpr platform::ua::StatusCode kBadIdentityTokenRejected = 0x80210000;
constexpr platform::ua::StatusCode kBadSecureChannelIdInvalid = 0x80220000;
constexpr platform::ua::StatusCode kBadSessionIdInvalid = 0x80250000;
constexpr platform::ua::StatusCode kBadSessionClosed = 0x80260000;
constexpr platform::ua::StatusCode kBadSessionNotActivated = 0x80270000;
constexpr platform::ua::StatusCode kBadSubscriptionIdInvalid = 0x80280000;
constexpr platform::ua::StatusCode kBadTimestampsToReturnInvalid = 0x802B0000;
constexpr platform::ua::StatusCode kBadNodeIdInvalid = 0x80330000;
constexpr platform::ua::StatusCode kBadAttributeIdInvalid = 0x80350000;
constexpr platform::ua::StatusCode kBadIndexRangeInvalid = 0x80360000;
constexpr platform::ua::StatusCode kBadNotReadable = 0x803A0000;
constexpr platform::ua::StatusCode kBadMonitoredItemIdInvalid = 0x80420000;
constexpr platform::ua::StatusCode kBadMonitoredItemFilterUnsupported = 0x80440000;
// Invalid concerns a point the client sent back; the next code says the server has none left to
// give out.
constexpr platform::ua::StatusCode kBadContinuationPointInvalid = 0x804A0000;
constexpr platform::ua::StatusCode kBadNoContinuationPoints = 0x804B0000;
constexpr platform::ua::StatusCode kBadReferenceTypeIdInvalid = 0x804C0000;
constexpr platform::ua::StatusCode kBadBrowseDirectionInvalid = 0x804D0000;
constexpr platform::ua::StatusCode kBadSecurityModeRejected = 0x80540000;
constexpr platform::ua::StatusCode kBadSecurityPolicyRejected = 0x80550000;
constexpr platform::ua::StatusCode kBadTooManySessions = 0x80560000;
constexpr platform::ua::StatusCode kBadNoMatch = 0x806F0000;
constexpr platform::ua::StatusCode kBadWriteNotSupported = 0x80730000;
constexpr platform::ua::StatusCode kBadTooManySubscriptions = 0x80770000;
constexpr platform::ua::StatusCode kBadTooManyPublishRequests = 0x80780000;
constexpr platform::ua::StatusCode kBadNoSubscription = 0x80790000;
// Concerns the notification messages of a subscription, unlike kBadSequenceNumberInvalid below,
// which concerns the message chunks of a secure channel. The two are easy to mix up.
constexpr platform::ua::StatusCode kBadSequenceNumberUnknown = 0x807A0000;
constexpr platform::ua::StatusCode kBadMessageNotAvailable = 0x807B0000;
constexpr platform::ua::StatusCode kBadTcpMessageTypeInvalid = 0x807E0000;
constexpr platform::ua::StatusCode kBadTcpSecureChannelUnknown = 0x807F0000;
// The kBadTcp codes belong to the connection layer; kBadRequestTooLarge and kBadResponseTooLarge
// further down are about whole service messages.
constexpr platform::ua::StatusCode kBadTcpMessageTooLarge = 0x80800000;
constexpr platform::ua::StatusCode kBadTcpNotEnoughResources = 0x80810000;
constexpr platform::ua::StatusCode kBadTcpInternalError = 0x80820000;
constexpr platform::ua::StatusCode kBadTcpEndpointUrlInvalid = 0x80830000;
constexpr platform::ua::StatusCode kBadSecureChannelClosed = 0x80860000;
constexpr platform::ua::StatusCode kBadSecureChannelTokenUnknown = 0x80870000;
constexpr platform::ua::StatusCode kBadSequenceNumberInvalid = 0x80880000;
constexpr platform::ua::StatusCode kBadInvalidArgument = 0x80AB0000;
constexpr platform::ua::StatusCode kBadRequestTooLarge = 0x80B80000;
constexpr platform::ua::StatusCode kBadResponseTooLarge = 0x80B90000;
constexpr platform::ua::StatusCode kBadProtocolVersionUnsupported = 0x80BE0000;
constexpr platform::ua::StatusCode kBadTooManyMonitoredItems = 0x80DB0000;
// The one constant defined here with good severity: 0x002D0000 >> 30 is 0. It is not zero,
// however, so a test for success must look at the severity bits and not compare the whole value
// with zero.
constexpr platform::ua::StatusCode kGoodSubscriptionTransferred = 0x002D0000;

}  // namespace opcua
