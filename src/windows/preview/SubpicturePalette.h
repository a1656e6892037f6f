#pragma once

#include <QList>
#include <QSize>
#include <QString>

// The DVD subpicture palette for the preview's subtitles.
//
// A DVD subtitle carries only indices into the 16 colours of its program
// chain, which the title-set information file holds. mpv demuxes the disc
// stream with libavformat's MPEG-PS demuxer, which knows nothing of that
// palette, and libmpv 0.35 passes no options to its subtitle decoder: left
// alone, ffmpeg's DVD subtitle decoder guesses grey levels. So the palette
// is handed to that decoder where it is opened: this module defines
// avcodec_open2, which the dynamic linker binds ahead of libavcodec's for
// libmpv (the program's own objects come first in its lookup order), adds
// the decoder's "palette" option to DVD subtitle decoders opened without
// one, and calls libavcodec's own function.

// The palette that DVD subtitle decoders opened from now on receive; an
// empty list for none (the decoder's own guess).
void SetDvdSubtitlePalette(const QList<quint32> &yCrCb);

// The canvas a disc's subtitles are drawn on (720x576 or 720x480), which DVD
// subtitle decoders opened from now on are given as their size; an empty
// size for none. Without it mpv takes the video's size for the canvas: on a
// half-D1 disc (352 wide) a subtitle placed on the full 720-wide canvas then
// lies beyond the picture's right edge, and is drawn there, cut.
void SetDvdSubtitleCanvas(const QSize &size);
