// The profile panel on its own, outside the main window: the profile it
// loads, and what it tells the window by its signals.
#include "windows/profiles/ProfilePanel.h"

#include "support/Sessions.h"
#include "windows/profiles/ValueListEditor.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Each slot gets a fresh window built in init and destroyed in cleanup. m_program is shared by all
// slots, so init removes and recopies the two profiles each time.
class ProfilePanelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_program.isValid());
        QDir().mkpath(m_program.filePath(QStringLiteral("Profiles")));
        for (const char *name : {"AVI - MPEG-4 MP3.apf", "Any device - MP4 H.264 AAC.apf"}) {
            const QString target = m_program.filePath(QStringLiteral("Profiles/") + QLatin1String(name));
            // QFile::copy does not overwrite an existing file, so the old copy is removed first.
            QFile::remove(target);
            QVERIFY(
                QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/Profiles/") + QLatin1String(name), target));
            // Owner write permission is added in case the source file is read-only, since
            // QFile::copy carries permissions over.
            QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
        }
        m_window = std::make_unique<QWidget>();
        m_window->resize(860, 480);
        auto *rows = new QWidget(m_window.get());
        rows->setGeometry(0, 0, 620, 120);
        m_panel = new TProfilePanel(NewSession(m_program.path()), rows, m_window.get(),
                                    QRect(630, 0, 230, 228), m_window.get());
        m_panel->AddRows(new QGridLayout(rows), 0);
        m_window->show();
        // Waits until the window is exposed, so later mouse clicks and key presses reach visible
        // widgets.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() { m_window.reset(); }

    void aChosenProfileFillsTheGridsAndNamesTheExtension()
    {
        // Both copied profiles are listed, yet none is chosen before RestoreProfile.
        QCOMPARE(m_panel->cmbProfile->count(), 2);
        QCOMPARE(m_panel->ProfileIndex(), -1);
        QSignalSpy extension(m_panel, &TProfilePanel::extensionChanged);
        QSignalSpy changed(m_panel, &TProfilePanel::profileChanged);

        // One restore emits extensionChanged once with '.mp4' and profileChanged once, and fills
        // the grids.
        m_panel->RestoreProfile(Mp4());
        QCOMPARE(m_panel->ProfileName(), QStringLiteral("Any device - MP4 H.264 AAC"));
        QCOMPARE(extension.count(), 1);
        QCOMPARE(extension.at(0).at(0).toString(), QStringLiteral(".mp4"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_panel->Grids->RowText(pgVideo, QStringLiteral("Bit Rate")), QStringLiteral("2000 kbps"));

        // The user's choice in the box loads the other one.
        m_panel->cmbProfile->setCurrentIndex(Avi());
        // QComboBox emits activated only for user choices, not for setCurrentIndex, so the test
        // emits it to trigger the load.
        Q_EMIT m_panel->cmbProfile->activated(Avi());
        QCOMPARE(extension.last().at(0).toString(), QStringLiteral(".avi"));
        QCOMPARE(changed.count(), 2);

        // A remembered index out of the list chooses none and keeps the grids.
        m_panel->RestoreProfile(7);
        QCOMPARE(m_panel->ProfileIndex(), -1);
        QCOMPARE(extension.count(), 2);
        QVERIFY(!m_panel->Grids->RowText(pgVideo, QStringLiteral("Bit Rate")).isEmpty());
    }

    void editsSavedInTheSettingsReloadOnlyTheProfileShown()
    {
        m_panel->RestoreProfile(Mp4());
        QSignalSpy changed(m_panel, &TProfilePanel::profileChanged);
        // Only a name equal to the shown profile reloads and emits profileChanged.
        m_panel->ReloadIfShown(QStringLiteral("AVI - MPEG-4 MP3"));
        QCOMPARE(changed.count(), 0);
        m_panel->ReloadIfShown(QStringLiteral("Any device - MP4 H.264 AAC"));
        QCOMPARE(changed.count(), 1);
    }

    void theBatchTakesTheGridsAsTheyAreAtStart()
    {
        m_panel->RestoreProfile(Mp4());
        const QString path = m_program.filePath(QStringLiteral("Profiles/Any device - MP4 H.264 AAC.apf"));
        // GridSnapshot returns a callable that holds the rows as they are now. Its lookup ignores
        // case, and an unknown key gives an empty string.
        const auto snapshot = m_panel->GridSnapshot(path);
        const QString before = snapshot(pgVideo, QStringLiteral("bit rate"));
        QCOMPARE(before, QStringLiteral("2000 kbps"));
        // A later load of other rows does not change what the batch took.
        m_panel->RestoreProfile(Avi());
        QVERIFY(m_panel->Grids->RowText(pgVideo, QStringLiteral("Bit Rate")) != before);
        QCOMPARE(snapshot(pgVideo, QStringLiteral("Bit Rate")), before);
        QCOMPARE(snapshot(pgVideo, QStringLiteral("no such row")), QString());
    }

    void theButtonsAndTheFolderAskTheWindow()
    {
        m_panel->RestoreProfile(Mp4());
        QSignalSpy settings(m_panel, &TProfilePanel::settingsRequested);
        QSignalSpy folder(m_panel, &TProfilePanel::outputFolderChanged);
        // The settings button reports the current profile's index. Typing into the folder field
        // emits the text so far, and the last emission is the full '/films/'.
        QTest::mouseClick(m_panel->bbtnSetting, Qt::LeftButton);
        QCOMPARE(settings.count(), 1);
        QCOMPARE(settings.at(0).at(0).toInt(), Mp4());
        m_panel->edtOutputDir->clear();
        QTest::keyClicks(m_panel->edtOutputDir, QStringLiteral("/films/"));
        QCOMPARE(folder.last().at(0).toString(), QStringLiteral("/films/"));
        QCOMPARE(m_panel->OutputFolder(), QStringLiteral("/films/"));
    }

private:
    // The positions of the two profiles in the box.
    int Mp4() const { return m_panel->cmbProfile->findText(QStringLiteral("Any device - MP4 H.264 AAC")); }
    int Avi() const { return m_panel->cmbProfile->findText(QStringLiteral("AVI - MPEG-4 MP3")); }

    // Lives for the whole test object, so every init reuses the same program folder.
    QTemporaryDir m_program;
    std::unique_ptr<QWidget> m_window;
    TProfilePanel *m_panel = nullptr;
};

QTEST_MAIN(ProfilePanelTest)
#include "uitest_ProfilePanel.moc"
