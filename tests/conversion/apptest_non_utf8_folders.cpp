// Folders whose names are not UTF-8 (Latin-1 bytes, as an old disc copy may
// have) chosen inside the window: a disc folder given by the folder chooser
// (which gives the name as Qt decoded it, each byte it cannot read as U+FFFD)
// or dropped (a file URL carries the name's bytes), and an output folder from
// the chooser. The disc opens, a job of it is named by the folder's real name,
// converts with the real ffmpeg into that output folder, and its log names the
// folder.
#include "core/conversion/QueueRunner.h"
#include "core/tasks/TaskModel.h"
#include "support/Controls.h"
#include "support/FakeToolProgram.h"
#include "support/MediaProbe.h"
#include "support/Sessions.h"
#include "windows/common/Dialogs.h"
#include "windows/main/MainForm.h"
#include "windows/profiles/SettingForm.h"
#include "windows/tasks/QueuePanel.h"

#include <QDir>
#include <QDirIterator>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kDisc = QStringLiteral(VELMORA_FIXTURE_DIR "/pal_two_sets");
const QString kProgram = QStringLiteral(VELMORA_BIN_DIR "/velmora-ripper");

// The text of every job log under `folder`.
QString Logs(const QString &folder)
{
    QString text;
    for (QDirIterator it(folder, {QStringLiteral("*.log")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(f.readAll());
    }
    return text;
}

} // namespace

class NonUtf8FoldersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void aLatin1DiscOpensAndConvertsIntoALatin1Folder_data();
    void aLatin1DiscOpensAndConvertsIntoALatin1Folder();

private:
    std::unique_ptr<QTemporaryDir> m_program, m_out, m_work, m_state, m_root;
    std::unique_ptr<TMainForm> m_form;
    std::unique_ptr<TSettingForm> m_settings;
    QStringList m_messages;
    QByteArray m_disc, m_output; // the Latin-1 folders' own bytes
};

