/*
 * Feeds mpv one DVD title as a read-only custom stream. TDiscStreamProtocol::Offer parks a single
 * TDiscPlayRequest under a numbered URL; when mpv opens that URL, StreamOpen takes the request and
 * builds a TDiscStream, whose Read hands mpv the title's blocks piece by piece. Blocks come either
 * from a spawned reader process over a pipe or from a TTitleBlockReader in this process. The start
 * and read positions, the subpicture map, the end and any failure are written into the shared
 * request under its mutex, where the GUI thread reads them.
 */
#include "windows/preview/MpvDiscStream.h"

#include <mpv/client.h>
#include <mpv/stream_cb.h>

#include "core/preview/TitleBlockReader.h"

#include <QCoreApplication>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

TDiscStreamPosition TDiscPlayRequest::StartPosition() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_start;
}

TDiscStreamPosition TDiscPlayRequest::ReadPosition() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_read;
}

bool TDiscPlayRequest::Opened() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_opened;
}

bool TDiscPlayRequest::Finished() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_finished;
}

// Gives -1 both before SetOpened and for an index outside 0..31, so callers need no separate
// Opened check.
int TDiscPlayRequest::PhysicalSubpictureStream(int logical) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_opened || logical < 0 || logical >= int(m_logicalToPhysical.size()))
        return -1;
    return m_logicalToPhysical[logical];
}

void TDiscPlayRequest::SetOpened(const std::array<int, 32> &logicalToPhysical)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_opened = true;
    m_logicalToPhysical = logicalToPhysical;
}

// Called for every block read: only the first call fixes the start position, while every call
// moves the read position on.
void TDiscPlayRequest::SetStart(const TDiscStreamPosition &position)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_started) {
        m_started = true;
        m_start = position;
    }
    m_read = position;
}

void TDiscPlayRequest::SetRead(const TDiscStreamPosition &position)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_read = position;
}

void TDiscPlayRequest::SetFinished()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_finished = true;
}

// Only records the reason; the stream marks the end separately through SetFinished.
void TDiscPlayRequest::SetFailed(const std::string &reason)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failure = reason;
}

std::string TDiscPlayRequest::Failure() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failure;
}

namespace {

// Kept untranslated here; the navigator translates it in the "TDiscStream" context when it reports
// the failure.
constexpr const char *kUnreadable =
    QT_TRANSLATE_NOOP("TDiscStream", "The disc's files are damaged: the title could not be read to its end.");

// The title's blocks, from the disc reader in a child process or, where no
// reader is set, from libdvdnav here.
struct TDiscStream
{
    std::shared_ptr<TDiscPlayRequest> request;
    std::unique_ptr<TTitleBlockReader> here;
    // -1 means no child process or pipe; the destructor tests both before closing or killing.
    pid_t child = -1;
    int fd = -1;
    std::uint8_t block[TTitleBlockReader::BlockSize];
    // Bytes of `block` not yet handed to mpv, starting at `offset`; 0 means the next Read fetches
    // a new block.
    int have = 0;
    int offset = 0;
    bool finished = false;
    // The in-process reader reports its subpicture map once, with the first block.
    bool mapped = false;
    // Atomic because StreamCancel sets it from a different thread than the one running Read.
    std::atomic<bool> cancelled{false};

