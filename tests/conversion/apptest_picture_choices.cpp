// The picture and crop choices of the tree's popup, made as a user makes
// them on the letterboxed test disc: they are kept with the item (and a
// title's go to its chapters), the crop dialog refuses a crop that leaves no
// picture, and a conversion started from the window with a custom crop gives
// the same ffmpeg filters and the same file as the terminal's --crop. The
// picture analysis in the tree's tooltips: started off the window's thread
// when first asked for, told when it comes, cancelled by another disc and
// by closing the window. The preview showing the picture as the conversion
// makes it.
#include "core/conversion/BatchDriver.h"
#include "core/conversion/PictureAnalyses.h"
#include "core/tasks/TaskModel.h"
#include "support/Controls.h"
#include "support/FakeToolProgram.h"
#include "support/MediaProbe.h"
#include "support/Processes.h"
#include "support/Sessions.h"
#include "windows/common/Dialogs.h"
#include "windows/main/MainForm.h"
#include "windows/preview/PreviewPanel.h"
#include "windows/profiles/SettingForm.h"
#include "windows/tasks/CropDialog.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QTreeView>

#include <memory>

namespace {

const QString kDisc = QStringLiteral(VELMORA_FIXTURE_DIR "/picture/letterbox_pal");
const QString kProgram = QStringLiteral(VELMORA_BIN_DIR "/velmora-ripper");
const QString kProfile = QStringLiteral("Any device - MP4 H.264 AAC");

QAction *ActionOf(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions())
        if (action->text() == text)
            return action;
    qFatal("no action %s", qPrintable(text));
    return nullptr;
}

QString CheckedText(QMenu *menu)
{
    for (QAction *action : menu->actions())
        if (action->isChecked())
            return action->text();
    return QString();
}

// The picture filters and display aspect of the ffmpeg command lines in the
// job logs under `folder` (the text after "-vf" or "-filter_complex", and after "-aspect").
QStringList FilterSwitches(const QString &folder)
{
    QStringList found;
    for (QDirIterator it(folder, {QStringLiteral("*.log")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString log = QString::fromUtf8(f.readAll());
        const QRegularExpression sw(
            QStringLiteral("(?:^|\\s)(-vf|-filter_complex|-aspect)\\s+('[^']*'|\\S+)"));
        for (auto i = sw.globalMatch(log); i.hasNext();) {
            const QRegularExpressionMatch m = i.next();
            found << m.captured(1) + QLatin1Char(' ') + m.captured(2);
        }
    }
    return found;
}

} // namespace

class PictureChoicesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void popupChoicesAreKeptWithTheItem();
    void customCropConvertsAsTheTerminalSwitch();
    void tooltipTellsTheAnalysis_data();
    void tooltipTellsTheAnalysis();
    void anotherDiscOrClosingCancelsTheAnalysis();
    void previewShowsThePictureOfTheOutput();

private:
    TTaskPanel *Tasks() const { return m_form->Tasks(); }
    void OpenPopup()
    {
        Tasks()->PopupMenu1->popup(Tasks()->ltvTask->viewport()->mapToGlobal(QPoint(10, 10)));
        QVERIFY(QTest::qWaitFor([this] { return Tasks()->PopupMenu1->isVisible(); }));
    }

    std::unique_ptr<QTemporaryDir> m_program, m_out, m_work, m_state;
    std::unique_ptr<TMainForm> m_form;
    std::unique_ptr<TSettingForm> m_settings;
};

