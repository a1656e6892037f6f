// The whole main window on a program folder of its own: the profile list at
// start-up, the remembered profile and output folder, the command line, drops,
// the output-folder button and the two ways into the Settings dialog.
#include "core/session/ProgramInfo.h"
#include "core/tasks/TaskModel.h"
#include "support/Controls.h"
#include "support/Sessions.h"
#include "windows/common/Dialogs.h"
#include "windows/main/MainForm.h"
#include "windows/profiles/SettingForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include <memory>

namespace {
// Returns the whole file, or the marker "<missing>" when it cannot be opened, so a comparison with
// expected bytes fails visibly instead of matching an empty file.
QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// True only when the file opened and every byte went out; init ignores the result, while
// commandLineInputs checks it for the list file.
bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A profile of one editable video row and one audio pick list.
QByteArray ProfileText(const char *type, const char *bitRate)
{
    // [Main] names the two parameters by index (Para=2), "Bit Rate" is an editable row (List=0)
    // whose caption and value are both the given rate, and "Audio Codec" is a pick list of
    // comma-separated captions and values with Index=0 choosing the first; the tests expect Type
    // "mkv" to show as the extension ".mkv".
    QByteArray text =
        "[Main]\nType=" + QByteArray(type) +
        "\nPara=2\n0=Bit Rate\n1=Audio Codec\n"
        "[Bit Rate]\nSort=1\nList=0\ncmd=-b\nCaption=" +
        QByteArray(bitRate) + "\nValue=" + QByteArray(bitRate) +
        "\n"
        "[Audio Codec]\nSort=2\ncmd=-acodec\nCaption=MP3,AAC,\nValue=libmp3lame,aac,\nIndex=0\n";
    // CR LF line ends match the form the program writes back, which the Settings test checks byte
    // for byte as "Caption=640000\r\nValue=640000\r\n".
    return text.replace("\n", "\r\n");
}

QString Disc(const char *name)
{
    // initTestCase stops the whole run early with a build hint when the disc fixtures under this
    // folder are absent.
    return QStringLiteral(VELMORA_FIXTURE_DIR "/") + QLatin1String(name);
}

QString Shown(const TSession &session)
{
    // Cleaned so a trailing slash or "." segment in the session's path still compares equal to
    // VideoTs(), which is cleaned the same way; for a disc image the path is the image file
    // itself.
    return QDir::cleanPath(session.DVDInfo.VideoTsPath);
}

QString VideoTs(const char *name)
{
    return QDir::cleanPath(Disc(name) + QStringLiteral("/VIDEO_TS"));
}

// One mime object carries a URL per path, and both events point at it, so it is deleted only after
// the drop has been handled.
void Drop(QWidget *window, const QStringList &paths)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    // As the window system delivers a drop: the window accepts the drag on
    // entering, then receives the drop.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    delete data;
}
} // namespace

