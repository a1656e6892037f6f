// The Settings dialog on a program folder of its own: the General page from
// and into Preferences.ini, Cancel, Load Default, and the Profiles page's OK
// and "Save as".
#include "windows/profiles/SettingForm.h"

#include "core/session/Session.h"
#include "windows/common/Dialogs.h"
#include "windows/profiles/ProfileGrids.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// Reads the whole file, or returns the marker text "<missing>" when it cannot be opened. A file
// that cannot be read then fails a byte comparison visibly. An existing empty file still gives an
// empty array, which the built-in-values test relies on.
QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Opening with WriteOnly truncates the file. The result is true only when it opens and every byte
// is written; most callers ignore it.
bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Test text is written with bare line feeds and turned into CR LF, the line ends the dialog
// writes. For example, "[Main]\nAsk=1\n" becomes "[Main]\r\nAsk=1\r\n". The input must not already
// hold "\r\n", which would become "\r\r\n".
QByteArray Crlf(const char *text)
{
    return QByteArray(text).replace("\n", "\r\n");
}

// A profile of three parameters, each listed under [Main] by number 0 to 2, with Para=3 giving
// their count. Bit Rate has List=0 and a single caption and value. The codecs have comma-ended
// lists whose Index selects the current item (0 is MPEG-4). init writes it as both Clip and Other,
// and tests compare files to it byte for byte to prove a profile was not rewritten.
const QByteArray ClipProfile = Crlf("[Main]\nType=avi\nPara=3\n0=Video Codec\n1=Bit Rate\n2=Audio Codec\n"
                                    "[Video Codec]\nSort=1\ncmd=-vcodec\nCaption=MPEG-4,H.264,\n"
                                    "Value=mpeg4,libx264,\nIndex=0\n"
                                    "[Bit Rate]\nSort=1\nList=0\ncmd=-b\nCaption=800000\nValue=800000\n"
                                    "[Audio Codec]\nSort=2\ncmd=-acodec\nCaption=MP3,AAC,\n"
                                    "Value=libmp3lame,aac,\nIndex=1\n");

// Makes a file impossible to replace for the rest of its scope: a read-only
// folder where rights count, the immutable attribute where they do not (root).
class TUnwritable
{
public:
    // First takes the write right off the folder and marks it locked. If a file can still be
    // created there, the rights have no effect on this process: the folder is unlocked and chattr
    // +i is tried on the file instead. If neither works, Holds() is false.
    explicit TUnwritable(const QString &file) : m_file(file), m_folder(QFileInfo(file).absolutePath())
    {
        // With only read and execute for the owner, no file can be created, replaced or renamed in
        // the folder. The flag is set at once so that Unlock restores the rights even when the
        // probe shows they are ignored.
        QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        m_folderLocked = true;
        // A successful probe means permissions are not enforced for this process.
        if (!CanCreateIn(m_folder))
            return;
        // The folder is made writable again before chattr, so that only the file's immutable
        // attribute blocks the replacement.
        Unlock();
        // QProcess::execute gives the exit code, or a negative value when the program cannot
        // start. A missing chattr or a refused attribute therefore leaves m_immutable false.
        m_immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_file}) == 0;
    }
    // Restoring on destruction makes the file writable again as soon as the scope ends; the second
    // OK in the unwritable test depends on that.
    ~TUnwritable() { Unlock(); }
    // The caller skips its test when this is false, since nothing would then stop the write.
    bool Holds() const { return m_folderLocked || m_immutable; }

private:
    // Tries to create a file named "probe" in the folder and removes it whatever the outcome. Only
    // whether the open succeeded is reported.
    static bool CanCreateIn(const QString &folder)
    {
        QFile probe(folder + QStringLiteral("/probe"));
        const bool ok = probe.open(QIODevice::WriteOnly);
        // Removing a file that was never created just fails, so the call is made either way.
        probe.remove();
        return ok;
    }
    // Each undo runs only while its flag is set, and the flag is then cleared. The constructor and
    // the destructor can both call this without repeating work.
    void Unlock()
    {
        // Owner read, write and execute are given back so that cleanup can delete the temporary
        // tree.
        if (m_folderLocked)
            QFile::setPermissions(m_folder,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_folderLocked = false;
        if (m_immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_file});
        m_immutable = false;
    }

    // The path exactly as passed; it is handed to chattr unchanged.
    QString m_file;
    // The absolute folder holding the file, whose rights are changed.
    QString m_folder;
    // True while the folder's write right is removed.
    bool m_folderLocked = false;
    // True only after chattr +i exited with 0.
    bool m_immutable = false;
};
} // namespace