    // Kills the child before waiting on it, so the wait cannot hang on a reader that is still
    // running; waitpid then reaps it.
    ~TDiscStream()
    {
        if (fd >= 0)
            ::close(fd);
        if (child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
    }

    // With an empty reader the title is opened in this process. Otherwise the child gets: reader
    // --stream-title device title chapter milliseconds, where StartSeconds 12.3456 becomes 12346
    // and -1 stays -1.
    bool Start(const std::string &reader)
    {
        const std::string title = std::to_string(request->Title);
        const std::string chapter = std::to_string(request->Chapter);
        const std::string milliseconds =
            std::to_string(request->StartSeconds < 0 ? -1LL : std::llround(request->StartSeconds * 1000));
        if (reader.empty()) {
            here = std::make_unique<TTitleBlockReader>();
            return here->Open(request->Device, request->Title, request->Chapter, request->StartSeconds);
        }
        int pipeFds[2];
        // Both pipe ends close on exec. Only the dup2 copy on the child's stdout survives, so once
        // the parent drops its own write end, the read end sees end-of-file when the child exits.
        if (::pipe2(pipeFds, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        const char *argv[] = {reader.c_str(), "--stream-title", request->Device.c_str(),
                              title.c_str(),  chapter.c_str(),  milliseconds.c_str(),
                              nullptr};
        const int spawned =
            posix_spawn(&child, reader.c_str(), &actions, nullptr, const_cast<char *const *>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        // On a failed spawn posix_spawn may have written into `child`, so it is reset so the
        // destructor does not kill an unrelated pid.
        if (spawned != 0) {
            child = -1;
            ::close(pipeFds[0]);
            return false;
        }
        fd = pipeFds[0];
        return true;
    }

    // Loops over short reads and retries on EINTR. End-of-file or an error, including one partway
    // through a record, gives false.
    bool ReadExactly(void *target, std::size_t size)
    {
        auto *p = static_cast<char *>(target);
        while (size > 0) {
            const ssize_t n = ::read(fd, p, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            p += n;
            size -= std::size_t(n);
        }
        return true;
    }

    // The next block into `block`; false at the end of the title, or when
    // the reader stopped before it (then the request learns why).
    bool NextBlock()
    {
        // Failed() tells a read error apart from the normal end of the title. After a cancel, no
        // failure is recorded.
        if (here) {
            TBlockPosition position;
            if (!here->Next(block, position)) {
                if (here->Failed() && !cancelled)
                    request->SetFailed(kUnreadable);
                return false;
            }
            if (!mapped) {
                mapped = true;
                request->SetOpened(here->SubpictureMap());
            }
            request->SetStart({position.Title, position.Chapter, position.Seconds});
            return true;
        }
        // The child writes tagged records: 'E' ends the title; 'M' carries 32 signed bytes of the
        // subpicture map, so -1 stays -1; 'B' carries a 4-byte title, a 4-byte chapter, an 8-byte
        // seconds value and one block. Any other tag or a short read ends the loop.
        while (true) {
            char kind = 0;
            if (!ReadExactly(&kind, 1))
                break;
            if (kind == 'E')
                return false;
            if (kind == 'M') {
                std::int8_t bytes[32];
                if (!ReadExactly(bytes, sizeof bytes))
                    break;
                std::array<int, 32> map;
                for (int k = 0; k < 32; ++k)
                    map[k] = bytes[k];
                request->SetOpened(map);
                continue;
            }
            std::int32_t title = 0, chapter = 0;
            double seconds = -1;
            if (kind != 'B' || !ReadExactly(&title, 4) || !ReadExactly(&chapter, 4) ||
                !ReadExactly(&seconds, 8) || !ReadExactly(block, sizeof block))
                break;
            request->SetStart({title, chapter, seconds});
            return true;
        }
        // The pipe closed early or held an unreadable record. A cancel kills the child and causes
        // exactly this, so it is not reported.
        if (!cancelled)
            request->SetFailed(kUnreadable);
        return false;
    }

    // Returns 0 for end of stream, and keeps doing so once finished is set. If 300 bytes remain
    // and mpv asks for 1000, the call gives 300, and the next call fetches a new block.
    std::int64_t Read(char *buffer, std::uint64_t size)
    {
        if (finished || cancelled)
            return 0;
        if (have == 0) {
            if (!NextBlock()) {
                finished = true;
                request->SetFinished();
                return 0;
            }
            have = TTitleBlockReader::BlockSize;
            offset = 0;
        }
        const int count = size < std::uint64_t(have) ? int(size) : have;
        std::memcpy(buffer, block + offset, std::size_t(count));
        offset += count;
        have -= count;
        return count;
    }
};

std::int64_t StreamRead(void *cookie, char *buffer, std::uint64_t size)
{
    return static_cast<TDiscStream *>(cookie)->Read(buffer, size);
}

// Deleting the stream runs its destructor, which closes the pipe and kills and reaps the child.
void StreamClose(void *cookie)
{
    delete static_cast<TDiscStream *>(cookie);
}

void StreamCancel(void *cookie)
{
    auto *stream = static_cast<TDiscStream *>(cookie);
    stream->cancelled = true;
    if (stream->child > 0)
        ::kill(stream->child, SIGKILL); // a read waiting on the child returns
}

// Accepts only "<Scheme>://<id>" whose id is the one last offered. A non-numeric id parses as 0
// and fails the same way. On success mpv owns the cookie until StreamClose, and with no seek or
// size callback it can only read the stream forward.
int StreamOpen(void *userData, char *uri, mpv_stream_cb_info *info)
{
    auto *protocol = static_cast<TDiscStreamProtocol *>(userData);
    const std::string text(uri);
    const std::string prefix = std::string(TDiscStreamProtocol::Scheme) + "://";
    if (text.compare(0, prefix.size(), prefix) != 0)
        return MPV_ERROR_LOADING_FAILED;
    const unsigned long long id = std::strtoull(text.c_str() + prefix.size(), nullptr, 10);
    std::shared_ptr<TDiscPlayRequest> request = protocol->Take(id);
    if (!request)
        return MPV_ERROR_LOADING_FAILED;

    auto stream = std::make_unique<TDiscStream>();
    stream->request = request;
    if (!stream->Start(request->Reader)) {
        // Marked both failed and finished so the GUI thread sees why nothing plays.
        request->SetFailed(kUnreadable);
        request->SetFinished();
        return MPV_ERROR_LOADING_FAILED;
    }
    info->cookie = stream.release();
    info->read_fn = StreamRead;
    info->seek_fn = nullptr;
    info->size_fn = nullptr;
    info->close_fn = StreamClose;
    info->cancel_fn = StreamCancel;
    return 0;
}

} // namespace

bool TDiscStreamProtocol::Register(mpv_handle *mpv)
{
    return mpv_stream_cb_add_ro(mpv, Scheme, this, StreamOpen) >= 0;
}

std::string TDiscStreamProtocol::Offer(std::shared_ptr<TDiscPlayRequest> request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_offeredId = m_nextId++;
    m_offered = std::move(request);
    return std::string(Scheme) + "://" + std::to_string(m_offeredId);
}

// The offer is not cleared, so opening the same URL again yields the same request.
std::shared_ptr<TDiscPlayRequest> TDiscStreamProtocol::Take(unsigned long long id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (id != m_offeredId)
        return nullptr;
    return m_offered;
}