void PictureChoicesTest::init()
{
    QVERIFY2(QFileInfo::exists(kDisc), "the picture test discs are made by the build");
    m_program = std::make_unique<QTemporaryDir>();
    m_out = std::make_unique<QTemporaryDir>();
    m_work = std::make_unique<QTemporaryDir>();
    m_state = std::make_unique<QTemporaryDir>();
    QVERIFY(LayOutFakeToolProgram(m_program->path(), m_out->path(), m_work->path()));
    // The real ffmpeg and ffprobe, and the H.264 profile alone.
    for (const char *tool : {"ffmpeg", "ffprobe"}) {
        const QString target = m_program->filePath(QLatin1String(tool));
        QVERIFY(QFile::remove(target));
        QVERIFY(QFile::link(QStandardPaths::findExecutable(QLatin1String(tool)), target));
    }
    QVERIFY(QFile::remove(m_program->filePath(QStringLiteral("Profiles/AVI - MPEG-4 MP3.apf"))));
    QVERIFY(
        QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/Profiles/") + kProfile + QStringLiteral(".apf"),
                    m_program->filePath(QStringLiteral("Profiles/") + kProfile + QStringLiteral(".apf"))));
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_state->path())); // the job logs
    SetMessageHandler([](const TMessageRequest &request) {
        return request.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    });
    m_form = std::make_unique<TMainForm>(NewSession(m_program->path()));
    m_form->Session().DiscReaderProgram = kProgram;
    m_settings = std::make_unique<TSettingForm>(m_form->Session(), m_form.get());
    m_form->AttachDialogs(nullptr, m_settings.get(), nullptr, nullptr, nullptr);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QCOMPARE(m_form->Profiles()->cmbProfile->currentText(), kProfile);
    m_form->OpenDvdFolder(kDisc);
    QVERIFY(Tasks()->Model()->TitleCount() >= 1);
    Tasks()->Tree()->SetFocusedIndex(Tasks()->Model()->index(0, 0));
}

void PictureChoicesTest::cleanup()
{
    m_settings.reset();
    m_form.reset();
    SetMessageHandler({});
    qunsetenv("XDG_STATE_HOME");
    m_program.reset();
    m_out.reset();
    m_work.reset();
    m_state.reset();
}

// Each choice is ticked when the popup opens again; a title's choice is its
// chapters' too; the crop dialog takes even numbers and refuses a crop that
// leaves no picture; Cancel keeps the crop chosen before.
void PictureChoicesTest::popupChoicesAreKeptWithTheItem()
{
    TTaskModel *model = Tasks()->Model();
    const QModelIndex title = model->index(0, 0);
    TaskItem *item = model->Item(title);
    OpenPopup();
    QCOMPARE(CheckedText(Tasks()->pmiPicture), QStringLiteral("Auto (as the analysis finds)"));
    QCOMPARE(CheckedText(Tasks()->pmiCrop), QStringLiteral("Auto (the black bars the analysis finds)"));

    const struct
    {
        const char *text;
        TPictureChoice choice;
    } pictures[] = {{"Deinterlace", TPictureChoice::Deinterlace},
                    {"Remove pulldown", TPictureChoice::RemovePulldown},
                    {"Leave as is", TPictureChoice::LeaveAsIs}};
    for (const auto &p : pictures) {
        ActionOf(Tasks()->pmiPicture, QLatin1String(p.text))->trigger();
        QVERIFY(item->PictureChoice == p.choice);
        for (int row = 0; row < model->rowCount(title); ++row)
            QVERIFY(model->Item(model->index(row, 0, title))->PictureChoice == p.choice);
        OpenPopup();
        QCOMPARE(CheckedText(Tasks()->pmiPicture), QLatin1String(p.text));
    }
    ActionOf(Tasks()->pmiCrop, QStringLiteral("None"))->trigger();
    QCOMPARE(item->CropChoice.Mode, TCropChoice::None);

    TCropDialog *dialog = Tasks()->CropDialog;
    ActionOf(Tasks()->pmiCrop, QStringLiteral("Custom..."))->trigger();
    QVERIFY(QTest::qWaitFor([dialog] { return dialog->isVisible(); }));
    // 720x576: a crop of all but 14 lines leaves no picture.
    dialog->spnTop->setValue(300);
    dialog->spnBottom->setValue(262);
    QVERIFY(!dialog->btnOK->isEnabled());
    QVERIFY(dialog->labPicture->text().contains(QLatin1String("leaves no picture")));
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    QVERIFY(dialog->isVisible());
    QCOMPARE(item->CropChoice.Mode, TCropChoice::None);
    // An odd number typed is taken as the even one below.
    dialog->spnTop->clear();
    QTest::keyClicks(dialog->spnTop, QStringLiteral("81"));
    dialog->spnTop->interpretText();
    dialog->spnBottom->setValue(80);
    dialog->spnLeft->setValue(8);
    dialog->spnRight->setValue(8);
    QVERIFY(dialog->btnOK->isEnabled());
    QCOMPARE(dialog->labPicture->text(), QStringLiteral("The picture left: 704 x 416 of 720 x 576."));
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(item->CropChoice.Mode, TCropChoice::Custom);
    QVERIFY((item->CropChoice.Crop == TPictureCrop{80, 80, 8, 8}));
    OpenPopup();
    QCOMPARE(CheckedText(Tasks()->pmiCrop), QStringLiteral("Custom..."));

    // Cancel: the crop chosen before holds; the dialog starts from it.
    ActionOf(Tasks()->pmiCrop, QStringLiteral("Custom..."))->trigger();
    QVERIFY(QTest::qWaitFor([dialog] { return dialog->isVisible(); }));
    QCOMPARE(dialog->spnTop->value(), 80);
    dialog->spnTop->setValue(100);
    QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
    QVERIFY((item->CropChoice.Crop == TPictureCrop{80, 80, 8, 8}));
    Tasks()->PopupMenu1->hide();
}

