#include "core/dvd/TimestampJoin.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Pack = std::vector<std::uint8_t>;

// A 2048-byte pack with its header (clock reference 0, no stuffing) and one packet of `id` at byte 14.
Pack PackWith(int id, int length)
{
    Pack p(2048, 0xff);
    const std::uint8_t header[] = {0, 0, 1, 0xba, 0x44, 0, 4, 0, 4, 1, 1, 0x89, 0xc3, 0xf8};
    std::copy(std::begin(header), std::end(header), p.begin());
    p[14] = 0, p[15] = 0, p[16] = 1, p[17] = std::uint8_t(id);
    p[18] = std::uint8_t(length >> 8), p[19] = std::uint8_t(length);
    return p;
}

// A navigation pack whose unit plays from `start` to `end` (90 kHz ticks).
Pack NavigationPack(std::uint32_t start, std::uint32_t end)
{
    Pack p = PackWith(0xbf, 980);
    p[20] = 0x00; // the presentation control data
    for (int i = 0; i < 4; ++i) {
        p[21 + 12 + i] = std::uint8_t(start >> (24 - 8 * i));
        p[21 + 16 + i] = std::uint8_t(end >> (24 - 8 * i));
    }
    return p;
}

// A picture packet presented at `pts`.
Pack PicturePack(long long pts)
{
    Pack p = PackWith(0xe0, 2028);
    p[20] = 0x80, p[21] = 0x80, p[22] = 5;
    p[23] = std::uint8_t(0x21 | ((pts >> 29) & 0x0e));
    p[24] = std::uint8_t(pts >> 22);
    p[25] = std::uint8_t(((pts >> 14) & 0xfe) | 1);
    p[26] = std::uint8_t(pts >> 7);
    p[27] = std::uint8_t(((pts << 1) & 0xfe) | 1);
    return p;
}

long long PresentationTime(const Pack &p)
{
    return (static_cast<long long>(p[23] & 0x0e) << 29) | (static_cast<long long>(p[24]) << 22) |
           (static_cast<long long>(p[25] & 0xfe) << 14) | (static_cast<long long>(p[26]) << 7) | (p[27] >> 1);
}

} // namespace

// Units read in play order: each unit's picture keeps its time while the
// clock runs on, and moves to follow the last unit where the clock starts again.
TEST(TimestampJoin, OneClockForUnitsReadInPlayOrder)
{
    const struct
    {
        const char *name;
        std::uint32_t start1, end1, start2, end2;
        long long picture2, expected2;
    } cases[] = {
        {"units that meet", 1000, 46000, 46000, 91000, 50000, 50000},
        // A film with soft pulldown rounds its units' ends to its repeated fields.
        {"a film's units half a field apart", 48754, 105811, 104310, 159865, 110000, 110000},
        {"the other way", 104310, 159865, 161367, 218424, 170000, 170000},
        {"a clip whose clock starts again", 1000, 181000, 1000, 91000, 5000, 185000},
        {"a clock that jumps ahead", 1000, 91000, 900000, 990000, 905000, 96000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TTimestampJoiner joiner;
        Pack first = NavigationPack(c.start1, c.end1), firstPicture = PicturePack(c.start1 + 3000);
        joiner.Process(first.data(), first.size());
        joiner.Process(firstPicture.data(), firstPicture.size());
        EXPECT_EQ(PresentationTime(firstPicture), c.start1 + 3000);
        Pack second = NavigationPack(c.start2, c.end2), secondPicture = PicturePack(c.picture2);
        joiner.Process(second.data(), second.size());
        joiner.Process(secondPicture.data(), secondPicture.size());
        EXPECT_EQ(PresentationTime(secondPicture), c.expected2);
    }
}
