#pragma once

// The profiles that ship with the program, for tests that run each of them.

#include "base/Helpers.h"
#include "core/profiles/ProfileFormat.h"

#include <QString>

#include <string>
#include <vector>

// Their names, as the program lists them (it uses its copies beside the executable).
inline std::vector<QString> ShippedProfiles()
{
    std::vector<QString> names;
    for (const QString &file :
         ListFilesByExtension(QStringLiteral(VELMORA_SOURCE_DIR "/Profiles/"), QStringLiteral(".apf")))
        names.push_back(StripExtension(file));
    return names;
}

// A profile's name as a test name: letters and digits, the rest "_".
inline std::string ProfileTestName(const QString &profile)
{
    std::string name;
    for (const QChar c : profile)
        name += c.isLetterOrNumber() ? static_cast<char>(c.toLatin1()) : '_';
    return name;
}
