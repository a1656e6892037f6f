/*
 * Reads one DVD title through libdvdnav and streams its blocks over a file descriptor in one of
 * three ways: framed for the preview, raw for the converter, or as fixed-size samples for picture
 * analysis. Open starts playback at a chapter or the title's start, and the first data block that
 * Next sees picks the angle, builds the subpicture map and seeks to the start time. After that,
 * Next hands out one block per call until the title is left, the disc stops or the library stops
 * yielding data. Each Run function creates its own reader, ignores SIGPIPE so that a closed pipe
 * only makes the next write fail, and turns the reader's outcome into an exit status.
 */
#include "core/preview/TitleBlockReader.h"

#include "core/dvd/MpegPack.h"
#include "core/dvd/TimestampJoin.h"

#include <dvdnav/dvdnav.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// libdvdnav and libdvdread talk on stderr about every folder they open
// ("not a DVD-ROM device", the CSS notice); the preview has no use for it.
void QuietLog(void *, dvdnav_logger_level_t, const char *, va_list) {}
const dvdnav_logger_cb kQuietLogger = {QuietLog};

// Enough events without a data block to be sure the disc is looping in a
// menu or between still pictures.
constexpr int kMaxEventsWithoutData = 20000;

} // namespace

TTitleBlockReader::~TTitleBlockReader()
{
    if (m_nav)
        dvdnav_close(m_nav);
}

bool TTitleBlockReader::Open(const std::string &device, int title, int chapter, double seconds,
                             int lastChapter, int angle)
{
    // Every logical stream starts out unmapped, so a reader that never positions still reports -1
    // throughout.
    m_map.fill(-1);
    if (dvdnav_open2(&m_nav, nullptr, &kQuietLogger, device.c_str()) != DVDNAV_STATUS_OK) {
        m_nav = nullptr;
        return false;
    }
    dvdnav_set_readahead_flag(m_nav, 1);
    dvdnav_set_PGC_positioning_flag(m_nav, 1);
    m_title = title;
    m_startSeconds = seconds;
    m_lastChapter = lastChapter;
    m_angle = angle;
    // A chapter above 0 starts at that part; otherwise the title plays from its beginning, and a
    // start time, if one was given, is applied later in Next.
    const dvdnav_status_t status =
        chapter > 0 ? dvdnav_part_play(m_nav, title, chapter) : dvdnav_title_play(m_nav, title);
    return status == DVDNAV_STATUS_OK;
}

bool TTitleBlockReader::Next(std::uint8_t *block, TBlockPosition &position)
{
    if (m_finished || !m_nav)
        return false;
    int events = 0;
    while (true) {
        int event = DVDNAV_NOP;
        int length = 0;
        // dvdnav_get_next_block may point `data` at its own buffer instead of filling `block`, so
        // both pointers are kept.
        std::uint8_t *data = block;
        if (dvdnav_get_next_block(m_nav, data, &event, &length) != DVDNAV_STATUS_OK)
            break;
        switch (event) {
        case DVDNAV_BLOCK_OK:
        case DVDNAV_NAV_PACKET: {
            std::int32_t title = 0, part = 0;
            dvdnav_current_title_info(m_nav, &title, &part);
            // Any block from another title, or past the last chapter asked for, ends the stream
            // without marking it failed.
            if (title != m_title || (m_lastChapter > 0 && part > m_lastChapter)) {
                m_finished = true;
                return false;
            }
            // The first block of the title does the one-time setup, because the angle, the
            // subpicture streams and a time search only make sense once playback is inside the
            // title.
            if (!m_positioned) {
                m_positioned = true;
                if (m_angle > 1)
                    dvdnav_angle_change(m_nav, m_angle);
                for (int physical = 0; physical < 32; ++physical) {
                    const int logical = dvdnav_get_spu_logical_stream(m_nav, std::uint8_t(physical));
                    // When several physical streams map to the same logical one, the lowest
                    // physical number wins.
                    if (logical >= 0 && logical < 32 && m_map[logical] < 0)
                        m_map[logical] = physical;
                }
                if (m_startSeconds >= 0 &&
                    dvdnav_time_search(m_nav, std::uint64_t(m_startSeconds * 90000.0)) == DVDNAV_STATUS_OK) {
                    // The cell change caused by the jump must not count as the chain starting
                    // over, so the cell memory is cleared.
                    m_lastCell = 0;
                    continue; // this block lies before the moment asked for
                }
            }
            // Only the first navigation packet sets the first picture time, which stays -1 until
            // one arrives.
            if (event == DVDNAV_NAV_PACKET && m_firstPtm < 0) {
                if (const pci_t *pci = dvdnav_get_current_nav_pci(m_nav))
                    m_firstPtm = pci->pci_gi.vobu_s_ptm;
            }
            if (data != block) // the library may hand its own buffer
                std::memcpy(block, data, BlockSize);
            position = {title, part, double(dvdnav_get_current_time(m_nav)) / 90000.0};
            return true;
        }
        case DVDNAV_STILL_FRAME:
            dvdnav_still_skip(m_nav);
            break;
        case DVDNAV_WAIT:
            dvdnav_wait_skip(m_nav);
            break;
        case DVDNAV_STOP:
            m_finished = true;
            return false;
        case DVDNAV_CELL_CHANGE: {
            const auto *change = reinterpret_cast<const dvdnav_cell_change_event_t *>(data);
            // Before positioning, cell changes are only recorded. Afterwards, a cell change
            // outside the title domain (such as a menu) or to a cell number no higher than the
            // last one ends the title normally.
            if (m_positioned &&
                (!dvdnav_is_domain_vts(m_nav) || (m_lastCell > 0 && change->cellN <= m_lastCell))) {
                m_finished = true;
                return false;
            }
            m_lastCell = change->cellN;
            break;
        }
        default:
            break;
        }
        // Data blocks return before reaching this counter, so only consecutive events without data
        // count towards the limit.
        if (++events > kMaxEventsWithoutData)
            break;
    }
    // A library error and a run of events without data both end up here and are reported as a
    // failure rather than as the title's end.
    m_finished = true;
    m_failed = true;
    return false;
}

