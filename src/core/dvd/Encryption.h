#pragma once

#include <QString>

// Most discs sold are CSS-encrypted: their VOB sectors are scrambled, and
// libdvdread, libdvdnav and mencoder read them only with libdvdcss, which
// Debian ships in its contrib section (the libdvd-pkg package builds it on
// the user's machine). Without it every reading tool fails with a bare exit
// code, so the program looks at the disc itself to say why.

// Whether the disc folder's (or VIDEO_TS folder's) title VOBs hold scrambled
// sectors: a scrambled pack's PES header says so in its scrambling-control
// bits. Reads a few hundred kilobytes at most.
bool VobsAreEncrypted(const QString &folder);

// What a user is told when a disc cannot be read because it is encrypted.
QString EncryptedDiscMessage();
