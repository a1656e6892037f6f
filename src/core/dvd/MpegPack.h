#pragma once

// The first stream packet of a DVD sector: a 2048-byte MPEG-2 pack whose
// pack header is followed by PES packets (system header, navigation and
// padding packets are passed over).

#include <cstddef>
#include <cstdint>

struct TPackPacket
{
    int Stream = 0;         // 0xe0.. video, 0xbd private (AC-3, LPCM, subpictures), 0xc0.. MPEG audio
    bool Scrambled = false; // its PES scrambling-control bits are set (a CSS-encrypted sector)
    long long Pts = -1;     // presentation time (90 kHz); -1 when the packet carries none
};

// False when `pack` is no MPEG-2 pack or holds no stream packet.
inline bool FirstStreamPacket(const std::uint8_t *pack, std::size_t size, TPackPacket &packet)
{
    packet = TPackPacket();
    if (size < 14 || pack[0] != 0 || pack[1] != 0 || pack[2] != 1 || pack[3] != 0xba ||
        (pack[4] & 0xc0) != 0x40)
        return false;
    std::size_t at = 14 + (pack[13] & 7);
    while (at + 9 <= size) {
        if (pack[at] != 0 || pack[at + 1] != 0 || pack[at + 2] != 1)
            return false;
        const int id = pack[at + 3];
        const std::size_t length = (std::size_t(pack[at + 4]) << 8) | pack[at + 5];
        if ((id == 0xbd || (id & 0xe0) == 0xc0 || (id & 0xf0) == 0xe0) && (pack[at + 6] & 0xc0) == 0x80) {
            packet.Stream = id;
            packet.Scrambled = (pack[at + 6] & 0x30) != 0;
            if ((pack[at + 7] & 0x80) && at + 14 <= size) {
                const std::uint8_t *p = pack + at + 9;
                packet.Pts = (static_cast<long long>(p[0] & 0x0e) << 29) |
                             (static_cast<long long>(p[1]) << 22) |
                             (static_cast<long long>(p[2] & 0xfe) << 14) |
                             (static_cast<long long>(p[3]) << 7) | (p[4] >> 1);
            }
            return true;
        }
        at += 6 + length;
    }
    return false;
}
