// The playback layer: the fake's clocked ring and the ALSA back end's failures.

#include <gtest/gtest.h>

#include "platform/audio_playback/alsa_playback.h"
#include "platform/audio_playback/fake_playback.h"
#include "platform/clock.h"

namespace {

TEST(FakePlayback, PlaysRoundTheRingOnTheClock) {
    platform::ManualClock clock;
    platform::ScopedClock scoped(clock);
    auto script = std::make_shared<audio_playback::FakePlaybackScript>();
    audio_playback::use_fake_playback(script);
    auto device = audio_playback::make_playback_device();
    audio_playback::set_playback_factory({});
    // 1000 frames a second of 4 bytes; a ring of one second.
    ASSERT_TRUE(device->Open({"default", 2, 1000, 4000}));
    ASSERT_TRUE(device->Configure());
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(device->Write(3998, bytes, 6));  // wraps at the end of the ring
    uint32_t play = 1;
    ASSERT_TRUE(device->Position(play));
    EXPECT_EQ(play, 0u);
    clock.Advance(100);
    ASSERT_TRUE(device->Position(play));
    EXPECT_EQ(play, 0u);  // not started yet
    ASSERT_TRUE(device->Play());
    clock.Advance(250);
    ASSERT_TRUE(device->Position(play));
    EXPECT_EQ(play, 1000u);
    ASSERT_TRUE(device->Stop());
    clock.Advance(500);
    ASSERT_TRUE(device->Position(play));
    EXPECT_EQ(play, 1000u);
    ASSERT_TRUE(device->Play());
    clock.Advance(800);
    ASSERT_TRUE(device->Position(play));
    EXPECT_EQ(play, 200u);  // round the end
    EXPECT_EQ(script->written, std::vector<uint8_t>(bytes, bytes + 6));

    script->failures["write"] = 5;
    EXPECT_FALSE(device->Write(0, bytes, 2));
    EXPECT_EQ(device->ErrorCode(), 5);
}

TEST(AlsaPlayback, AMissingDeviceFailsAtOpenWithTheSystemsWords) {
    auto device = audio_playback::make_alsa_playback();
    EXPECT_FALSE(device->Open({"no_such_r6600_device", 1, 8000, 16000}));
    EXPECT_NE(device->ErrorCode(), 0);
    EXPECT_FALSE(device->ErrorText().empty());
    device->Close();
}

}  // namespace