// The window's conversion with "Leave as is" and a custom crop of 80 lines
// top and bottom and 8 columns each side: 704x416 at the cropped picture's
// own shape, with the same filter switches as the terminal's
// --deinterlace off --crop 80:80:8:8 on the same disc.
void PictureChoicesTest::customCropConvertsAsTheTerminalSwitch()
{
    m_settings->SetRoadChoice(QStringLiteral("direct"));
    TTaskModel *model = Tasks()->Model();
    CheckOnly(*model, {{1, 0}});
    ActionOf(Tasks()->pmiPicture, QStringLiteral("Leave as is"))->trigger();
    ActionOf(Tasks()->pmiCrop, QStringLiteral("Custom..."))->trigger();
    TCropDialog *dialog = Tasks()->CropDialog;
    QVERIFY(QTest::qWaitFor([dialog] { return dialog->isVisible(); }));
    dialog->spnTop->setValue(80);
    dialog->spnBottom->setValue(80);
    dialog->spnLeft->setValue(8);
    dialog->spnRight->setValue(8);
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);

    QList<TBatchSummary> finished;
    connect(m_form->BatchDriver(), &TBatchDriver::batchFinished, this,
            [&finished](const TBatchSummary &summary) { finished << summary; });
    QTest::mouseClick(Control<QWidget>(*m_form, "imgStart"), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&finished] { return !finished.isEmpty(); }, 300000));
    QCOMPARE(finished.first().Outcome, TBatchOutcome::Completed);
    const QStringList files = QDir(m_out->path()).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    const QString file = m_out->filePath(files.first());
    const QStringList size =
        QString::fromUtf8(media::Run(QStringLiteral("ffprobe"),
                                     {QStringLiteral("-v"), QStringLiteral("error"),
                                      QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                                      QStringLiteral("-show_entries"), QStringLiteral("stream=width,height"),
                                      QStringLiteral("-of"), QStringLiteral("csv=p=0"), file}))
            .trimmed()
            .split(QLatin1Char(','));
    QCOMPARE(size, (QStringList{QStringLiteral("704"), QStringLiteral("416")}));
    QVERIFY(qAbs(media::DisplayAspect(file) - 704.0 * 64 / 45 / 416) < 0.02);
    const QStringList window = FilterSwitches(m_state->path());
    QVERIFY(window.join(QLatin1Char(' ')).contains(QLatin1String("crop=704:416:8:80")));

    // The terminal, with its switches, into other folders and logs.
    QTemporaryDir out, work, state;
    QProcess p;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_STATE_HOME"), state.path());
    p.setProcessEnvironment(environment);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(kProgram, {QStringLiteral("--rip"), kDisc, QStringLiteral("--items"), QStringLiteral("1"),
                       QStringLiteral("--output"), out.path(), QStringLiteral("--work"), work.path(),
                       QStringLiteral("--road"), QStringLiteral("direct"), QStringLiteral("--profile"),
                       kProfile, QStringLiteral("--deinterlace"), QStringLiteral("off"),
                       QStringLiteral("--crop"), QStringLiteral("80:80:8:8")});
    QVERIFY(p.waitForFinished(300000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    QCOMPARE(FilterSwitches(state.path()), window);
}

// ---------------------------------------------------------------- the analysis in the tooltip

namespace {

// The tooltip the tree shows over `index`, asked as the mouse asks it; how
// long the window took to answer goes to `ms`.
QString AskTip(QTreeView *tree, const QModelIndex &index, qint64 *ms = nullptr)
{
    const QPoint pos = tree->visualRect(index).center();
    QHelpEvent event(QEvent::ToolTip, pos, tree->viewport()->mapToGlobal(pos));
    QElapsedTimer clock;
    clock.start();
    QApplication::sendEvent(tree->viewport(), &event);
    if (ms)
        *ms = clock.elapsed();
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The disc readers of this test's own process tree that read samples of the
// test disc `disc` (other tests running at the same time read the same discs).
QList<qint64> SampleReaders(const QString &disc)
{
    QProcess pgrep;
    pgrep.start(QStringLiteral("pgrep"), {QStringLiteral("-f"), QStringLiteral("read-samples.*") + disc});
    pgrep.waitForFinished();
    QList<qint64> ours;
    const qint64 self = QCoreApplication::applicationPid();
    for (const QByteArray &word : pgrep.readAllStandardOutput().split('\n')) {
        const qint64 pid = word.trimmed().toLongLong();
        if (pid <= 0 || !ProcessIsAlive(pid))
            continue;
        for (qint64 p = pid; p > 1 && ProcessIsAlive(p); p = ProcessParent(p))
            if (ProcessParent(p) == self) {
                ours << pid;
                break;
            }
    }
    return ours;
}

// Whether a disc reader of this test still reads samples of `disc`.
bool ReadsSamples(const QString &disc)
{
    return !SampleReaders(disc).isEmpty();
}

} // namespace

void PictureChoicesTest::tooltipTellsTheAnalysis_data()
{
    QTest::addColumn<QString>("disc");
    QTest::addColumn<QString>("picture");
    QTest::newRow("interlaced") << QStringLiteral("interlaced_pal")
                                << QStringLiteral(
                                       "Picture: Interlaced video, top field first, 50 fields a second; "
                                       "no black bars");
    QTest::newRow("letterboxed") << QStringLiteral("letterbox_pal")
                                 << QStringLiteral(
                                        "Picture: Progressive, 25 fps; black bars 74 lines top and bottom");
}

// The first tooltip over a title starts its analysis and says so at once;
// asked again meanwhile, it starts no second one; the answer then shows in
// the tooltip still open, and in the title's and its chapters' tooltips after.
void PictureChoicesTest::tooltipTellsTheAnalysis()
{
    QFETCH(QString, disc);
    QFETCH(QString, picture);
    m_form->OpenDvdFolder(QStringLiteral(VELMORA_FIXTURE_DIR "/picture/") + disc);
    TTaskModel *model = Tasks()->Model();
    const QModelIndex title = model->index(0, 0);
    qint64 ms = 0;
    QString tip = AskTip(Tasks()->ltvTask, title, &ms);
    QVERIFY2(ms < 1000, qPrintable(QString::number(ms))); // the window is not kept waiting
    QVERIFY2(tip.endsWith(QLatin1String("\nPicture: being analysed...")), qPrintable(tip));
    QVERIFY(Tasks()->PictureAnalyses()->IsPending(1));
    QVERIFY(!Tasks()->PictureAnalyses()->Request(*model->Item(title)));
    QVERIFY(AskTip(Tasks()->ltvTask, title).endsWith(QLatin1String("being analysed...")));
    QVERIFY(QTest::qWaitFor([&] { return model->Item(title)->Picture.Analysed; }, 60000));
    QVERIFY(!Tasks()->PictureAnalyses()->IsRunning());
    // The tooltip still open tells the answer (on a busy machine it may have
    // timed out before the analysis came).
    QTRY_VERIFY2(!QToolTip::isVisible() || QToolTip::text().endsWith(picture), qPrintable(QToolTip::text()));
    QVERIFY(AskTip(Tasks()->ltvTask, title).endsWith(picture));
    if (model->rowCount(title) > 0)
        QVERIFY(AskTip(Tasks()->ltvTask, model->index(0, 0, title)).endsWith(picture));
    QVERIFY(!Tasks()->PictureAnalyses()->IsPending(1)); // asked again: known, not run again

    // The choices made show below.
    Tasks()->Tree()->SetFocusedIndex(title);
    ActionOf(Tasks()->pmiPicture, QStringLiteral("Leave as is"))->trigger();
    ActionOf(Tasks()->pmiCrop, QStringLiteral("None"))->trigger();
    QVERIFY(AskTip(Tasks()->ltvTask, title)
                .endsWith(picture + QStringLiteral("\nChosen: leave the picture as it is; no crop")));
    QToolTip::hideText();
}

// Opening another disc cancels the analysis running for the one before (its
// tools end; its answer is not taken for a title of the new disc); closing
// the window cancels the one running then.
void PictureChoicesTest::anotherDiscOrClosingCancelsTheAnalysis()
{
    TTaskModel *model = Tasks()->Model();
    AskTip(Tasks()->ltvTask, model->index(0, 0));
    QVERIFY(Tasks()->PictureAnalyses()->IsRunning());
    QVERIFY(QTest::qWaitFor([] { return ReadsSamples(QStringLiteral("letterbox_pal")); }, 10000));
    m_form->OpenDvdFolder(QStringLiteral(VELMORA_FIXTURE_DIR "/picture/interlaced_pal"));
    QVERIFY(!Tasks()->PictureAnalyses()->IsRunning());
    QVERIFY(QTest::qWaitFor([] { return !ReadsSamples(QStringLiteral("letterbox_pal")); }, 5000));
    QTest::qWait(3000); // time for a late answer to land, were it taken
    QVERIFY(!model->Item(model->index(0, 0))->Picture.Analysed);
    QVERIFY(model->Item(model->index(0, 0))->Picture.Error.isEmpty());

    AskTip(Tasks()->ltvTask, model->index(0, 0));
    QVERIFY(QTest::qWaitFor([] { return ReadsSamples(QStringLiteral("interlaced_pal")); }, 10000));
    const QList<qint64> readers = SampleReaders(QStringLiteral("interlaced_pal"));
    QToolTip::hideText();
    QElapsedTimer clock;
    clock.start();
    m_settings.reset();
    m_form.reset();
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    // Its readers are gone (a reader left running would no longer be a child of
    // this process once its parent is gone, so each is asked by its number).
    for (const qint64 pid : readers)
        QVERIFY2(!ProcessIsAlive(pid), qPrintable(QString::number(pid)));
    QVERIFY(!ReadsSamples(QStringLiteral("interlaced_pal")));
}

// ---------------------------------------------------------------- the preview

// The preview shows the item's picture through the filters its conversion
// gets: a custom crop at once, nothing for "Leave as is" without a crop,
// and with "Auto" the bars the analysis finds, once it comes (the item
// plays meanwhile). Each change reaches the picture that plays.
void PictureChoicesTest::previewShowsThePictureOfTheOutput()
{
    TTaskModel *model = Tasks()->Model();
    const QModelIndex title = model->index(0, 0);
    TCropChoice custom;
    custom.Mode = TCropChoice::Custom;
    custom.Crop = {80, 80, 8, 8};
    model->SetPictureChoice(title, TPictureChoice::LeaveAsIs);
    model->SetCropChoice(title, custom);
    TMpvDvdNavigator *navigator = m_form->Preview()->Navigator();
    m_form->Preview()->Play();
    QTRY_VERIFY_WITH_TIMEOUT(navigator->FileLoaded(), 30000);
    // 704x416 of pixels 64:45 wide (a 16:9 PAL frame's).
    QTRY_COMPARE_WITH_TIMEOUT(navigator->DisplaySize(), QSize(1001, 416), 10000);
    QVERIFY2(navigator->VideoFilter().contains(QLatin1String("crop=704:416:8:80")),
             qPrintable(navigator->VideoFilter()));
    // (a paused picture would show the new chain only at the next frame)

    TCropChoice none;
    none.Mode = TCropChoice::None;
    model->SetCropChoice(title, none);
    QCOMPARE(navigator->VideoFilter(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(navigator->DisplaySize(), QSize(1024, 576), 10000);

    model->SetCropChoice(title, TCropChoice());
    model->SetPictureChoice(title, TPictureChoice::Auto);
    QVERIFY(Tasks()->PictureAnalyses()->IsPending(1));
    QVERIFY(QTest::qWaitFor([&] { return model->Item(title)->Picture.Analysed; }, 60000));
    // On a busy machine the short clip may have played to its end before the
    // analysis came: then the next Play shows it.
    if (navigator->State() != TGraphState::Playing && navigator->State() != TGraphState::Paused) {
        m_form->Preview()->Play();
        QTRY_VERIFY_WITH_TIMEOUT(navigator->FileLoaded(), 30000);
    }
    QVERIFY2(navigator->VideoFilter().contains(QLatin1String("crop=720:428:0:74")),
             qPrintable(navigator->VideoFilter()));
    QTRY_COMPARE_WITH_TIMEOUT(navigator->DisplaySize(), QSize(1024, 428), 10000);
    m_form->Preview()->Stop();
}

QTEST_MAIN(PictureChoicesTest)
#include "apptest_picture_choices.moc"