// The init slot gives every test four profile files, of which three count as profiles because the
// ".apf" ending is matched without case and "d.apf.bak" is left out, plus a message handler that
// records each message and answers Yes.
class InputsAndChoicesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Ends with a slash, so file names are appended directly.
    QString m_programDir;
    // Filled by the message handler set in init; tests count entries and check the last one's
    // text, icon and owner.
    QList<TMessageRequest> m_messages;

    // Written before TApp is built; the stored profile choice only takes effect when the form is
    // shown.
    QString Prefs() const { return m_programDir + QStringLiteral("Preferences.ini"); }

    // The main window with its Settings dialog, as the program entry makes them.
    struct TApp
    {
        // The form is built on a new session for the folder and the arguments, then the Settings
        // dialog on that same session with the form as parent; AttachDialogs wires in only the
        // Settings slot and leaves the others null.
        TApp(const QString &programDir, const QStringList &arguments)
            : form(NewSession(programDir), arguments),
              settings(form.Session(), &form)
        {
            form.AttachDialogs(nullptr, &settings, nullptr, nullptr, nullptr);
        }
        // Declared before settings so it is constructed first, which the initializer needs because
        // settings takes form.Session().
        TMainForm form;
        TSettingForm settings; // a child of the form: destroyed first
    };

    // Each row becomes "Key=Value", joined with '|', e.g. "Bit Rate=2000000"; an empty grid gives
    // an empty string.
    static QString Rows(const TValueListEditor *grid)
    {
        QStringList rows;
        for (int i = 0; i < grid->ItemCount(); ++i)
            rows << grid->Key(i) + QLatin1Char('=') + grid->Value(i);
        return rows.join(QLatin1Char('|'));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(Disc("pal_two_sets") + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO")),
                 "the test discs are missing: build the velmora_fixture_discs target");
    }

    void init()
    {
        // Each test gets a fresh program folder, so preferences and profile edits never carry over
        // between tests; the folder and everything written into it go when cleanup resets the
        // pointer.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_programDir = m_dir->path() + QStringLiteral("/");
        QDir(m_programDir).mkdir(QStringLiteral("Profiles"));
        const QString profiles = m_programDir + QStringLiteral("Profiles/");
        WriteBytes(profiles + "b.apf", ProfileText("mkv", "2000000"));
        WriteBytes(profiles + "A.apf", ProfileText("avi", "800000"));
        WriteBytes(profiles + "c.APF", ProfileText("webm", "1000000"));
        WriteBytes(profiles + "d.apf.bak", ProfileText("mov", "1"));
        m_messages.clear();
        SetMessageHandler([this](const TMessageRequest &request) {
            m_messages << request;
            return QMessageBox::Yes;
        });
        // Clears any folder handler a previous test left behind.
        SetFolderHandler({});
    }

    // Handlers are cleared before the folder goes, because browseForTheOutputFolder installs a
    // lambda that captures that test's locals by reference.
    void cleanup()
    {
        SetMessageHandler({});
        SetFolderHandler({});
        m_dir.reset();
    }

    // The list is sorted without case (A, b, c), so Profile=1 picks "b": mkv at 2000000; before
    // show nothing is selected.
    void profileListAndTheRememberedChoice()
    {
        WriteBytes(Prefs(), "[Main]\r\nProfile=1\r\nOutput Path=/films/\r\n");
        TApp app(m_programDir, {});
        QCOMPARE(app.form.Profiles()->cmbProfile->count(), 3);
        QCOMPARE(app.form.Profiles()->cmbProfile->itemText(0), QStringLiteral("A"));
        QCOMPARE(app.form.Profiles()->cmbProfile->itemText(1), QStringLiteral("b"));
        QCOMPARE(app.form.Profiles()->cmbProfile->itemText(2), QStringLiteral("c"));
        QCOMPARE(app.form.Profiles()->cmbProfile->currentIndex(), -1);
        QCOMPARE(app.settings.cmbProfile->count(), 3);

        app.form.show();
        QCOMPARE(app.form.Profiles()->cmbProfile->currentIndex(), 1);
        QCOMPARE(app.form.Session().OutputExtension, QStringLiteral(".mkv"));
        QCOMPARE(Rows(app.form.Profiles()->Grids->vleVideo), QStringLiteral("Bit Rate=2000000"));
        QCOMPARE(Rows(app.form.Profiles()->Grids->vleAudio), QStringLiteral("Audio Codec=MP3"));
        // A row is looked up here by a name spelled in another case than its key.
        QCOMPARE(app.form.Profiles()->Grids->RowText(1, QStringLiteral("bit rate")),
                 QStringLiteral("2000000"));
        QCOMPARE(app.form.Profiles()->edtOutputDir->text(), QStringLiteral("/films/"));
        QVERIFY(m_messages.isEmpty());

        // A choice made by the user loads that profile.
        app.form.Profiles()->cmbProfile->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, so the signal is sent by hand as a user's pick
        // would send it.
        Q_EMIT app.form.Profiles()->cmbProfile->activated(0);
        QCOMPARE(app.form.Session().OutputExtension, QStringLiteral(".avi"));
        QCOMPARE(Rows(app.form.Profiles()->Grids->vleVideo), QStringLiteral("Bit Rate=800000"));
    }

    // An index past the three profiles, or a negative one, selects nothing; with no preferences
    // file at all the first profile, A (.avi), is chosen.
    void storedProfileIndexBeyondTheListSelectsNone_data()
    {
        QTest::addColumn<QByteArray>("preferences");
        QTest::addColumn<int>("index");
        QTest::newRow("5 of 3") << QByteArray("[Main]\r\nProfile=5\r\n") << -1;
        QTest::newRow("-1") << QByteArray("[Main]\r\nProfile=-1\r\n") << -1;
        QTest::newRow("no file") << QByteArray() << 0;
    }
    void storedProfileIndexBeyondTheListSelectsNone()
    {
        QFETCH(QByteArray, preferences);
        QFETCH(int, index);
        // An empty row means no preferences file is written.
        if (!preferences.isEmpty())
            WriteBytes(Prefs(), preferences);
        TApp app(m_programDir, {});
        app.form.show();
        QCOMPARE(app.form.Profiles()->cmbProfile->currentIndex(), index);
        // With no profile the video grid falls back to its built-in rows, all empty, and no
        // extension is set.
        if (index < 0) {
            QCOMPARE(Rows(app.form.Profiles()->Grids->vleVideo),
                     QStringLiteral("Video Codec=|Video Size=|Bit Rate=|Frame Rate=|Aspect=|"
                                    "Disable Video="));
            QVERIFY(app.form.Session().OutputExtension.isEmpty());
        } else {
            QCOMPARE(app.form.Session().OutputExtension, QStringLiteral(".avi"));
        }
        // No Output Path is stored in any row, so the output box shows the program folder.
        QCOMPARE(app.form.Profiles()->edtOutputDir->text(), m_programDir);
    }

    // "e" sorts fourth, so Profile=3 picks it; Index=5 points past its audio captions and loading
    // reports "List index out of bounds (5)" once, as a critical message.
    void brokenProfileIsReportedByBothWindows()
    {
        QByteArray broken = ProfileText("avi", "64000");
        broken.replace("Index=0", "Index=5");
        WriteBytes(m_programDir + "Profiles/e.apf", broken);
        WriteBytes(Prefs(), "[Main]\r\nProfile=3\r\n");
        TApp app(m_programDir, {});
        app.form.show();
        QCOMPARE(app.form.Profiles()->cmbProfile->currentText(), QStringLiteral("e"));
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages.last().text, QStringLiteral("List index out of bounds (5)"));
        QCOMPARE(m_messages.last().icon, QMessageBox::Critical);
        // The rows before the broken one stay.
        QCOMPARE(Rows(app.form.Profiles()->Grids->vleVideo), QStringLiteral("Bit Rate=64000"));

        // Opening Settings loads the same profile into the dialog and reports the error again,
        // this time owned by the dialog.
        app.form.Profiles()->bbtnSetting->click();
        QCOMPARE(m_messages.size(), 2);
        QCOMPARE(m_messages.last().text, QStringLiteral("List index out of bounds (5)"));
        QCOMPARE(m_messages.last().owner, static_cast<QWidget *>(&app.settings));
        app.settings.btnCancel->click();
        // Cancel gives control back to the form, which Settings disables while it is open.
        QVERIFY(app.form.isEnabled());
    }

    void choicesSavedOnCloseAndRestoredOnShow()
    {
        // The file starts with a Version key and a [Default] section, so the test can see where
        // saved keys land.
        WriteBytes(Prefs(), "[Main]\r\nVersion=2.0\r\n[Default]\r\nAsk=1\r\n");
        {
            TApp app(m_programDir, {});
            app.form.show();
            app.form.Profiles()->cmbProfile->setCurrentIndex(1);
            app.form.Profiles()->edtOutputDir->setText(QStringLiteral("/saved/here/"));
            // The block ends the app before the file is read back.
            app.form.close();
        }
        // The window's place and size follow the choices.
        const QByteArray saved = ReadBytes(Prefs());
        // The four saved keys follow Version inside [Main] and [Default] stays unchanged; the
        // position may be any number, but the size must be 868 by 554.
        QVERIFY2(
            QRegularExpression(QStringLiteral("^\\[Main\\]\r\nVersion=2.0\r\nProfile=1\r\nOutput "
                                              "Path=/saved/here/\r\nWindow Geometry=-?\\d+ -?\\d+ 868 "
                                              "554\r\nWindow Maximized=0\r\n\\[Default\\]\r\nAsk=1\r\n$"))
                .match(QString::fromUtf8(saved))
                .hasMatch(),
            saved.constData());
        {
            TApp app(m_programDir, {});
            app.form.show();
            QCOMPARE(app.form.Profiles()->cmbProfile->currentIndex(), 1);
            QCOMPARE(app.form.Session().OutputExtension, QStringLiteral(".mkv"));
            QCOMPARE(app.form.Profiles()->edtOutputDir->text(), QStringLiteral("/saved/here/"));
            // No profile selected is itself a choice and is saved as -1.
            app.form.Profiles()->cmbProfile->setCurrentIndex(-1);
            app.form.close();
        }
        QVERIFY(ReadBytes(Prefs()).contains("Profile=-1\r\n"));
    }

    void commandLineInputs_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("listFile"); // written to LIST.TMP when given
        QTest::addColumn<QString>("shown");       // the VIDEO_TS folder shown, empty for none
        QTest::addColumn<int>("titles");

        // Rows show that the last argument naming an existing disc wins, that arguments naming
        // nothing are skipped without a message, and that a file inside VIDEO_TS opens its folder;
        // many_titles has 12 titles and the other discs 2.
        QTest::newRow("none") << QStringList() << QByteArray() << QString() << 0;
        QTest::newRow("a disc folder")
            << QStringList{Disc("ntsc_4x3")} << QByteArray() << VideoTs("ntsc_4x3") << 2;
        QTest::newRow("two folders: the second")
            << QStringList{Disc("pal_two_sets"), Disc("many_titles") + "/VIDEO_TS"} << QByteArray()
            << VideoTs("many_titles") << 12;
        QTest::newRow("a file inside VIDEO_TS")
            << QStringList{Disc("pal_two_sets") + "/VIDEO_TS/VTS_01_1.VOB"} << QByteArray()
            << VideoTs("pal_two_sets") << 2;
        QTest::newRow("nothing there, then a disc, then nothing")
            << QStringList{QStringLiteral("/no/such/disc"), Disc("two_pgcs"),
                           QStringLiteral("/no/such/file.vob")}
            << QByteArray() << VideoTs("two_pgcs") << 2;
        // From a list file, empty and missing lines are skipped and the last usable line wins; a
        // line naming VIDEO_TS.IFO opens its folder, and the argument after the list file is not
        // used.
        QTest::newRow("a list file: its lines, other arguments ignored")
            << QStringList{QStringLiteral("LIST.TMP"), Disc("ntsc_4x3")}
            << ("/no/such/line\r\n\r\n" + Disc("many_titles").toLocal8Bit() + "\n" +
                Disc("pal_two_sets").toLocal8Bit() + "/VIDEO_TS/VIDEO_TS.IFO\r\n\r\n")
            << VideoTs("pal_two_sets") << 2;
        // A disc image is shown by its own path, not by a VIDEO_TS folder.
        QTest::newRow("a disc image") << QStringList{Disc("images/many_titles.iso")} << QByteArray()
                                      << Disc("images/many_titles.iso") << 12;
        QTest::newRow("a list file naming a folder and an image")
            << QStringList{QStringLiteral("LIST.TMP")}
            << (Disc("ntsc_4x3").toLocal8Bit() + "\r\n" + Disc("images/two_pgcs.iso").toLocal8Bit() + "\r\n")
            << Disc("images/two_pgcs.iso") << 2;
        QTest::newRow("a list file naming nothing")
            << QStringList{QStringLiteral("LIST.TMP"), Disc("ntsc_4x3")} << QByteArray("/no/such/line")
            << QString() << 0;
    }
    void commandLineInputs()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, listFile);
        QFETCH(QString, shown);
        QFETCH(int, titles);
        // The placeholder "LIST.TMP" becomes a full path in the program folder, and the row's
        // bytes are written there before start-up.
        for (QString &argument : arguments) {
            if (argument == QLatin1String("LIST.TMP")) {
                argument = m_programDir + argument;
                QVERIFY(WriteBytes(argument, listFile));
            }
        }
        TApp app(m_programDir, arguments);
        // No row produces a message, even where arguments name nothing that exists.
        QCOMPARE(m_messages.size(), 0);
        QCOMPARE(app.form.Tasks()->Model()->TitleCount(), titles);
        if (!shown.isEmpty())
            QCOMPARE(Shown(app.form.Session()), shown);
        else
            QVERIFY(app.form.Session().DVDInfo.VideoTsPath.isEmpty());
    }

    // A list file that cannot be opened is reported once with its full path, no disc is opened
    // from the later argument, and the window still accepts drops.
    void unreadableListFileIsReportedAndStartUpGoesOn()
    {
        TApp app(m_programDir, {m_programDir + QStringLiteral("missing.tmp"), Disc("ntsc_4x3")});
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().text.startsWith(
                     QStringLiteral("Cannot open file \"%1missing.tmp\".").arg(m_programDir)),
                 qPrintable(m_messages.first().text));
        QCOMPARE(app.form.Tasks()->Model()->TitleCount(), 0);
        QVERIFY(app.form.acceptDrops());
    }

    void dropsOpenTheFirstItemOnlyAndNothingWhileTheTreeIsDisabled()
    {
        TApp app(m_programDir, {});
        app.form.show();
        // Only the first dropped item opens: many_titles, 12 titles.
        Drop(&app.form, {Disc("many_titles"), Disc("pal_two_sets"), Disc("ntsc_4x3")});
        QCOMPARE(Shown(app.form.Session()), VideoTs("many_titles"));
        QCOMPARE(app.form.Tasks()->Model()->TitleCount(), 12);

        // During a conversion the tree is disabled: drops do nothing.
        app.form.Tasks()->ltvTask->setEnabled(false);
        Drop(&app.form, {Disc("ntsc_4x3")});
        QCOMPARE(Shown(app.form.Session()), VideoTs("many_titles"));
        app.form.Tasks()->ltvTask->setEnabled(true);

        // Something that is neither file nor folder: nothing, silently.
        Drop(&app.form, {QStringLiteral("/no/such/folder")});
        QCOMPARE(Shown(app.form.Session()), VideoTs("many_titles"));
        QVERIFY(m_messages.isEmpty());

        // Later drops still work, a file opening its folder.
        Drop(&app.form, {Disc("ntsc_4x3") + "/VIDEO_TS/VIDEO_TS.IFO", Disc("pal_two_sets")});
        QCOMPARE(Shown(app.form.Session()), VideoTs("ntsc_4x3"));
        QCOMPARE(app.form.Tasks()->Model()->TitleCount(), 2);

        // A dropped disc image opens itself, not the folder it lies in.
        Drop(&app.form, {Disc("images/pal_two_sets.iso")});
        QCOMPARE(Shown(app.form.Session()), Disc("images/pal_two_sets.iso"));
        QCOMPARE(app.form.Tasks()->Model()->TitleCount(), 2);
        // The volume name is read from the image.
        QCOMPARE(app.form.Session().DVDInfo.VolumeName, QStringLiteral("PAL_TWO_SETS"));
        QVERIFY(m_messages.isEmpty());
    }

    void browseForTheOutputFolder()
    {
        TApp app(m_programDir, {});
        QString picked = m_dir->path();
        QStringList asked;
        // Each call records its caption, tagged when the owner is not the form or a folder arrives
        // preset, then answers with the current value of picked.
        SetFolderHandler([&](QWidget *owner, const QString &caption, QString &folder) {
            asked << caption + (owner == &app.form ? "" : " (not owned)") +
                         (folder.isEmpty() ? "" : " preset");
            folder = picked;
            return true;
        });
        app.form.Profiles()->bbtnBrowser->click();
        // The picked folder lacks a trailing slash; the box shows it with one, equal to
        // m_programDir.
        QCOMPARE(app.form.Profiles()->edtOutputDir->text(), m_programDir);
        // Exactly one question, owned by the form and with no preset folder.
        QCOMPARE(asked, QStringList{QStringLiteral("Select the output directory.")});
        // A folder that does not exist leaves the box as it was.
        picked = QStringLiteral("/no/such/folder");
        app.form.Profiles()->bbtnBrowser->click();
        QCOMPARE(app.form.Profiles()->edtOutputDir->text(), m_programDir);
    }

    // The toolbar's "Settings" first: its Profiles page shows the main
    // window's profile, not an empty choice.
    void settingsProfilesPageStartsOnTheMainProfile()
    {
        WriteBytes(Prefs(), "[Main]\r\nProfile=1\r\n");
        TApp app(m_programDir, {});
        app.form.show();
        Control<QToolButton>(app.form, "sbtnOptions")->click();
        QCOMPARE(app.settings.pgcSetting->currentIndex(), 0);
        app.settings.pgcSetting->setCurrentIndex(1);
        QCOMPARE(app.settings.cmbProfile->currentText(), QStringLiteral("b"));
        QCOMPARE(Rows(app.settings.ProfileGrids->vleVideo), QStringLiteral("Bit Rate=2000000"));
        app.settings.btnCancel->click();
        QVERIFY(m_messages.isEmpty());
    }

    void settingsOpenOnTheirPagesAndOkReloadsTheMainGrids()
    {
        // Profile=0 is "A", stored at 800000.
        WriteBytes(Prefs(), "[Main]\r\nProfile=0\r\n");
        TApp app(m_programDir, {});
        app.form.show();
        TValueListEditor *video = app.form.Profiles()->Grids->vleVideo;
        // The main grid edit is not saved to the profile file, so the dialog must not show it.
        video->SetValue(video->FindRow(QStringLiteral("Bit Rate")), QStringLiteral("999"));

        // "Settings" beside the profile box: the Profiles page on the main
        // window's profile as its file has it, not as edited in the window.
        app.form.Profiles()->bbtnSetting->click();
        QVERIFY(app.settings.isVisible());
        // Settings is modal to the form in effect: the form stays disabled until the dialog
        // closes.
        QVERIFY(!app.form.isEnabled());
        QCOMPARE(app.settings.pgcSetting->currentIndex(), 1);
        QCOMPARE(app.settings.cmbProfile->currentIndex(), 0);
        TValueListEditor *dialogVideo = app.settings.ProfileGrids->vleVideo;
        QCOMPARE(Rows(dialogVideo), QStringLiteral("Bit Rate=800000"));

        // OK writes the dialog's edit and the main window reloads the profile.
        dialogVideo->SetValue(dialogVideo->FindRow(QStringLiteral("Bit Rate")), QStringLiteral("640000"));
        app.settings.edtOutputDir->setText(QStringLiteral("/from/settings/"));
        app.settings.btnOK->click();
        QVERIFY(!app.settings.isVisible());
        QVERIFY(app.form.isEnabled());
        QCOMPARE(Rows(app.form.Profiles()->Grids->vleVideo), QStringLiteral("Bit Rate=640000"));
        QCOMPARE(app.form.Profiles()->edtOutputDir->text(), QStringLiteral("/from/settings/"));
        // OK writes the dialog's value into the profile file as both caption and value.
        QVERIFY(ReadBytes(m_programDir + "Profiles/A.apf").contains("Caption=640000\r\nValue=640000\r\n"));

        // The toolbar's "Settings": the General page, the Profiles page as it was.
        dialogVideo->SetValue(dialogVideo->FindRow(QStringLiteral("Bit Rate")), QStringLiteral("1"));
        Control<QToolButton>(app.form, "sbtnOptions")->click();
        QCOMPARE(app.settings.pgcSetting->currentIndex(), 0);
        QCOMPARE(app.settings.edtOutputDir->text(), QStringLiteral("/from/settings/"));
        // Opening from the toolbar does not reload the dialog's grid, so the unsaved "1" is still
        // there.
        QCOMPARE(Rows(dialogVideo), QStringLiteral("Bit Rate=1"));
        app.settings.btnCancel->click();
        QVERIFY(app.form.isEnabled());
        QVERIFY(m_messages.isEmpty());
    }
};

// QTEST_MAIN creates the application and runs every private slot in turn; the .moc include is
// needed because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(InputsAndChoicesTest)
#include "apptest_inputs_and_choices.moc"
