#pragma once

// DVD-Video disc images (.iso files) opened in place of a disc or folder.
// libdvdread and libdvdnav read an image as they read a drive, so the image
// path itself is the device everywhere a folder would be. Only the program's
// own IFO parser and checks need the information files as files: they are
// copied out of the image into a temporary folder, by a child process
//   velmora-ripper --copy-info-files IMAGE FOLDER
// so that a damaged image can only take that child down.

#include <QString>

#include <memory>

class QTemporaryDir;
class QTextStream;

// True when `path` (with or without a trailing separator) names an existing
// file with the extension ".iso", in any letter case.
bool IsDiscImage(const QString &path);

// What is wrong with the file at `path` as a disc image, read from its own
// bytes without any library: too small, no ISO 9660 or UDF file system, or
// shorter than its file system says. Empty when nothing is wrong.
QString CheckDiscImage(const QString &path);

// Why `path` cannot be opened as a disc, in a user's words: it does not
// exist, or it is neither a folder nor a disc image (a FIFO, a device, some
// other file). Empty when it is a folder or a disc image. Never opens it.
QString DiscPathProblem(const QString &path);

// For a path naming one of a disc's own files (VIDEO_TS.IFO, a .BUP or a
// .VOB, as a user may pick the file rather than its folder), the folder that
// holds it; any other path as it is.
QString DiscFolderOf(const QString &path);

// The image's volume label (the ISO 9660 volume identifier), trailing blanks
// removed; empty when it has none.
QString DiscImageLabel(const QString &path);

// Copies VIDEO_TS.IFO, every VTS_nn_0.IFO and their .BUP copies out of the
// image into `folder` (upper-case names) with libdvdread. Returns the number
// of files copied, or -1 when the library cannot open the image.
int CopyImageInfoFiles(const QString &image, const QString &folder);

// The child's side of --copy-info-files: prints "velmora-info-files N" and
// returns 0, or returns 1 when the image cannot be opened.
int RunInfoFileCopier(const QString &image, const QString &folder, QTextStream &out);

// The information files of an image in a temporary folder of their own,
// removed with this object. Copied by the child at `readerProgram`, or in
// this process when it is empty (what the child itself and the tests do).
class TImageInfoFiles
{
public:
    TImageInfoFiles(const QString &image, const QString &readerProgram, int timeLimitMs = 20000);
    ~TImageInfoFiles();
    TImageInfoFiles(const TImageInfoFiles &) = delete;
    TImageInfoFiles &operator=(const TImageInfoFiles &) = delete;

    // The folder holding the copies; valid only when Error() is empty.
    QString Folder() const;
    // Why the files could not be had, in a user's words; empty when they could.
    QString Error() const { return m_error; }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_error;
};
