/*
 * Implements TSession's profile lookups on top of the ProfileFormat functions. It also copies the
 * session's shared values into a fresh batch request.
 */
#include "core/session/Session.h"

#include "core/profiles/ProfileFormat.h"

#include <QDate>

namespace {

// An empty path, as in a session not made by StartSession, falls back to the bare tool name.
QString ToolOrDefault(const QString &path, const QString &name)
{
    return path.isEmpty() ? name : path;
}

} // namespace

QStringList TSession::ProfileFiles() const
{
    // The user's folder comes first in ProfileFolders, so a saved profile hides the shipped one of
    // the same name.
    return ListProfileFiles(ProfileFolders());
}

QString TSession::ProfilePath(const QString &displayName) const
{
    return FindProfilePath(ProfileFolders(), displayName);
}

QString TSession::ProfileSavePath(const QString &displayName) const
{
    // Never searches the folders: edits always go to SavedProfilesDir, even when the profile was
    // read from the shipped folder.
    return ProfileFileIn(SavedProfilesDir(), displayName);
}

TBatchRequest DefaultBatchRequest(const TSession &session)
{
    TBatchRequest r;
    r.OutputExtension = session.OutputExtension;
    r.VolumeName = session.DVDInfo.VolumeName;
    r.NameTemplate = session.NameTemplate;
    r.FirstEpisode = session.FirstEpisode;
    // Taken when the request is built. A batch that runs past midnight keeps this day for {date}.
    r.NameDate = QDate::currentDate();
    r.VideoTsPath = session.DVDInfo.VideoTsPath;
    r.FrameRate = session.DVDInfo.FrameRate;
    r.WorkDir = session.WorkDir;
    r.ProgramDir = session.ProgramDir;
    r.ReaderProgram = session.DiscReaderProgram;
    r.FirstStageTool = ToolOrDefault(session.FirstStageToolPath, QStringLiteral("mencoder"));
    r.SecondStageTool = ToolOrDefault(session.SecondStageToolPath, QStringLiteral("ffmpeg"));
    r.ProbeTool = ToolOrDefault(session.ProbeToolPath, QStringLiteral("ffprobe"));
    r.ProductName = session.ProductName;
    r.LogFolder = DefaultLogFolder();
    return r;
}