// init gives each test a fresh temporary program folder holding two identical profiles and no
// preferences, and cleanup deletes it. Forms are built through MakeForm, and every message the
// dialog asks for is recorded instead of shown.
class TestSettingForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Ends in "/" so that Prefs and Profile can append names directly.
    QString m_programDir;
    // Reassigned in init, so values an OK writes into it, such as FirstEpisode or NameTemplate,
    // never carry into the next test.
    TSession m_session; // the values the program shares, as the dialog sees them
    // Owns the profile combo and the output line edit below, and is the parent of each form. It is
    // reset in cleanup before the temporary folder.
    std::unique_ptr<QWidget> m_main; // stands in for the main window
    // Owned by m_main. Its current text decides whether a saved profile counts as a reload of the
    // main window's profile.
    QComboBox *m_mainProfile = nullptr;
    QLineEdit *m_mainOutputDir = nullptr;
    // Counts ProfileSaved signals that name the main window's current profile.
    int m_mainProfileChanges = 0;
    // Every message request the dialog raised, in order, collected by the handler set in init.
    QList<TMessageRequest> m_messages;
    // The button that handler answers with. A test sets No to decline Load Default.
    QMessageBox::StandardButton m_answer = QMessageBox::Yes;

    // The program folder's Preferences.ini. When UserConfigDir is set, the dialog writes elsewhere
    // and this path is checked to stay absent.
    QString Prefs() const { return m_programDir + QStringLiteral("Preferences.ini"); }
    // For example, Profile("Clip") gives "<program folder>/Profiles/Clip.apf".
    QString Profile(const QString &name) const
    {
        return m_programDir + QStringLiteral("Profiles/") + name + ".apf";
    }

    // A null array (QByteArray()) leaves the file as it is, so a second form can read what an
    // earlier OK wrote. Any non-null array, even one made by concatenation, replaces the file
    // first.
    std::unique_ptr<TSettingForm> MakeForm(const QByteArray &preferences)
    {
        // The write must come before construction, because the form reads the preferences in its
        // constructor; tests check controls without ever showing the form.
        if (!preferences.isNull())
            WriteBytes(Prefs(), preferences);
        // Wired as the main window wires it, to a profile box and an output folder box of its own.
        auto form = std::make_unique<TSettingForm>(m_session, m_main.get());
        // Given before any show: a shown dialog displays this folder in place of the file's Output
        // Path.
        form->SetMainOutputFolder(m_mainOutputDir->text());
        // OK hands the chosen output folder back through this signal, and it lands in the main
        // window's box.
        QObject::connect(form.get(), &TSettingForm::OutputFolderChosen, m_mainOutputDir, &QLineEdit::setText);
        // Counts only saves of the profile selected in the main window's combo, the one the main
        // window would reload.
        QObject::connect(form.get(), &TSettingForm::ProfileSaved, m_main.get(), [this](const QString &name) {
            if (m_mainProfile->currentText() == name)
                ++m_mainProfileChanges;
        });
        // The unique_ptr deletes the form at the end of the test even though it has a parent; Qt
        // removes a deleted child from its parent.
        return form;
    }

    // Maps the three radio buttons to words, giving "none" when no button is checked.
    static QString Choice(const TSettingForm &form)
    {
        if (form.rdbAsk->isChecked())
            return QStringLiteral("ask");
        if (form.rdbOverWrite->isChecked())
            return QStringLiteral("overwrite");
        if (form.rdbRename->isChecked())
            return QStringLiteral("rename");
        return QStringLiteral("none");
    }

    // The General page as a line of text, to compare whole states.
    static QString General(const TSettingForm &form)
    {
        // Fields are joined with "|" in this order: output folder, work folder, sync index, then
        // the open-folder, exit and turn-off flags, then the choice. The flags appear as 0 or 1
        // because QString::number takes the bool as an int. For example:
        // "/main/out/|/main/work|2|0|1|1|overwrite".
        return QStringList{form.edtOutputDir->text(),
                           form.edtWorkDir->text(),
                           QString::number(form.cmbSyn->currentIndex()),
                           QString::number(form.chkOpenDir->isChecked()),
                           QString::number(form.chkExit->isChecked()),
                           QString::number(form.chkTurnoff->isChecked()),
                           Choice(form)}
            .join(QLatin1Char('|'));
    }

