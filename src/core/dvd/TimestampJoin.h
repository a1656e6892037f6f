#pragma once

// One clock for a title read cell after cell. A disc's cells may each come
// from a stream of its own whose clock starts again (an authoring tool's
// clips, a title that plays cells of several VOB files or in another order
// than they lie): the pictures of the second cell then carry the times of
// the first one's. A converter that copies the streams keeps those times and
// writes a file whose pictures go back in time. The joiner moves every later
// cell's times (each pack's clock reference, each packet's presentation and
// decoding times) so that each navigation unit starts where the one before
// it ended, as a player shows them.

#include <cstddef>
#include <cstdint>

class TTimestampJoiner
{
public:
    // Moves the times of one 2048-byte pack of the title, read in play order.
    void Process(std::uint8_t *pack, std::size_t size);

    // The shift now applied, in 90 kHz ticks (0 until the clock jumps).
    long long Offset() const { return m_offset; }

private:
    long long m_offset = 0;
    long long m_lastEnd = -1; // where the last navigation unit ended, shifted
};
