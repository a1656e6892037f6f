#pragma once

#include "core/session/ProgramInfo.h"
#include "core/session/Session.h"

#include <deque>

// A session started as the program starts from `programDir`, for a window
// under test. It lives to the end of the test program, so a window may keep
// a reference to it however long it lives.
inline TSession &NewSession(const QString &programDir)
{
    static std::deque<TSession> sessions;
    sessions.push_back(ProgramInfo::StartSession(programDir));
    return sessions.back();
}