private Q_SLOTS:
    // QtTest runs this before each test function. The folder and profiles come first because
    // TSession and the forms read from that path.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // A failed QVERIFY here fails the current test before it runs.
        QVERIFY(m_dir->isValid());
        m_programDir = m_dir->path() + QStringLiteral("/");
        QDir(m_programDir).mkdir(QStringLiteral("Profiles"));
        WriteBytes(Profile(QStringLiteral("Clip")), ClipProfile);
        WriteBytes(Profile(QStringLiteral("Other")), ClipProfile);
        // A fresh session, so the user folders and other values set by a previous test are gone.
        m_session = TSession();
        m_session.ProgramDir = m_programDir;

        m_main = std::make_unique<QWidget>();
        m_mainProfile = new QComboBox(m_main.get());
        m_mainProfile->addItems({QStringLiteral("Clip"), QStringLiteral("Other")});
        m_mainProfile->setCurrentIndex(0);
        m_mainOutputDir = new QLineEdit(QStringLiteral("/main/out/"), m_main.get());
        m_mainProfileChanges = 0;
        m_messages.clear();
        m_answer = QMessageBox::Yes;
        // Records each request and answers with m_answer, so no modal box stops the run.
        SetMessageHandler([this](const TMessageRequest &request) {
            m_messages << request;
            return m_answer;
        });
        // Clears any folder handler a previous test installed.
        SetFolderHandler({});
    }

    // Handlers are cleared first, because their lambdas may capture locals of the finished test by
    // reference. m_main goes before m_dir, and deleting the QTemporaryDir removes the folder with
    // all files written.
    void cleanup()
    {
        SetMessageHandler({});
        SetFolderHandler({});
        m_main.reset();
        m_dir.reset();
    }

    // The size checks run on a form that has not been shown. The later resize adds 200 by 100
    // pixels to check that the page contents grow with the window.
    void windowAndPages()
    {
        auto form = MakeForm(QByteArray());
        QCOMPARE(form->windowTitle(), QStringLiteral("Settings"));
        // Resizable, no smaller than its controls need; the grids take the page's room.
        QVERIFY(form->width() >= 391 && form->height() >= 546);
        QVERIFY(form->width() >= form->minimumSizeHint().width());
        QVERIFY(form->maximumWidth() > 2000);
        QCOMPARE(form->pgcSetting->count(), 2);
        QCOMPARE(form->pgcSetting->tabText(0), QStringLiteral("     General     "));
        QCOMPARE(form->pgcSetting->tabText(1), QStringLiteral("     Profiles     "));
        QCOMPARE(form->btnDefault->text(), QStringLiteral("&Load Default"));
        QCOMPARE(form->btnSaveAs->text(), QStringLiteral("&Save as..."));
        // The words say what the rename does: the date and time of the run go after the name.
        QCOMPARE(form->rdbRename->text(), QStringLiteral("Rename to <Filename>-<date>-<time>"));
        QCOMPARE(form->chkOpenDir->text(),
                 QStringLiteral("Open the output directory when the task is completed. "));
        QCOMPARE(form->cmbSyn->count(), 3);
        QCOMPARE(form->cmbSyn->itemText(2), QStringLiteral("Progressive Mode"));
        form->show();
        form->resize(form->width() + 200, form->height() + 100);
        form->pgcSetting->setCurrentIndex(1);
        // QTRY_COMPARE waits for the layout pass after the resize; the grids then sit 16 pixels
        // narrower than the Profiles tab.
        QTRY_COMPARE(form->ProfileGrids->width(), form->tabProfiles->width() - 16);
        form->pgcSetting->setCurrentIndex(0);
        QVERIFY(form->edtOutputDir->width() > 174 + 150);
        form->hide();
        // The profile names are copied from the main window, with none chosen.
        QCOMPARE(form->cmbProfile->count(), 2);
        QCOMPARE(form->cmbProfile->itemText(1), QStringLiteral("Other"));
        // No profile is selected until the user picks one. Save as writes nothing in that state,
        // as the Save as test shows.
        QCOMPARE(form->cmbProfile->currentIndex(), -1);
    }

    // Overwrite=1 gives "overwrite" whatever Ask holds. Otherwise Ask decides: 1 or missing gives
    // "ask", and 0 gives "rename". A missing Overwrite counts as 0, so "Ask=0 only" gives
    // "rename".
    void overwriteChoiceFromAskAndOverwrite_data()
    {
        QTest::addColumn<QByteArray>("keys");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Ask=1 Overwrite=1") << QByteArray("Ask=1\r\nOverwrite=1\r\n") << "overwrite";
        QTest::newRow("Ask=0 Overwrite=0") << QByteArray("Ask=0\r\nOverwrite=0\r\n") << "rename";
        QTest::newRow("Ask=1 Overwrite=0") << QByteArray("Ask=1\r\nOverwrite=0\r\n") << "ask";
        QTest::newRow("Ask=0 Overwrite=1") << QByteArray("Ask=0\r\nOverwrite=1\r\n") << "overwrite";
        QTest::newRow("both missing") << QByteArray() << "ask";
        QTest::newRow("Ask=0 only") << QByteArray("Ask=0\r\n") << "rename";
    }
    void overwriteChoiceFromAskAndOverwrite()
    {
        QFETCH(QByteArray, keys);
        QFETCH(QString, shown);
        // The "both missing" row yields a [Main] header with no keys under it.
        auto form = MakeForm("[Main]\r\n" + keys);
        QCOMPARE(Choice(*form), shown);
    }

    void okWithRenameStoresNeitherKey()
    {
        auto form = MakeForm(Crlf("[Main]\nAsk=1\nOverwrite=1\nVersion=2.0\n"));
        form->show();
        form->rdbRename->setChecked(true);
        form->edtOutputDir->setText(QStringLiteral("/videos/"));
        form->edtWorkDir->setText(QStringLiteral("/scratch"));
        // OK saves the General page and hides the dialog.
        form->btnOK->click();
        QVERIFY(!form->isVisible());
        // The expected bytes follow from the write order. Ask, Overwrite and Version already
        // exist, so they keep their places and Version is left alone. Each missing key is inserted
        // directly below the header, pushing earlier insertions down. Writing Output Path, Work
        // Dir, Syn Mode and so on therefore leaves them in reverse order, with First Episode on
        // top.
        QVERIFY(m_messages.isEmpty());
        // Existing keys in place, the missing ones directly below the header.
        QCOMPARE(
            ReadBytes(Prefs()),
            Crlf("[Main]\nFirst Episode=1\nName "
                 "Template={volume}-Title{title}-Chapter{chapter}\nConversion=two-stage\n"
                 "Command Line=\nRun Command=0\nAuto Turn Off=0\nAuto Exit=0\nAuto Open Dir=1\nSyn Mode=0\n"
                 "Work Dir=/scratch\nOutput Path=/videos/\nAsk=0\nOverwrite=0\nVersion=2.0\n"));
        // OK hands the output folder to the main window and the work folder as typed.
        QCOMPARE(m_mainOutputDir->text(), QStringLiteral("/videos/"));
        // Unlike after loading, the folder comes back without a trailing "/" added.
        QCOMPARE(form->WorkDir(), QStringLiteral("/scratch"));
    }

    // Syn Mode 7 lies outside the three items, so no item is selected and OK writes the index back
    // as -1.
    void synModeOutsideTheListShowsNoneAndStoresMinusOne()
    {
        auto form = MakeForm(Crlf("[Main]\nSyn Mode=7\n"));
        QCOMPARE(form->cmbSyn->currentIndex(), -1);
        QVERIFY(form->cmbSyn->currentText().isEmpty());
        form->show();
        form->btnOK->click();
        // Only this key is checked, because OK also adds every missing key to the file.
        QVERIFY(ReadBytes(Prefs()).contains("Syn Mode=-1\r\n"));
        // A text that is no number gives the first mode.
        auto again = MakeForm(Crlf("[Main]\nSyn Mode=fast\n"));
        QCOMPARE(again->cmbSyn->currentIndex(), 0);
    }

    // The file has both sections: the constructor reads [Main], and Load Default reads [Default]
    // once the user confirms.
    void loadDefaultThenCancelRestoresTheControls()
    {
        const QByteArray prefs = Crlf("[Main]\nOutput Path=/main/out/\nWork Dir=/main/work\nSyn Mode=2\n"
                                      "Auto Open Dir=0\nAuto Exit=1\nAuto Turn Off=1\nAsk=0\nOverwrite=1\n"
                                      "[Default]\nOutput Path=/def/out\nWork Dir=/def/work\nSyn Mode=1\n"
                                      "Auto Open Dir=1\nAuto Exit=0\nAuto Turn Off=0\nAsk=0\nOverwrite=0\n");
        auto form = MakeForm(prefs);
        // After loading, WorkDir() adds a trailing "/" to the stored "/main/work", while the box
        // shows it as stored.
        QCOMPARE(form->WorkDir(), QStringLiteral("/main/work/"));
        form->show();
        const QString opened = General(*form);
        QCOMPARE(opened, QStringLiteral("/main/out/|/main/work|2|0|1|1|overwrite"));

        // Declining leaves the controls untouched, but the request is still recorded, which is why
        // two messages are counted below.
        m_answer = QMessageBox::No;
        form->btnDefault->click();
        QCOMPARE(General(*form), opened);
        m_answer = QMessageBox::Yes;
        form->btnDefault->click();
        QCOMPARE(m_messages.size(), 2);
        QCOMPARE(m_messages.last().caption, QStringLiteral("Load Default"));
        QCOMPARE(m_messages.last().text, QStringLiteral("Are you sure to load the default preferences?"));
        QCOMPARE(m_messages.last().icon, QMessageBox::Question);
        QCOMPARE(m_messages.last().buttons, QMessageBox::Yes | QMessageBox::No);
        // The default section holds Ask=0 and Overwrite=0, which shows as "rename".
        QCOMPARE(General(*form), QStringLiteral("/def/out|/def/work|1|1|0|0|rename"));
        QCOMPARE(form->WorkDir(), QStringLiteral("/def/work/"));

        // Cancel restores the controls to their state when the dialog was shown, not to the
        // defaults. Load Default itself writes nothing, so the file keeps its bytes.
        form->btnCancel->click();
        QVERIFY(!form->isVisible());
        QCOMPARE(General(*form), opened);
        // The work folder keeps the default until the next load or OK; the file is untouched.
        QCOMPARE(form->WorkDir(), QStringLiteral("/def/work/"));
        QCOMPARE(ReadBytes(Prefs()), prefs);
    }

    // The conversion road: kept in Preferences.ini, restored by Cancel, two stages by default.
    void roadChoiceIsKeptAndCancelRestoresIt()
    {
        // RoadChoice() gives the accepted value, not the combo's current index. Changing the combo
        // and cancelling leaves it at "direct", and only OK stores "two-stage". A missing key and
        // an unknown value such as "sideways" both give "two-stage".
        auto form = MakeForm(Crlf("[Main]\nConversion=direct\n"));
        QCOMPARE(form->cmbRoad->count(), 2);
        QCOMPARE(form->cmbRoad->itemText(0), QStringLiteral("Two stages (MEncoder + FFmpeg)"));
        QCOMPARE(form->cmbRoad->itemText(1), QStringLiteral("Direct (FFmpeg only, one encode)"));
        QCOMPARE(form->RoadChoice(), QStringLiteral("direct"));
        form->show();
        form->cmbRoad->setCurrentIndex(0);
        form->btnCancel->click();
        QCOMPARE(form->RoadChoice(), QStringLiteral("direct"));
        QVERIFY(ReadBytes(Prefs()).contains("Conversion=direct\r\n"));

        form->show();
        form->cmbRoad->setCurrentIndex(0);
        form->btnOK->click();
        QVERIFY(ReadBytes(Prefs()).contains("Conversion=two-stage\r\n"));
        // A temporary form reads what OK just wrote; it is destroyed at the end of the statement.
        QCOMPARE(MakeForm(QByteArray())->RoadChoice(), QStringLiteral("two-stage"));
        QCOMPARE(MakeForm(Crlf("[Main]\nConversion=sideways\n"))->RoadChoice(), QStringLiteral("two-stage"));
    }

    // The output name template: read at start-up, kept by OK (and given to
    // the rest of the program), restored by Cancel, refused while it cannot
    // name files.
    void nameTemplateIsKeptAndCancelRestoresIt()
    {
        // Without a preferences file the default template is shown. isVisibleTo proves the box is
        // placed on the General page even though the form is not shown.
        auto builtIn = MakeForm(QByteArray());
        QCOMPARE(builtIn->edtNameTemplate->text(), QStringLiteral("{volume}-Title{title}-Chapter{chapter}"));
        QVERIFY(builtIn->edtNameTemplate->isVisibleTo(builtIn->tabGeneral));

        const QByteArray prefs = Crlf("[Main]\nName Template={title}_{audio}\n");
        // The extension is set before the form is built, so the example label ends in ".mp4". The
        // label renders the template with sample values, here "01" for {title} and "en" for
        // {audio}.
        m_session.OutputExtension = QStringLiteral(".mp4");
        auto form = MakeForm(prefs);
        QSignalSpy saved(form.get(), &TSettingForm::PreferencesSaved);
        QCOMPARE(form->edtNameTemplate->text(), QStringLiteral("{title}_{audio}"));
        // Building the form already puts the stored template into the session, before any OK.
        QCOMPARE(m_session.NameTemplate, QStringLiteral("{title}_{audio}"));
        form->show();
        QCOMPARE(form->labNameExample->text(), QStringLiteral("e.g. 01_en.mp4"));

        form->edtNameTemplate->setText(QStringLiteral("{volume}-x"));
        form->btnCancel->click();
        QCOMPARE(form->edtNameTemplate->text(), QStringLiteral("{title}_{audio}"));
        QCOMPARE(m_session.NameTemplate, QStringLiteral("{title}_{audio}"));
        QCOMPARE(ReadBytes(Prefs()), prefs);

        // An unknown token: said on the page and on OK, and nothing is stored.
        form->show();
        // The Profiles page is made current first, so the test can see a refused OK bring the
        // General page back.
        form->pgcSetting->setCurrentIndex(1);
        form->edtNameTemplate->setText(QStringLiteral("{title}-{chapter"));
        // The label reports the error as the text changes, before OK is pressed.
        QVERIFY(form->labNameExample->text().contains(QLatin1String("has no \"}\"")));
        form->btnOK->click();
        QVERIFY(form->isVisible());
        QCOMPARE(form->pgcSetting->currentWidget(), form->tabGeneral);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages.first().caption, QStringLiteral("File Names"));
        QVERIFY(m_messages.first().text.contains(QLatin1String("has no \"}\" to close it")));
        QCOMPARE(ReadBytes(Prefs()), prefs);
        // A refused OK emits no PreferencesSaved.
        QCOMPARE(saved.count(), 0);
        // "{titel}" is closed but unknown. last() is used because this is the second message.
        form->edtNameTemplate->setText(QStringLiteral("{titel}"));
        form->btnOK->click();
        QVERIFY(m_messages.last().text.contains(QLatin1String("\"{titel}\" is not a name token")));
        QVERIFY(form->isVisible());
        // The error is shown whole, on as many lines as it takes.
        QLabel *error = form->labNameExample;
        // QTRY waits for the label to be laid out. The height check proves the error is not
        // clipped to a single line.
        QTRY_VERIFY(error->isVisible());
        QVERIFY(error->text().contains(QLatin1String("is not a name token")));
        QTRY_VERIFY(error->height() >= error->heightForWidth(error->width()));

        // A valid template hides the dialog, emits one signal, updates the session and the file,
        // and a new form reads it back.
        form->edtNameTemplate->setText(QStringLiteral("{volume}_{title}_{chapter}"));
        form->btnOK->click();
        QVERIFY(!form->isVisible());
        QCOMPARE(saved.count(), 1);
        QCOMPARE(m_session.NameTemplate, QStringLiteral("{volume}_{title}_{chapter}"));
        QVERIFY(ReadBytes(Prefs()).contains("Name Template={volume}_{title}_{chapter}\r\n"));
        QCOMPARE(MakeForm(QByteArray())->edtNameTemplate->text(),
                 QStringLiteral("{volume}_{title}_{chapter}"));

        // An emptied box is the default names again.
        form->show();
        // An emptied box stores the default template, not an empty key.
        form->edtNameTemplate->clear();
        form->btnOK->click();
        QVERIFY(ReadBytes(Prefs()).contains("Name Template={volume}-Title{title}-Chapter{chapter}\r\n"));
        QCOMPARE(m_session.NameTemplate, QStringLiteral("{volume}-Title{title}-Chapter{chapter}"));
    }

    // The number of a disc's first episode: read at start-up, kept by OK (and
    // given to the rest of the program), restored by Cancel; a stored number
    // out of range is 1.
    void firstEpisodeIsKeptAndCancelRestoresIt()
    {
        // The stored number is read into both the spin box and the session at construction.
        auto form = MakeForm(Crlf("[Main]\nFirst Episode=7\n"));
        QVERIFY(form->spnFirstEpisode->isVisibleTo(form->tabGeneral));
        QCOMPARE(form->spnFirstEpisode->value(), 7);
        QCOMPARE(m_session.FirstEpisode, 7);
        form->show();
        form->spnFirstEpisode->setValue(9);
        // Cancel restores both the box and the session value to 7.
        form->btnCancel->click();
        QCOMPARE(form->spnFirstEpisode->value(), 7);
        QCOMPARE(m_session.FirstEpisode, 7);

        form->show();
        form->spnFirstEpisode->setValue(13);
        form->btnOK->click();
        QVERIFY(!form->isVisible());
        QCOMPARE(m_session.FirstEpisode, 13);
        QVERIFY(ReadBytes(Prefs()).contains("First Episode=13\r\n"));
        QCOMPARE(MakeForm(QByteArray())->spnFirstEpisode->value(), 13);
        // Zero, negative, too large and non-numeric stored values all come back as 1. MakeForm
        // rewrites the file for each one.
        for (const char *stored : {"0", "-4", "1000", "x"})
            QCOMPARE(
                MakeForm(QByteArray("[Main]\r\nFirst Episode=") + stored + "\r\n")->spnFirstEpisode->value(),
                1);
    }

    // "Run this command when the task is completed": its box is usable only
    // while the choice is checked; both are kept in Preferences.ini, restored
    // by Cancel and loaded by Load Default; a checked choice without a
    // command is refused on OK.
    void commandChoiceIsKeptAndCancelRestoresIt()
    {
        // With no file, the choice is unchecked and the command box is empty and disabled. The
        // tooltip names the output folder variable a command can use.
        auto builtIn = MakeForm(QByteArray());
        QVERIFY(!builtIn->chkRunCommand->isChecked());
        QVERIFY(builtIn->edtCommand->text().isEmpty());
        QVERIFY(!builtIn->edtCommand->isEnabled());
        QVERIFY(builtIn->edtCommand->isVisibleTo(builtIn->tabGeneral));
        QVERIFY(builtIn->chkRunCommand->toolTip().contains(QLatin1String("$VELMORA_OUTPUT_DIR")));

        const QByteArray prefs =
            Crlf("[Main]\nRun Command=1\nCommand Line=notify-send \"$VELMORA_CONVERTED done\"\n"
                 "[Default]\nRun Command=0\nCommand Line=\n");
        // A checked choice on load enables the box.
        auto form = MakeForm(prefs);
        QVERIFY(form->chkRunCommand->isChecked());
        QCOMPARE(form->edtCommand->text(), QStringLiteral("notify-send \"$VELMORA_CONVERTED done\""));
        QVERIFY(form->edtCommand->isEnabled());
        form->show();
        // Unchecking disables the box at once, and Cancel restores both the check and the enabled
        // state.
        form->chkRunCommand->setChecked(false);
        QVERIFY(!form->edtCommand->isEnabled());
        form->edtCommand->setText(QStringLiteral("something else"));
        form->btnCancel->click();
        QVERIFY(form->chkRunCommand->isChecked());
        QVERIFY(form->edtCommand->isEnabled());
        QCOMPARE(form->edtCommand->text(), QStringLiteral("notify-send \"$VELMORA_CONVERTED done\""));
        QCOMPARE(ReadBytes(Prefs()), prefs);

        // Checked without a command: said, and nothing stored.
        form->show();
        form->pgcSetting->setCurrentIndex(1);
        // A command of spaces only counts as no command: OK refuses it, brings back the General
        // page and leaves the file unchanged.
        form->edtCommand->setText(QStringLiteral("   "));
        form->btnOK->click();
        QVERIFY(form->isVisible());
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages.first().caption, QStringLiteral("Run a Command"));
        QVERIFY(m_messages.first().text.contains(QLatin1String("no command to run")));
        QCOMPARE(form->pgcSetting->currentWidget(), form->tabGeneral);
        QCOMPARE(ReadBytes(Prefs()), prefs);

        // Shell text with "*", "/" and "&&" is stored verbatim, on the line after Run Command=1.
        form->edtCommand->setText(QStringLiteral("cp *.mp4 /media/backup/ && echo ok"));
        form->btnOK->click();
        QVERIFY(!form->isVisible());
        QVERIFY(ReadBytes(Prefs()).contains(
            "Run Command=1\r\nCommand Line=cp *.mp4 /media/backup/ && echo ok\r\n"));
        // A new form reads the command back from the file.
        auto again = MakeForm(QByteArray());
        QVERIFY(again->chkRunCommand->isChecked());
        QCOMPARE(again->edtCommand->text(), QStringLiteral("cp *.mp4 /media/backup/ && echo ok"));

        // Load Default: unchecked and empty, the box unusable.
        again->show();
        // The [Default] section holds Run Command=0 and an empty command, so the box becomes
        // disabled.
        again->btnDefault->click();
        QVERIFY(!again->chkRunCommand->isChecked());
        QVERIFY(again->edtCommand->text().isEmpty());
        QVERIFY(!again->edtCommand->isEnabled());
        again->btnOK->click();
        // The empty command is written as a key with nothing after "=".
        QVERIFY(ReadBytes(Prefs()).contains("Run Command=0\r\nCommand Line=\r\n"));
    }

    // A shell line holds what the file's own syntax uses ("[", "=") and any
    // characters: it comes back as typed, and the settings beside it stay.
    void commandLineOfAnyTextComesBackWhole()
    {
        // [Default] holds only Ask=1, so the loop can check that the section survives each save.
        const QByteArray prefs = Crlf("[Main]\nOutput Path=/o/\nWork Dir=/w/\nSyn Mode=2\nAuto Open Dir=0\n"
                                      "Auto Exit=1\nAuto Turn Off=0\nAsk=0\nOverwrite=1\n"
                                      "Name Template={title}_{audio}\n[Default]\nAsk=1\n");
        // The lines hold square brackets, equals signs, percent signs, quotes, a semicolon and
        // non-ASCII letters.
        const QStringList lines = {
            QStringLiteral("[ \"$VELMORA_FAILED\" = 0 ] && notify-send \"task=done\" || echo 100%"),
            QStringLiteral("rsync -a --overwrite=yes . \"/media/Sicherung/Ü 日本\"; date +%Y-%m-%d"),
            QStringLiteral("echo %41 %%"),
        };
        for (const QString &line : lines) {
            // The file is rewritten on each pass so every line starts from the same state;
            // MakeForm with a null array leaves it alone.
            WriteBytes(Prefs(), prefs);
            auto form = MakeForm(QByteArray());
            form->show(); // the output folder is the main window's from here on
            // Captured after show, so the output folder is "/main/out/". OK writes that into
            // Output Path, which is why the unshown form built next shows the same General state.
            const QString general = General(*form);
            form->chkRunCommand->setChecked(true);
            form->edtCommand->setText(line);
            form->btnOK->click();
            QVERIFY(!form->isVisible());
            auto again = MakeForm(QByteArray());
            QCOMPARE(again->edtCommand->text(), line);
            QVERIFY(again->chkRunCommand->isChecked());
            QCOMPARE(General(*again), general);
            QCOMPARE(again->edtNameTemplate->text(), QStringLiteral("{title}_{audio}"));
            // The next section is still there for Load Default.
            again->show();
            // Load Default still finds Ask=1 in [Default] and checks "ask". Cancel then restores
            // the controls without writing.
            again->btnDefault->click();
            QVERIFY(again->rdbAsk->isChecked());
            again->btnCancel->click();
        }
    }

    // Escape is Cancel: it used to hide the dialog and keep the edits.
    void escapeIsCancel()
    {
        const QByteArray prefs = Crlf("[Main]\nOutput Path=/main/out/\nWork Dir=/main/work\nSyn Mode=2\n"
                                      "Auto Open Dir=0\nAuto Exit=1\nAuto Turn Off=1\nAsk=0\nOverwrite=1\n");
        auto form = MakeForm(prefs);
        form->show();
        const QString opened = General(*form);
        form->edtWorkDir->setText(QStringLiteral("/somewhere/else"));
        form->chkExit->setChecked(false);
        form->rdbAsk->setChecked(true);
        // Escape pressed in a line edit reaches the dialog. It hides the dialog, restores every
        // control and writes nothing.
        QTest::keyClick(form->edtWorkDir, Qt::Key_Escape);
        QVERIFY(!form->isVisible());
        QCOMPARE(General(*form), opened);
        QCOMPARE(ReadBytes(Prefs()), prefs);
    }

    void openingShowsTheMainWindowsOutputFolderAndDisablesIt()
    {
        // Before show, the box holds the file's value; show replaces it with the folder given by
        // MakeForm.
        auto form = MakeForm(Crlf("[Main]\nOutput Path=/from/file/\n"));
        QCOMPARE(form->edtOutputDir->text(), QStringLiteral("/from/file/"));
        m_main->show();
        form->show();
        QCOMPARE(form->edtOutputDir->text(), QStringLiteral("/main/out/"));
        // While the dialog is shown its parent is disabled, and closing it enables the parent
        // again.
        QVERIFY(!m_main->isEnabled());
        QVERIFY(form->isEnabled());
        QVERIFY(form->btnOK->isEnabled());
        // The window's close button neither saves nor restores.
        form->edtWorkDir->setText(QStringLiteral("/edited"));
        // The window close button hides the dialog without restoring the controls or writing the
        // file.
        form->close();
        QVERIFY(m_main->isEnabled());
        QCOMPARE(form->edtWorkDir->text(), QStringLiteral("/edited"));
        QCOMPARE(ReadBytes(Prefs()), Crlf("[Main]\nOutput Path=/from/file/\n"));
    }

    // Without a file, both folders are the program folder, the sync index is 0, only the
    // open-folder flag is set, and the choice is "ask".
    void missingPreferencesGiveTheBuiltInValues()
    {
        auto form = MakeForm(QByteArray());
        const QString builtIn = m_programDir + "|" + m_programDir + "|0|1|0|0|ask";
        QCOMPARE(General(*form), builtIn);
        // The first load leaves an empty file behind.
        QCOMPARE(ReadBytes(Prefs()), QByteArray());

        // A missing Default section loads the same values.
        WriteBytes(Prefs(), Crlf("[Main]\nOutput Path=/x/\nWork Dir=/y/\nSyn Mode=2\nAuto Open Dir=0\n"
                                 "Auto Exit=1\nAuto Turn Off=1\nAsk=0\n"));
        // Ask=0 with no Overwrite gives "rename". With no [Default] section, Load Default then
        // gives the built-in values.
        auto other = MakeForm(QByteArray());
        QCOMPARE(General(*other), QStringLiteral("/x/|/y/|2|0|1|1|rename"));
        other->btnDefault->click();
        QCOMPARE(General(*other), builtIn);
    }

    // With only [Default] present, a [Main] header is appended at the end. Each key is inserted
    // directly under it, so the keys come out in reverse of their write order. Here Overwrite
    // lands above Ask, whereas the rename test kept Ask first because both keys already existed.
    void mainSectionMissingIsAddedAtTheEndInReverseOrder()
    {
        auto form = MakeForm(Crlf("[Default]\nAsk=1\n"));
        form->show();
        form->edtOutputDir->setText(QStringLiteral("/o/"));
        form->edtWorkDir->setText(QStringLiteral("/w/"));
        form->rdbOverWrite->setChecked(true);
        form->btnOK->click();
        QCOMPARE(
            ReadBytes(Prefs()),
            Crlf("[Default]\nAsk=1\n[Main]\nFirst Episode=1\nName "
                 "Template={volume}-Title{title}-Chapter{chapter}\n"
                 "Conversion=two-stage\nOverwrite=1\nAsk=0\nCommand Line=\nRun Command=0\nAuto Turn Off=0\n"
                 "Auto Exit=0\nAuto Open Dir=1\nSyn Mode=0\nWork Dir=/w/\nOutput Path=/o/\n"));
    }

    void unwritablePreferencesKeepTheDialogOpenAndTheFileWhole()
    {
        const QByteArray prefs = Crlf("[Main]\nAsk=1\nOverwrite=0\n");
        auto form = MakeForm(prefs);
        form->show();
        form->rdbRename->setChecked(true);
        {
            // OK is clicked while the lock holds, and the lock is released at the closing brace.
            TUnwritable lock(Prefs());
            // QSKIP returns from the test function, so the lock's destructor still runs.
            if (!lock.Holds())
                QSKIP("the file cannot be made unwritable here");
            form->btnOK->click();
        }
        // Exactly one Critical message, whose text starts with the path. QVERIFY2 prints the
        // actual text if the check fails.
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages.first().icon, QMessageBox::Critical);
        QVERIFY2(
            m_messages.first().text.startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(Prefs())),
            qPrintable(m_messages.first().text));
        QVERIFY(form->isVisible());
        // The dialog stays open, so the main window stays disabled.
        QVERIFY(!m_main->isEnabled());
        // The failed save left the file's original bytes whole.
        QCOMPARE(ReadBytes(Prefs()), prefs);
        // Once it can be written again, OK goes through.
        form->btnOK->click();
        QVERIFY(!form->isVisible());
        QVERIFY(ReadBytes(Prefs()).contains("Ask=0\r\nOverwrite=0\r\n"));
    }

    // cmbProfileChange is called after setting the index to load the selected profile into the
    // grids.
    void okWritesTheProfilesPageAndReloadsTheMainWindowsProfile()
    {
        auto form = MakeForm(QByteArray());
        form->show();
        form->pgcSetting->setCurrentIndex(1);
        form->cmbProfile->setCurrentIndex(0);
        form->cmbProfileChange();
        TValueListEditor *video = form->ProfileGrids->vleVideo;
        QCOMPARE(video->Values(QStringLiteral("Bit Rate")), QStringLiteral("800000"));
        // Rows are found by key. The codec is set by its caption, which is stored as Index=1.
        video->SetValue(video->FindRow(QStringLiteral("Bit Rate")), QStringLiteral("1200000"));
        video->SetValue(video->FindRow(QStringLiteral("Video Codec")), QStringLiteral("H.264"));
        form->btnOK->click();
        const QByteArray clip = ReadBytes(Profile(QStringLiteral("Clip")));
        // With List=0, the typed number is stored as both Caption and Value.
        QVERIFY(clip.contains(
            "[Bit Rate]\r\nSort=1\r\nList=0\r\ncmd=-b\r\nCaption=1200000\r\nValue=1200000\r\n"));
        QVERIFY(clip.contains("Value=mpeg4,libx264,\r\nIndex=1\r\n"));
        // The profile that was not selected keeps its bytes.
        QCOMPARE(ReadBytes(Profile(QStringLiteral("Other"))), ClipProfile);
        // Clip is the main window's current profile, so its save counts as one reload.
        QCOMPARE(m_mainProfileChanges, 1);

        // Another profile than the main window's: written, but no reload there.
        form->show();
        // Other is not the main window's current profile, so the count stays at 1.
        form->cmbProfile->setCurrentIndex(1);
        form->cmbProfileChange();
        form->btnOK->click();
        QCOMPARE(m_mainProfileChanges, 1);
    }

    // An installed program: the preferences and the profiles the user changes
    // live in the user's folders; a shipped profile is only ever read.
    void anInstalledProgramWritesOnlyTheUsersCopies()
    {
        // The config folder is created here; the profiles folder is left for the dialog to make.
        const QString user = m_dir->path() + QStringLiteral("/home/");
        m_session.UserConfigDir = user + QStringLiteral("config/");
        m_session.UserProfilesDir = user + QStringLiteral("data/Profiles/");
        QVERIFY(QDir().mkpath(m_session.UserConfigDir));
        const QString copy = m_session.UserProfilesDir + QStringLiteral("Clip.apf");
        // Bare line feeds, which a write back would turn into CR LF.
        const QByteArray shipped = QByteArray(ClipProfile).replace("\r\n", "\n");
        WriteBytes(Profile(QStringLiteral("Clip")), shipped);

        auto form = MakeForm(QByteArray());
        form->show();
        form->pgcSetting->setCurrentIndex(1);
        form->cmbProfile->setCurrentIndex(0);
        form->cmbProfileChange();
        TValueListEditor *video = form->ProfileGrids->vleVideo;
        QCOMPARE(video->Values(QStringLiteral("Bit Rate")), QStringLiteral("800000"));
        // OK without an edit: the preferences in the user's folder, no copy of the profile.
        form->btnOK->click();
        QVERIFY(m_messages.isEmpty());
        QVERIFY(QFile::exists(m_session.UserConfigDir + QStringLiteral("Preferences.ini")));
        QVERIFY(!QFile::exists(Prefs()));
        QVERIFY(!QFile::exists(copy));
        QCOMPARE(ReadBytes(Profile(QStringLiteral("Clip"))), shipped);
        QCOMPARE(m_mainProfileChanges, 1);

        // An edit goes into the user's copy, which the profile's name reads from then on.
        form->show();
        // No copy exists yet, so this reload reads the shipped profile. The edit below then
        // creates the copy, making its folder as needed.
        form->cmbProfileChange();
        video->SetValue(video->FindRow(QStringLiteral("Bit Rate")), QStringLiteral("1200000"));
        form->btnOK->click();
        QVERIFY(m_messages.isEmpty());
        QVERIFY(ReadBytes(copy).contains("Caption=1200000\r\nValue=1200000\r\n"));
        QCOMPARE(ReadBytes(Profile(QStringLiteral("Clip"))), shipped);
        QCOMPARE(m_mainProfileChanges, 2);
        // Switching to Other and back reloads Clip. The grid shows 1200000, so the user's copy is
        // read rather than the shipped file.
        form->show();
        form->cmbProfile->setCurrentIndex(1);
        form->cmbProfileChange();
        form->cmbProfile->setCurrentIndex(0);
        form->cmbProfileChange();
        QCOMPARE(video->Values(QStringLiteral("Bit Rate")), QStringLiteral("1200000"));
    }

    void aUsersProfileFolderThatCannotBeMadeIsSaidAndKeepsTheDialogOpen()
    {
        // A file where the user's data folder should be.
        const QString blocker = m_dir->path() + QStringLiteral("/blocker");
        // A plain file named "blocker" sits where the profiles folder must be made, so creating
        // "blocker/Profiles" fails.
        WriteBytes(blocker, "x");
        m_session.UserConfigDir = m_dir->path() + QStringLiteral("/config/");
        m_session.UserProfilesDir = blocker + QStringLiteral("/Profiles/");
        QVERIFY(QDir().mkpath(m_session.UserConfigDir));
        auto form = MakeForm(QByteArray());
        form->show();
        form->cmbProfile->setCurrentIndex(0);
        form->cmbProfileChange();
        TValueListEditor *video = form->ProfileGrids->vleVideo;
        video->SetValue(video->FindRow(QStringLiteral("Bit Rate")), QStringLiteral("64000"));
        form->btnOK->click();
        // The message names the profile file that could not be made. The dialog stays open, the
        // shipped profile is unchanged and no reload is counted.
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages.first().icon, QMessageBox::Critical);
        QVERIFY2(m_messages.first().text.startsWith(QStringLiteral("Cannot create file \"%1\". ")
                                                        .arg(blocker + QStringLiteral("/Profiles/Clip.apf"))),
                 qPrintable(m_messages.first().text));
        QVERIFY(form->isVisible());
        QCOMPARE(ReadBytes(Profile(QStringLiteral("Clip"))), ClipProfile);
        QCOMPARE(m_mainProfileChanges, 0);
    }

    void saveAsReplacesAnExistingFileWithTheEdits()
    {
        auto form = MakeForm(QByteArray());
        form->cmbProfile->setCurrentIndex(0);
        form->cmbProfileChange();
        TValueListEditor *video = form->ProfileGrids->vleVideo;
        video->SetValue(video->FindRow(QStringLiteral("Bit Rate")), QStringLiteral("64000"));
        // The target already holds other text, to show that Save as replaces it whole.
        const QString target = m_dir->filePath(QStringLiteral("copy.apf"));
        WriteBytes(target, "old text\r\n");
        QString asked;
        // The handler reports whether the form owns the dialog and supplies the target; returning
        // true accepts the name.
        form->SetSaveDialogHandler([&](QWidget *owner, QString &fileName) {
            asked = owner == form.get() ? QStringLiteral("owned") : QStringLiteral("not owned");
            fileName = target;
            return true;
        });
        form->btnSaveAs->click();
        QCOMPARE(asked, QStringLiteral("owned"));
        QVERIFY(m_messages.isEmpty());
        QByteArray expected = ClipProfile;
        expected.replace("Caption=800000\r\nValue=800000", "Caption=64000\r\nValue=64000");
        // Only the edited bit rate differs from the source, and the selected profile itself is not
        // written.
        QCOMPARE(ReadBytes(target), expected);
        QCOMPARE(ReadBytes(Profile(QStringLiteral("Clip"))), ClipProfile);
    }

    void saveAsWithoutAProfileOrWhenCancelledWritesNothing()
    {
        auto form = MakeForm(QByteArray());
        const QString target = m_dir->filePath(QStringLiteral("new.apf"));
        bool answer = true;
        // The handler supplies the target and returns whatever the test sets in answer.
        form->SetSaveDialogHandler([&](QWidget *, QString &fileName) {
            fileName = target;
            return answer;
        });
        // No profile is selected, so Save as writes nothing. Next, with a profile selected, the
        // handler refuses.
        QCOMPARE(form->cmbProfile->currentIndex(), -1);
        form->btnSaveAs->click();
        QVERIFY(!QFile::exists(target));
        form->cmbProfile->setCurrentIndex(0);
        answer = false;
        form->btnSaveAs->click();
        QVERIFY(!QFile::exists(target));
        QVERIFY(m_messages.isEmpty());
    }

    void browseButtonsFillTheirBoxes()
    {
        auto form = MakeForm(QByteArray());
        QStringList captions;
        QString picked = QStringLiteral("/picked");
        bool confirm = true;
        // Each caption gets " (not owned)" unless the form owns the dialog, and " preset" when a
        // folder was passed in.
        SetFolderHandler([&](QWidget *owner, const QString &caption, QString &folder) {
            captions << caption + (owner == form.get() ? "" : " (not owned)") +
                            (folder.isEmpty() ? "" : " preset");
            folder = picked;
            return confirm;
        });
        form->sbtnBrowse->click();
        form->SpeedButton1->click();
        // Both buttons add a trailing "/" to the picked folder.
        QCOMPARE(form->edtOutputDir->text(), QStringLiteral("/picked/"));
        QCOMPARE(form->edtWorkDir->text(), QStringLiteral("/picked/"));
        confirm = false;
        picked = QStringLiteral("/other");
        // A refused pick leaves the box unchanged.
        form->sbtnBrowse->click();
        QCOMPARE(form->edtOutputDir->text(), QStringLiteral("/picked/"));
        // Three equal captions, with neither suffix: both buttons use the output folder caption,
        // and the form owns every dialog.
        QCOMPARE(captions, QStringList(3, QStringLiteral("Select the output directory.")));
    }
};

// QTEST_MAIN creates the application and runs each private slot between init and cleanup. The moc
// include is needed because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestSettingForm)
#include "uitest_settings.moc"
