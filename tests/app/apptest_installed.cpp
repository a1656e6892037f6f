// The main window of an installed copy of the program: its profiles come from
// the user's folder and the shipped one, the user's winning; its preferences go
// into the user's configuration folder; nothing is written beside the program.
#include "base/Helpers.h"
#include "support/Sessions.h"
#include "windows/common/Dialogs.h"
#include "windows/main/MainForm.h"
#include "support/ScopedEnv.h"
#include "core/tasks/TaskModel.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray OneRowProfile(const char *type, const char *bitRate)
{
    return QByteArray("[Main]\r\nType=") + type +
           "\r\nPara=1\r\n0=Bit Rate\r\n[Bit Rate]\r\nSort=1\r\nList=0\r\ncmd=-b\r\nCaption=" + bitRate +
           "\r\nValue=" + bitRate + "\r\n";
}

QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}
} // namespace

class InstalledTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void profilesAndPreferencesAreTheUsers()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The path ends in a slash, so file names below are appended to it directly.
        const QString program = dir.filePath(QStringLiteral("lib/velmora-ripper/"));
        const QString home = dir.filePath(QStringLiteral("home"));
        // An empty file named by InstalledMarkerName is placed in the program folder before the
        // session is created on it.
        WriteFile(program + QLatin1String(InstalledMarkerName), QByteArray());
        WriteFile(program + QStringLiteral("Profiles/Clip.apf"), OneRowProfile("avi", "800000"));
        WriteFile(program + QStringLiteral("Profiles/Other.apf"), OneRowProfile("mp4", "900000"));
        const QString userProfiles = home + QStringLiteral("/.local/share/velmora-ripper/Profiles/");
        // The user's "clip.apf" differs from the shipped "Clip.apf" only in case. The list checked
        // below shows one "clip" with the user's bit rate of 1500000, so the user's copy replaces
        // the shipped one whatever the case.
        WriteFile(userProfiles + QStringLiteral("clip.apf"), OneRowProfile("mkv", "1500000"));
        WriteFile(userProfiles + QStringLiteral("Mine.apf"), OneRowProfile("webm", "700000"));
        // Snapshot of the program folder taken before any window runs; at the end it must be
        // unchanged, proving nothing was written beside the program.
        const QStringList shipped = Entries(program);
        // Kept so HOME can be put back explicitly once the scoped environment block ends.
        const QByteArray realHome = qgetenv("HOME");
        {
            // HOME points into the temporary folder, and the XDG variables are set empty. Under
            // the XDG rules an empty value falls back to the defaults under HOME, such as
            // ~/.local/share and ~/.config, which the paths in this test rely on.
            TScopedEnv env({{"HOME", home.toLocal8Bit()},
                            {"XDG_CONFIG_HOME", QByteArray()},
                            {"XDG_DATA_HOME", QByteArray()},
                            {"XDG_CACHE_HOME", QByteArray()}});
            QStringList messages;
            // Every message text is collected and answered with Ok, so no box blocks the test. The
            // list must still be empty at the end.
            SetMessageHandler([&](const TMessageRequest &request) {
                messages << request.text;
                return QMessageBox::Ok;
            });
            {
                // The form lives only in this block, so it is closed and destroyed before its
                // preferences file is read below.
                TMainForm form(NewSession(program));
                form.show();
                QVERIFY(QTest::qWaitForWindowExposed(&form));
                QStringList names;
                for (int i = 0; i < form.Profiles()->cmbProfile->count(); ++i)
                    names << form.Profiles()->cmbProfile->itemText(i);
                // The user's two profiles and the shipped "Other" remain. The shipped "Clip" is
                // hidden by the user's "clip".
                QCOMPARE(names, (QStringList{QStringLiteral("clip"), QStringLiteral("Mine"),
                                             QStringLiteral("Other")}));
                // No preferences yet: the first profile, and the outputs go to the user's home.
                QCOMPARE(form.Profiles()->cmbProfile->currentIndex(), 0);
                QCOMPARE(form.Profiles()->Grids->vleVideo->Values(QStringLiteral("Bit Rate")),
                         QStringLiteral("1500000"));
                QCOMPARE(form.Session().OutputExtension, QStringLiteral(".mkv"));
                QCOMPARE(form.Profiles()->edtOutputDir->text(), home + QLatin1Char('/'));
                // Index 2 is the shipped "Other", with bit rate 900000. It is saved below as
                // Profile=2.
                form.Profiles()->cmbProfile->setCurrentIndex(2);
                form.Profiles()->LoadChosenProfile();
                QCOMPARE(form.Profiles()->Grids->vleVideo->Values(QStringLiteral("Bit Rate")),
                         QStringLiteral("900000"));
                // The opened disc folder's name must appear in the saved preferences.
                form.OpenDvdFolder(QStringLiteral(VELMORA_FIXTURE_DIR "/pal_two_sets"));
                QVERIFY(form.Tasks()->Model()->TitleCount() > 0);
                form.close();
            }
            SetMessageHandler({});
            QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
        }
        qputenv("HOME", realHome);

        QFile preferences(home + QStringLiteral("/.config/velmora-ripper/Preferences.ini"));
        QVERIFY(preferences.open(QIODevice::ReadOnly));
        const QByteArray saved = preferences.readAll();
        // The profile index is stored with a CRLF line end, as the preferences file is written.
        QVERIFY2(saved.contains("Profile=2\r\n"), saved.constData());
        QVERIFY2(saved.contains("pal_two_sets"), saved.constData());
        // The program folder still holds only what it shipped with, and its Profiles folder only
        // the two shipped files.
        QCOMPARE(Entries(program), shipped);
        QCOMPARE(Entries(program + QStringLiteral("Profiles")),
                 (QStringList{QStringLiteral("Clip.apf"), QStringLiteral("Other.apf")}));
    }
};

QTEST_MAIN(InstalledTest)
#include "apptest_installed.moc"