void NonUtf8FoldersTest::init()
{
    m_program = std::make_unique<QTemporaryDir>();
    m_out = std::make_unique<QTemporaryDir>();
    m_work = std::make_unique<QTemporaryDir>();
    m_state = std::make_unique<QTemporaryDir>();
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(LayOutFakeToolProgram(m_program->path(), m_out->path(), m_work->path()));
    for (const char *tool : {"ffmpeg", "ffprobe"}) {
        const QString target = m_program->filePath(QLatin1String(tool));
        QVERIFY(QFile::remove(target));
        QVERIFY(QFile::link(QStandardPaths::findExecutable(QLatin1String(tool)), target));
    }
    // A copy of the test disc in "café-disc" and an output folder "sortie-été", in Latin-1.
    const QByteArray root = QFile::encodeName(m_root->path());
    m_disc = root + "/caf\xe9-disc";
    m_output = root + "/sortie-\xe9t\xe9";
    QCOMPARE(::mkdir(m_disc.constData(), 0700), 0);
    QCOMPARE(::mkdir((m_disc + "/VIDEO_TS").constData(), 0700), 0);
    QCOMPARE(::mkdir(m_output.constData(), 0700), 0);
    // Files with text names, copied into the folder through a link with a text name.
    const QString copy = m_root->filePath(QStringLiteral("copy"));
    QCOMPARE(::symlink(m_disc.constData(), QFile::encodeName(copy).constData()), 0);
    const QDir source(kDisc + QStringLiteral("/VIDEO_TS"));
    for (const QString &name : source.entryList(QDir::Files))
        QVERIFY(QFile::copy(source.filePath(name), copy + QStringLiteral("/VIDEO_TS/") + name));
    QVERIFY(QFile::remove(copy));

    qputenv("XDG_STATE_HOME", QFile::encodeName(m_state->path())); // the links, the queue and the logs
    m_messages.clear();
    SetMessageHandler([this](const TMessageRequest &request) {
        m_messages << request.caption + QStringLiteral(": ") + request.text;
        return request.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    });
    m_form = std::make_unique<TMainForm>(NewSession(m_program->path()));
    m_form->Session().DiscReaderProgram = kProgram;
    m_settings = std::make_unique<TSettingForm>(m_form->Session(), m_form.get());
    m_form->AttachDialogs(nullptr, m_settings.get(), nullptr, nullptr, nullptr);
    m_settings->SetRoadChoice(QStringLiteral("direct"));
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void NonUtf8FoldersTest::cleanup()
{
    m_settings.reset();
    m_form.reset();
    SetMessageHandler({});
    SetFolderHandler({});
    qunsetenv("XDG_STATE_HOME");
    // Names the temporary folder can remove.
    const QByteArray root = QFile::encodeName(m_root->path());
    ::rename(m_disc.constData(), (root + "/disc").constData());
    ::rename(m_output.constData(), (root + "/out").constData());
    m_root.reset();
    m_program.reset();
    m_out.reset();
    m_work.reset();
    m_state.reset();
}

void NonUtf8FoldersTest::aLatin1DiscOpensAndConvertsIntoALatin1Folder_data()
{
    QTest::addColumn<bool>("dropped");
    QTest::newRow("the folder chooser") << false;
    QTest::newRow("a drop") << true;
}

void NonUtf8FoldersTest::aLatin1DiscOpensAndConvertsIntoALatin1Folder()
{
    QFETCH(bool, dropped);
    // What a chooser gives: the name as Qt decodes it, each Latin-1 byte as U+FFFD.
    QString chosen;
    SetFolderHandler([&chosen](QWidget *, const QString &, QString &folder) {
        folder = chosen;
        return true;
    });
    const QString lostDisc = QFile::decodeName(m_disc);
    QVERIFY(lostDisc.contains(QChar::ReplacementCharacter));
    QVERIFY(!QFileInfo::exists(lostDisc));
    if (dropped) {
        // A file manager's URL: the name's bytes, percent-encoded.
        QMimeData data;
        data.setData(QStringLiteral("text/uri-list"), "file://" + m_disc.toPercentEncoding("/") + "\r\n");
        // As the window system delivers it: the drag enters, then it drops.
        const QPoint at = m_form->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_form.get(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_form.get(), &drop);
    } else {
        chosen = lostDisc;
        QTest::mouseClick(Control<QToolButton>(*m_form, "sbtnOpenDir"), Qt::LeftButton);
    }
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
    TTaskModel *model = m_form->Tasks()->Model();
    QCOMPARE(model->TitleCount(), 2);
    QVERIFY(m_form->Session().DVDInfo.VideoTsPath.endsWith(QLatin1String("/VIDEO_TS/")));

    // The output folder from the chooser.
    chosen = QFile::decodeName(m_output);
    QTest::mouseClick(m_form->Profiles()->bbtnBrowser, Qt::LeftButton);
    const QString output = m_form->Profiles()->edtOutputDir->text();
    QVERIFY2(QFileInfo(output).isDir(), qPrintable(output));

    // A job of its first chapter, named by the disc folder's real name.
    CheckOnly(*model, {{1, 1}});
    TQueuePanel *queue = m_form->Queue();
    QTest::mouseClick(queue->btnAdd, Qt::LeftButton);
    QCOMPARE(queue->lstJobs->topLevelItemCount(), 1);
    const QString caption = queue->Jobs().first().Caption();
    QVERIFY2(caption.startsWith(QStringLiteral("caf\\xE9-disc: ")), qPrintable(caption));

    int ends = 0;
    connect(m_form->QueueRunner(), &TQueueRunner::queueFinished, this, [&ends] { ++ends; });
    QTest::mouseClick(Control<QWidget>(*m_form, "imgStart"), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&ends] { return ends > 0; }, 300000));
    queue->Refresh();
    const TQueueJob job = queue->Jobs().first();
    QVERIFY2(job.Status == TQueueStatus::Converted,
             qPrintable(job.Reason + QLatin1Char('\n') + job.ToolLines));

    // The file is in the Latin-1 folder itself, read here through a link with a text name.
    const QString readable = m_root->filePath(QStringLiteral("readable"));
    QCOMPARE(::symlink(m_output.constData(), QFile::encodeName(readable).constData()), 0);
    const QStringList files = QDir(readable).entryList(QDir::Files);
    QCOMPARE(files, QStringList{QStringLiteral("Title01-Chapter01.avi")});
    const QString file = readable + QStringLiteral("/") + files.first();
    QVERIFY(qAbs(media::StreamSeconds(file, QStringLiteral("v")) - 2.0) < 0.2);
    QVERIFY(qAbs(media::StreamSeconds(file, QStringLiteral("a")) - 2.0) < 0.2);
    QCOMPARE(media::Codecs(file, QStringLiteral("v")), QStringList{QStringLiteral("mpeg4")});
    QCOMPARE(media::Codecs(file, QStringLiteral("a")), QStringList{QStringLiteral("mp3")});
    QFile::remove(readable);

    // The job's log names the disc folder by its real name, and the link it was read through.
    const QString log = Logs(m_state->path());
    QVERIFY2(log.contains(QLatin1String("/caf\\xE9-disc/VIDEO_TS/ (read through ")), qPrintable(log));
}

QTEST_MAIN(NonUtf8FoldersTest)
#include "apptest_non_utf8_folders.moc"
