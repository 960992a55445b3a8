// When a paste gives up on its owner: silence for 2 s, or 10 s in all, never a slow owner that
// keeps sending.
#include "desktop/selection/TransferDeadline.h"

#include <gtest/gtest.h>

namespace {

TEST(TransferDeadlineTest, ASilentOwnerIsGivenUpTwoSecondsAfterTheRequest) {
    const TransferDeadline deadline(1000);
    EXPECT_FALSE(deadline.Expired(2999));
    EXPECT_TRUE(deadline.Expired(3000));
}

TEST(TransferDeadlineTest, EachProgressGivesTwoSecondsMore) {
    TransferDeadline deadline(1000);
    // A chunk every 400 ms for 4 s: never 2 s of silence.
    for (std::uint64_t now = 1400; now <= 5000; now += 400) {
        EXPECT_FALSE(deadline.Expired(now)) << now;
        deadline.Progressed(now);
    }
    EXPECT_EQ(deadline.GiveUpAtMs(), 7000u);
    EXPECT_FALSE(deadline.Expired(6999));
    EXPECT_TRUE(deadline.Expired(7000));
}

TEST(TransferDeadlineTest, AnOwnerThatTricklesForeverIsGivenUpAfterTenSeconds) {
    TransferDeadline deadline(1000);
    for (std::uint64_t now = 2000; now < 11000; now += 1000) {
        deadline.Progressed(now);
        EXPECT_FALSE(deadline.Expired(now)) << now;
    }
    deadline.Progressed(10900);
    EXPECT_EQ(deadline.GiveUpAtMs(), 11000u);
    EXPECT_TRUE(deadline.Expired(11000));
}

TEST(TransferDeadlineTest, ProgressNeverMovesTheDeadlineBack) {
    TransferDeadline deadline(1000);
    deadline.Progressed(2500);
    deadline.Progressed(1200); // an older time: no effect
    EXPECT_EQ(deadline.GiveUpAtMs(), 4500u);
}

} // namespace
