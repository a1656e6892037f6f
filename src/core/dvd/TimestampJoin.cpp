#include "core/dvd/TimestampJoin.h"

#include <cstdlib>

namespace {

constexpr long long kWrap = 1LL << 33; // MPEG times count 33 bits of 90 kHz ticks
// Within one clock a unit's start may miss the last one's end by part of a
// frame: a film with soft pulldown has units whose ends are rounded to its
// repeated fields (1501 ticks either way). Only a jump beyond a tenth of a
// second is a new clock; moving such a unit would shake its pictures' times.
constexpr long long kSameClock = 9000;

long long Wrapped(long long ticks)
{
    ticks %= kWrap;
    return ticks < 0 ? ticks + kWrap : ticks;
}

// A difference of two wrapped times, between -kWrap/2 and kWrap/2.
long long Signed(long long ticks)
{
    ticks = Wrapped(ticks);
    return ticks >= kWrap / 2 ? ticks - kWrap : ticks;
}

std::uint32_t U32(const std::uint8_t *p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// A PES time stamp: 5 bytes, the first keeping its 4-bit prefix.
long long ReadStamp(const std::uint8_t *p)
{
    return (static_cast<long long>(p[0] & 0x0e) << 29) | (static_cast<long long>(p[1]) << 22) |
           (static_cast<long long>(p[2] & 0xfe) << 14) | (static_cast<long long>(p[3]) << 7) | (p[4] >> 1);
}

void WriteStamp(std::uint8_t *p, long long t)
{
    p[0] = std::uint8_t((p[0] & 0xf0) | ((t >> 29) & 0x0e) | 1);
    p[1] = std::uint8_t(t >> 22);
    p[2] = std::uint8_t(((t >> 14) & 0xfe) | 1);
    p[3] = std::uint8_t(t >> 7);
    p[4] = std::uint8_t(((t << 1) & 0xfe) | 1);
}

// The MPEG-2 pack header's system clock reference (its 33-bit base).
long long ReadScr(const std::uint8_t *p)
{
    return (static_cast<long long>(p[4] & 0x38) << 27) | (static_cast<long long>(p[4] & 0x03) << 28) |
           (static_cast<long long>(p[5]) << 20) | (static_cast<long long>(p[6] & 0xf8) << 12) |
           (static_cast<long long>(p[6] & 0x03) << 13) | (static_cast<long long>(p[7]) << 5) | (p[8] >> 3);
}

void WriteScr(std::uint8_t *p, long long t)
{
    p[4] = std::uint8_t(0x44 | ((t >> 27) & 0x38) | ((t >> 28) & 0x03));
    p[5] = std::uint8_t(t >> 20);
    p[6] = std::uint8_t(((t >> 12) & 0xf8) | 0x04 | ((t >> 13) & 0x03));
    p[7] = std::uint8_t(t >> 5);
    p[8] = std::uint8_t(((t << 3) & 0xf8) | 0x04 | (p[8] & 0x03));
}

} // namespace

void TTimestampJoiner::Process(std::uint8_t *pack, std::size_t size)
{
    if (size < 14 || pack[0] != 0 || pack[1] != 0 || pack[2] != 1 || pack[3] != 0xba ||
        (pack[4] & 0xc0) != 0x40)
        return;
    // A navigation pack first: where its unit starts and ends decides the shift.
    std::size_t at = 14 + (pack[13] & 7);
    for (std::size_t p = at; p + 6 <= size;) {
        if (pack[p] != 0 || pack[p + 1] != 0 || pack[p + 2] != 1)
            break;
        const int id = pack[p + 3];
        const std::size_t length = (std::size_t(pack[p + 4]) << 8) | pack[p + 5];
        if (id == 0xbf && p + 6 + 1 + 20 <= size && pack[p + 6] == 0x00) { // the presentation control data
            const long long start = U32(pack + p + 7 + 12), end = U32(pack + p + 7 + 16);
            if (m_lastEnd >= 0 && std::llabs(Signed(Wrapped(start + m_offset) - m_lastEnd)) > kSameClock)
                m_offset = m_lastEnd - start; // a new clock: this unit follows the last one
            if (end > start)
                m_lastEnd = Wrapped(end + m_offset);
            break;
        }
        p += 6 + length;
    }
    if (m_offset == 0)
        return;
    WriteScr(pack, Wrapped(ReadScr(pack) + m_offset));
    while (at + 9 <= size) {
        if (pack[at] != 0 || pack[at + 1] != 0 || pack[at + 2] != 1)
            return;
        const int id = pack[at + 3];
        const std::size_t length = (std::size_t(pack[at + 4]) << 8) | pack[at + 5];
        const bool stream = id == 0xbd || (id & 0xe0) == 0xc0 || (id & 0xf0) == 0xe0;
        if (stream && (pack[at + 6] & 0xc0) == 0x80) {
            const int flags = pack[at + 7] >> 6;
            if ((flags & 2) && at + 14 <= size)
                WriteStamp(pack + at + 9, Wrapped(ReadStamp(pack + at + 9) + m_offset));
            if (flags == 3 && at + 19 <= size)
                WriteStamp(pack + at + 14, Wrapped(ReadStamp(pack + at + 14) + m_offset));
        }
        at += 6 + length;
    }
}
