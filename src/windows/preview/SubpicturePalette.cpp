/*
 * Interposes avcodec_open2 so that a DVD subtitle decoder opened without extradata receives a
 * stored palette and canvas size before libavcodec's own function runs. The two setters store
 * their values under one mutex. The interposed function copies both values under that mutex and
 * fills the context's size when it is unset. It then adds a "palette" option unless the caller
 * already passed one, and forwards to the next avcodec_open2 that dlsym(RTLD_NEXT) finds.
 */
#include "windows/preview/SubpicturePalette.h"

#include "base/Helpers.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/dict.h>
}

#include <dlfcn.h>

#include <algorithm>
#include <mutex>
#include <string>

namespace {

std::mutex &PaletteMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string &CurrentPalette()
{
    static std::string text;
    return text;
}

QSize &CurrentCanvas()
{
    static QSize size;
    return size;
}

using OpenFunction = int (*)(AVCodecContext *, const AVCodec *, AVDictionary **);

OpenFunction LibraryOpen()
{
    static const OpenFunction open = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "avcodec_open2"));
    return open;
}

} // namespace

void SetDvdSubtitleCanvas(const QSize &size)
{
    std::lock_guard<std::mutex> lock(PaletteMutex());
    CurrentCanvas() = size;
}

void SetDvdSubtitlePalette(const QList<quint32> &yCrCb)
{
    // The list is converted to text before the lock is taken, so the critical section is only the
    // assignment.
    const std::string text = DvdPaletteText(yCrCb).toStdString();
    std::lock_guard<std::mutex> lock(PaletteMutex());
    CurrentPalette() = text;
}

// Called by libmpv (on its decoder threads) for every decoder it opens.
extern "C" int avcodec_open2(AVCodecContext *context, const AVCodec *codec, AVDictionary **options)
{
    const OpenFunction open = LibraryOpen();
    if (!open)
        return AVERROR(ENOSYS);
    // avcodec_open2 accepts a null codec when the context already names one, so the decoder id is
    // read from whichever is set.
    const AVCodec *decoder = codec ? codec : (context ? context->codec : nullptr);
    // A stream that brings its own palette (a VobSub's index, a Matroska
    // track) keeps it: it arrives as extradata.
    if (!context || !decoder || decoder->id != AV_CODEC_ID_DVD_SUBTITLE || context->extradata_size > 0)
        return open(context, codec, options);
    // Both values are copied under the lock. The real open then runs unlocked, so a setter called
    // from the interface thread never waits on a decoder being opened.
    std::string palette;
    QSize canvas;
    {
        std::lock_guard<std::mutex> lock(PaletteMutex());
        palette = CurrentPalette();
        canvas = CurrentCanvas();
    }
    // The size is set only when the context has none. For example, a context of 0x0 with a canvas
    // of 720x576 becomes 720x576, while a context already sized 352x576 keeps its size.
    if (!canvas.isEmpty() && (context->width <= 0 || context->height <= 0)) {
        context->width = canvas.width();
        context->height = canvas.height();
    }
    if (palette.empty())
        return open(context, codec, options);
    AVDictionary *own = nullptr;
    AVDictionary **used = options ? options : &own;
    if (!av_dict_get(*used, "palette", nullptr, 0))
        av_dict_set(used, "palette", palette.c_str(), 0);
    const int result = open(context, codec, used);
    // own stays null when the caller's dictionary was used, so only a dictionary created here is
    // freed.
    av_dict_free(&own);
    return result;
}