namespace {

bool WriteAll(int fd, const void *bytes, std::size_t size)
{
    const auto *p = static_cast<const char *>(bytes);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        // A write cut short by a signal is retried, a partial write continues with the rest, and a
        // write of zero bytes counts as failure.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

} // namespace

int RunTitleStream(int argc, char **argv, int fd)
{
    if (argc < 4 || argc > 6)
        return 2;
    // A preview that stops closes the pipe: the next write fails and the reader ends.
    std::signal(SIGPIPE, SIG_IGN);
    TTitleBlockReader reader;
    // A negative value means no start time. Otherwise milliseconds become seconds, so 90500
    // becomes 90.5.
    const long long milliseconds = std::atoll(argv[3]);
    if (!reader.Open(argv[0], std::atoi(argv[1]), std::atoi(argv[2]),
                     milliseconds < 0 ? -1 : milliseconds / 1000.0, argc > 4 ? std::atoi(argv[4]) : 0,
                     argc > 5 ? std::atoi(argv[5]) : 1))
        return 1;
    std::uint8_t block[TTitleBlockReader::BlockSize];
    TBlockPosition position;
    bool mapSent = false;
    while (reader.Next(block, position)) {
        // The map goes out once, just before the first block, so the preview always has it before
        // any 'B' frame.
        if (!mapSent) {
            std::int8_t map[32];
            for (int k = 0; k < 32; ++k)
                map[k] = std::int8_t(reader.SubpictureMap()[k]);
            if (!WriteAll(fd, "M", 1) || !WriteAll(fd, map, sizeof map))
                return 0;
            mapSent = true;
        }
        const std::int32_t title = position.Title, chapter = position.Chapter;
        // Each 'B' frame is 1 + 4 + 4 + 8 + 2048 = 2065 bytes. A failed write means the preview
        // has gone, which is an ordinary end with status 0 and no 'E'.
        if (!WriteAll(fd, "B", 1) || !WriteAll(fd, &title, 4) || !WriteAll(fd, &chapter, 4) ||
            !WriteAll(fd, &position.Seconds, 8) || !WriteAll(fd, block, sizeof block))
            return 0;
    }
    WriteAll(fd, reader.Failed() ? "X" : "E", 1);
    return 0;
}

int RunTitleRead(int argc, char **argv, int fd, int errorFd)
{
    if (argc != 5)
        return TitleReadUsage;
    // A converter that has all it needs closes the pipe: the next write fails
    // and the reader ends, which is no fault of the disc.
    std::signal(SIGPIPE, SIG_IGN);
    const auto say = [errorFd](const std::string &text) { WriteAll(errorFd, text.data(), text.size()); };
    TTitleBlockReader reader;
    // No start time is passed, so reading begins at CHAPTER or at the title's start.
    if (!reader.Open(argv[0], std::atoi(argv[1]), std::atoi(argv[2]), -1, std::atoi(argv[3]),
                     std::atoi(argv[4]))) {
        say(std::string("title ") + argv[1] + " of " + argv[0] + " could not be played\n");
        return TitleReadNotOpened;
    }
    std::uint8_t block[TTitleBlockReader::BlockSize];
    TBlockPosition position;
    long long blocks = 0;
    TTimestampJoiner joiner; // the converter copies times as they come: one clock for the whole item
    while (reader.Next(block, position)) {
        // The joiner is given every block, including those the filter below then leaves out.
        joiner.Process(block, sizeof block);
        // Sound and subpictures muxed ahead of the item's first picture
        // belong before it; left in, they would move the converter's zero
        // (the earliest time of any stream) and with it every cut.
        if (reader.FirstPicturePts() >= 0) {
            int stream = 0;
            const long long pts = BlockPts(block, stream);
            // Video packets and blocks without a time are always kept. For example, with a first
            // picture at 900000, non-video packets timed below 898200 are dropped.
            if (pts >= 0 && (stream & 0xf0) != 0xe0 && pts < reader.FirstPicturePts() - LeadTolerancePts)
                continue;
        }
        if (!WriteAll(fd, block, sizeof block))
            return TitleReadDone;
        // Only blocks actually written are counted, and that count appears in the failure message.
        ++blocks;
    }
    if (reader.Failed()) {
        say("the disc could be read no further than " + std::to_string(blocks) + " blocks into the item\n");
        return TitleReadBroken;
    }
    return TitleReadDone;
}

int RunTitleSample(int argc, char **argv, int fd, int errorFd)
{
    if (argc < 5)
        return TitleReadUsage;
    std::signal(SIGPIPE, SIG_IGN);
    const auto say = [errorFd](const std::string &text) { WriteAll(errorFd, text.data(), text.size()); };
    const int title = std::atoi(argv[1]), angle = std::atoi(argv[2]);
    const long blocks = std::atol(argv[3]);
    // A title below 1 or a sample size below 1 block is rejected before anything is opened.
    if (title < 1 || blocks < 1)
        return TitleReadUsage;
    std::uint8_t block[TTitleBlockReader::BlockSize];
    // A padding pack: a pack header (the last real one's clock, so that the
    // stream's clock never runs back) and one padding packet filling it.
    std::uint8_t padding[TTitleBlockReader::BlockSize];
    const std::uint8_t header[14] = {0, 0, 1, 0xba, 0x44, 0, 4, 0, 4, 1, 0x01, 0x89, 0xc3, 0xf8};
    std::memcpy(padding, header, sizeof header);
    const std::uint8_t packet[6] = {
        0, 0, 1, 0xbe, (TTitleBlockReader::BlockSize - 20) >> 8, (TTitleBlockReader::BlockSize - 20) & 0xff};
    std::memcpy(padding + 14, packet, sizeof packet);
    std::memset(padding + 20, 0xff, sizeof padding - 20);
    // Each moment gets a fresh reader opened at that time, without chapter limits, so samples
    // never depend on one another.
    for (int k = 4; k < argc; ++k) {
        TTitleBlockReader reader;
        if (!reader.Open(argv[0], title, 0, std::atoll(argv[k]) / 1000.0, 0, angle)) {
            say(std::string("title ") + argv[1] + " of " + argv[0] + " could not be played\n");
            return TitleReadNotOpened;
        }
        TBlockPosition position;
        long written = 0;
        while (written < blocks && reader.Next(block, position)) {
            // The padding buffer lives across all samples, so it always carries the clock bytes of
            // the last real pack header written in any sample.
            if (block[0] == 0 && block[1] == 0 && block[2] == 1 && block[3] == 0xba)
                std::memcpy(padding + 4, block + 4, 9);
            if (!WriteAll(fd, block, sizeof block))
                return TitleReadDone;
            ++written;
        }
        if (reader.Failed()) {
            say("the disc could be read no further than " + std::string(argv[k]) + " ms into the title\n");
            return TitleReadBroken;
        }
        // A short sample is topped up to exactly BLOCKS. For example, with BLOCKS 100 and a title
        // ending after 60 blocks, 40 padding packs follow.
        for (; written < blocks; ++written)
            if (!WriteAll(fd, padding, sizeof padding))
                return TitleReadDone;
    }
    return TitleReadDone;
}

long long BlockPts(const std::uint8_t *block, int &stream)
{
    TPackPacket packet;
    const bool found = FirstStreamPacket(block, TTitleBlockReader::BlockSize, packet);
    // `stream` is taken from the packet whether or not a packet was found; only the return value
    // tells the two cases apart.
    stream = packet.Stream;
    return found ? packet.Pts : -1;
}
