#pragma once

// Reading one title of a DVD-Video folder or disc block by block through
// libdvdnav, from a given chapter or moment up to the end of that title: the
// MPEG program stream the preview plays. Leaving the title (the end of its
// chain, a jump to a menu or another title, the chain starting over) ends
// the stream.
//
// The preview runs this in a child process of the program (a damaged disc
// then costs the child, never the window):
//   velmora-ripper --stream-title DEVICE TITLE CHAPTER MILLISECONDS [LAST_CHAPTER [ANGLE]]
// (MILLISECONDS: where in the title to start, -1 for not; whole numbers
// only, so that no locale's decimal comma comes between the two processes)
// which writes framed messages on its standard output:
//   'M' and 32 bytes        the MPEG subpicture stream of each logical one (-1: none), once
//   'B' title (4 bytes), chapter (4), seconds (8, a double), then 2048 bytes: a block
//   'E'                     the end of the title
//   'X'                     the disc could be read no further before the title's end
// Numbers are in the machine's own byte order: both ends are this program.

#include <array>
#include <cstdint>
#include <string>

struct dvdnav_s;

struct TBlockPosition
{
    int Title = 0;
    int Chapter = 0;
    double Seconds = -1;
};

class TTitleBlockReader
{
public:
    static constexpr int BlockSize = 2048;

    TTitleBlockReader() = default;
    ~TTitleBlockReader();
    TTitleBlockReader(const TTitleBlockReader &) = delete;
    TTitleBlockReader &operator=(const TTitleBlockReader &) = delete;

    // Opens `device` and starts title `title` (from 1) at `chapter` (from 1,
    // 0 for the title's start) or at `seconds` of the title (-1: not), through
    // camera angle `angle` (from 1); the stream ends after `lastChapter` (0:
    // at the title's end). False when the disc cannot be opened or the title
    // not played.
    bool Open(const std::string &device, int title, int chapter, double seconds, int lastChapter = 0,
              int angle = 1);

    // The next block of the title into `block`, with where it lies; false at
    // the end of the title, or when the disc can be read no further (Failed).
    bool Next(std::uint8_t *block, TBlockPosition &position);

    // Whether the reading stopped because the disc could be read no further
    // (rather than at the title's end).
    bool Failed() const { return m_failed; }

    // Whether the start has been found, and the title's subpicture streams:
    // the MPEG stream (0..31) of each logical stream, -1 when not mapped.
    bool Positioned() const { return m_positioned; }
    // The presentation time (90 kHz) of the first picture read, once its
    // navigation block has been read; -1 before.
    long long FirstPicturePts() const { return m_firstPtm; }
    const std::array<int, 32> &SubpictureMap() const { return m_map; }

private:
    dvdnav_s *m_nav = nullptr;
    int m_title = 0;
    int m_lastChapter = 0;
    int m_angle = 1;
    double m_startSeconds = -1;
    bool m_positioned = false;
    bool m_finished = false;
    bool m_failed = false;
    int m_lastCell = 0;
    std::array<int, 32> m_map{};
    long long m_firstPtm = -1;
};

// The child's side: reads the title and writes the framed messages to the
// file descriptor `fd` until the end, or until the reader of the pipe goes.
// The arguments are DEVICE TITLE CHAPTER MILLISECONDS [LAST_CHAPTER [ANGLE]].
// Returns the exit status.
int RunTitleStream(int argc, char **argv, int fd);

// The converter's side, for the road that encodes straight from the disc:
//   velmora-ripper --read-title DEVICE TITLE CHAPTER LAST_CHAPTER ANGLE
// writes the title's blocks from the start of CHAPTER (0: the title's start)
// through the end of LAST_CHAPTER (0: the title's end), following camera
// angle ANGLE (from 1), to `fd` as one MPEG program stream. What went wrong
// is said in a line on `errorFd`. The exit status tells why it ended:
enum TTitleReadStatus {
    TitleReadDone = 0,      // the end, or the reader of the pipe has all it wanted
    TitleReadNotOpened = 1, // the disc could not be opened or the title not played
    TitleReadUsage = 2,     // wrong arguments
    TitleReadBroken = 3,    // the disc could be read no further before the end
};
int RunTitleRead(int argc, char **argv, int fd, int errorFd);

// The picture analysis's sampler:
//   velmora-ripper --read-samples DEVICE TITLE ANGLE BLOCKS MILLISECONDS...
// writes, for each moment of the title given (in milliseconds, in the order
// given), exactly BLOCKS blocks of the title from that moment on to `fd`, as
// one MPEG program stream: a sample that the title's end cuts short is
// filled with padding packs, so that sample k lies at byte k * BLOCKS * 2048
// of the stream. Exit status as for --read-title.
int RunTitleSample(int argc, char **argv, int fd, int errorFd);

// How far ahead of the first picture the sound may start and still be read:
// less than a picture, so that the converter's cuts stay on their picture.
constexpr long long LeadTolerancePts = 90 * 20;

// The presentation time (90 kHz) of the first stream packet in a 2048-byte
// block and its stream id (0xe0 video, 0xbd private, 0xc0 MPEG audio...); -1
// when the block is not an MPEG-2 pack or its packet carries no time.
long long BlockPts(const std::uint8_t *block, int &stream);
