#pragma once

// The files and child processes of one run of the program. Two runs at once
// never share a file: each works in a folder of its own inside the work
// folder, and every hidden file it leaves in a folder for a while carries the
// pid of the process that owns it:
//
//   <work>/.velmora-run-<pid>-XXXXXX/        the run's intermediate files
//   <output>/.velmora-partial-<pid>-<n>.ext  an output before it passes its checks
//   <work>/.velmora-chapters-<pid>.txt       chapter marks for the converter
//   <temp>/velmora-image-<pid>-XXXXXX/       a disc image's information files
//   <temp>/velmora-disc-<pid>-XXXXXX/        a damaged disc's repaired information files
//
// A run that was killed hard cannot remove its own; the next run that meets
// them removes those whose owner no longer exists.

#include <QString>

class QProcess;
class QUrl;

// Makes `<workDir>/.velmora-run-<pid>-XXXXXX` (mode 0700) and returns its
// path without a trailing separator; empty, with `error` set, when it cannot.
QString MakeRunFolder(const QString &workDir, QString *error = nullptr);

// Whether no process with this id exists any more.
bool ProcessIsGone(qint64 pid);

// The owner's pid in a name made as above, or -1 when `name` is not one.
qint64 LeftoverOwner(const QString &name);

// Removes from `folder` the files and folders named as above whose owner is
// gone (never those of this process or of another living one). Returns how
// many it removed.
int RemoveLeftovers(const QString &folder);

enum class TPlaceResult {
    Placed, // `from` now has the name `to`
    Exists, // `to` exists and was not to be replaced; `from` is untouched
    Failed, // it could not be moved (errno in `error`)
};

// Gives the file `from` the name `to` in one step. With `replace` an old file
// at `to` is replaced; without it, a file there is never replaced, even one
// that another process creates at the same moment.
TPlaceResult PlaceFile(const QString &from, const QString &to, bool replace, int *error = nullptr);

// The child of `process` ends when this process ends, however it ends
// (SIGKILL included), and leads a process group of its own so that Stop
// reaches whatever it starts. Set before the process starts, from the thread
// that lives as long as the child (the kernel watches that thread).
void EndWithThisProcess(QProcess &process);

// The same for a child made with fork() directly: called in the child.
void EndWithParent(qint64 parentPid);

// A name the program can carry as text for the file or folder at `raw`, a
// path whose bytes are not UTF-8 (a QString cannot hold them): a symbolic
// link to it with a UTF-8 name in `linkFolder`, the same link for the same
// path every time, so that a job queued with it finds it again. `raw` decoded
// as it is when it is UTF-8, does not exist, or no link can be made.
QString TextPathFor(const QByteArray &raw, const QString &linkFolder);

// The folder of those links: $XDG_STATE_HOME/velmora-ripper/links.
QString TextPathLinkFolder();

// The bytes of the local path a file URL names, as the URL carries them (a
// file manager percent-encodes a name's bytes, whatever they are); empty for
// a URL that names no local file.
QByteArray LocalPathBytes(const QUrl &url);

// The bytes of the one existing path whose name Qt decoded to `decoded`: a
// name that is not UTF-8 is decoded with U+FFFD for each byte it cannot
// read, so each such part of the path is looked up in its folder's listing.
// Empty when no path or more than one decodes so.
QByteArray FindPathBytes(const QString &decoded);

// A path the program can carry as text for what a folder dialog or a drop
// gave: the path itself when it is whole (it exists, or it lost nothing in
// decoding), else the link of TextPathFor to the path it was decoded from.
QString TextPathForChosen(const QString &path);
QString TextPathForChosen(const QUrl &url);

// A path for the user to read: one that goes through a link of TextPathFor
// names the folder or file linked to instead, each byte of its name that is
// not UTF-8 written \xNN; any other path as it is.
QString DisplayPath(const QString &path);

// `text` with every path through one of those links written as DisplayPath writes it.
QString DisplayPathsIn(QString text);
