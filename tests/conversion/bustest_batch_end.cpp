// The main window telling the desktop about a batch, on a session bus of the
// test's own (dbus-run-session): the notification at the end of a batch when
// the user is not watching the window, its "Open folder" button, no
// notification while the window is watched, nothing amiss when no
// notification service runs, and the batch's progress on the taskbar entry.
// The batches are real ones, on a test disc with the fake tools; the
// notification service is a stand-in on a connection of its own.
#include "core/conversion/BatchDriver.h"
#include "core/session/ProgramInfo.h"
#include "core/tasks/TaskModel.h"
#include "support/Controls.h"
#include "support/FakeToolProgram.h"
#include "support/Sessions.h"
#include "windows/common/Dialogs.h"
#include "windows/main/MainForm.h"
#include "windows/profiles/SettingForm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusContext>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>

#include <algorithm>
#include <memory>

namespace {

// The disc opened in init, which requires its task model to list exactly two titles; the pairs
// given to CheckOnly pick entries of this disc's task list.
const QString kDisc = QStringLiteral(VELMORA_FIXTURE_DIR "/pal_two_sets");
// The application name every recorded Notify must carry.
const QString kProduct = QStringLiteral("Velmora DVD to MPEG Ripper");
// The well-known name and object path of the desktop notification service; init takes this name on
// the second connection and cleanup drops it, so the program's calls under this name reach
// TFakeNotifications.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// Every recorded launcher Update must come from this object path.
const QString kLauncherPath = QStringLiteral("/com/velmora/ripper/LauncherEntry");
// Upper bound, two minutes, for a whole batch; the stopped taskbar case also waits this long for
// the progress bar to reach 30.
constexpr int kBatchTimeoutMs = 120000;

// One recorded Notify call; Id is the id returned to the caller, which the test later puts into
// ActionInvoked and NotificationClosed signals.
struct TNotifyCall
{
    QString AppName;
    QString Summary;
    QString Body;
    QStringList Actions;
    uint Id = 0;
};

// Stands in for the desktop's notification service: records each Notify and
// answers with a new id.
class TFakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // Cleared in init, so each test sees only the notifications of its own batches.
    QList<TNotifyCall> Calls;
    // Incremented before each use and never reset, so the first notification gets id 42 and ids
    // stay distinct across all tests of the run.
    uint NextId = 41;

public Q_SLOTS:
    // The arguments follow the notification interface's order: application name, id to replace,
    // icon, summary, body, actions, hints and timeout; the unnamed ones are accepted and ignored.
    uint Notify(const QString &appName, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &, int)
    {
        // The pre-increment stores and returns the same new id, e.g. 42 for the first call.
        Calls.append({appName, summary, body, actions, ++NextId});
        return NextId;
    }
    // Advertises actions and a body; RoundTripToTheService also calls it because its reply can
    // only come after the service connection has handled what was queued before it.
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
};

// Records the taskbar entry's Update signals.
class TLauncherListener : public QObject, protected QDBusContext
{
    Q_OBJECT

public:
    // One Update signal as received; Path is taken from the message itself because the signal's
    // arguments do not carry it.
    struct TUpdate
    {
        QString Path;
        QString AppUri;
        QVariantMap Properties;
    };
    QList<TUpdate> Updates;

public Q_SLOTS:
    // QDBusContext::message() describes the message being delivered only while a D-Bus call runs
    // this slot, so the sender's path is captured here and not later.
    void Update(const QString &appUri, const QVariantMap &properties)
    {
        Updates.append({message().path(), appUri, properties});
    }
};

} // namespace

class BatchEndTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void notifiesAUserWhoIsNotWatching_data();
    void notifiesAUserWhoIsNotWatching();
    void noNotificationWhileTheWindowIsWatched();
    void nothingAmissWithoutANotificationService();
    void taskbarEntryShowsTheBatchProgress_data();
    void taskbarEntryShowsTheBatchProgress();

private:
    // Forwards to the shared helper with the form's task model, so a test names only the entries
    // to check.
    void CheckOnly(const QList<QPair<int, int>> &items) { ::CheckOnly(*m_form->Tasks()->Model(), items); }
    // Starts the batch by clicking the start picture button, as a user would.
    void Start() { QTest::mouseClick(Control<TPictureButton>(*m_form, "imgStart"), Qt::LeftButton); }
    // True once batchFinished has been recorded; because it only tests that m_finished is
    // non-empty, a test running a second batch must clear m_finished first.
    bool WaitForBatch()
    {
        return QTest::qWaitFor([this] { return !m_finished.isEmpty(); }, kBatchTimeoutMs);
    }
    // Another window of the desktop takes the focus: the user works elsewhere.
    void LookElsewhere();
    // Waits until everything the program sent on the session bus before now
    // has reached the service's connection and been answered: a call to the
    // stand-in service queues behind them.
    bool RoundTripToTheService();
    // Each message box shown so far as "caption: text", e.g. "Complete: The conversion is
    // completed successfully.".
    QStringList Messages() const;

    // Built with an empty name, which leaves it unconnected until initTestCase replaces it with
    // the real second connection.
    QDBusConnection m_serviceBus{QString()}; // the stand-in service's connection
    // Both objects live for the whole run, registered once on m_serviceBus in initTestCase.
    std::unique_ptr<TFakeNotifications> m_service;
    std::unique_ptr<TLauncherListener> m_listener;
    // Recreated in init and removed in cleanup, so every test works in empty folders.
    std::unique_ptr<QTemporaryDir> m_program, m_out, m_work;
    std::unique_ptr<TMainForm> m_form;
    std::unique_ptr<TSettingForm> m_settings;
    std::unique_ptr<QWidget> m_elsewhere;
    // Message box requests caught by the handler set in init, which answers Ok so no dialog blocks
    // the batch.
    QList<TMessageRequest> m_messages;
    // URLs the program asked to open; the opener set in init only records them and reports
    // success.
    QList<QUrl> m_opened;
    QList<TBatchSummary> m_finished;
};

void BatchEndTest::initTestCase()
{
    // Fails at once with a hint when there is no session bus, which the script running this test
    // provides.
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
    // A named connection of its own, so calls and signals between it and the program pass through
    // the bus in order like those of a separate process.
    m_serviceBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stand-in"));
    QVERIFY(m_serviceBus.isConnected());
    m_service = std::make_unique<TFakeNotifications>();
    // ExportAllSlots makes Notify and GetCapabilities callable over the bus.
    QVERIFY(m_serviceBus.registerObject(kPath, m_service.get(), QDBusConnection::ExportAllSlots));
    m_listener = std::make_unique<TLauncherListener>();
    // Empty service and path match any sender and object; only the launcher entry interface's
    // Update member is taken.
    QVERIFY(m_serviceBus.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                 QStringLiteral("Update"), m_listener.get(),
                                 SLOT(Update(QString, QVariantMap))));
}

void BatchEndTest::init()
{
    // Registered for each test because nothingAmissWithoutANotificationService drops the name and
    // cleanup drops it again.
    QVERIFY(m_serviceBus.registerService(kService));
    m_service->Calls.clear();
    m_listener->Updates.clear();
    m_program = std::make_unique<QTemporaryDir>();
    m_out = std::make_unique<QTemporaryDir>();
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_program->isValid() && m_out->isValid() && m_work->isValid());
    QVERIFY(LayOutFakeToolProgram(m_program->path(), m_out->path(), m_work->path()));

    // Read by the tool scripts laid out in LayOutFakeToolProgram; set before the form exists and
    // removed in cleanup.
    qputenv("FAKE_TOOL_PACE", "0.02");
    qputenv("FAKE_TOOL_STEPS", "50");
    qputenv("FAKE_TOOL_DURATION", "2");

    m_messages.clear();
    m_opened.clear();
    // Returning Ok keeps any message box from waiting for a user.
    SetMessageHandler([this](const TMessageRequest &request) {
        m_messages << request;
        return QMessageBox::Ok;
    });
    SetUrlOpener([this](const QUrl &url) {
        m_opened << url;
        return true;
    });

    // The session is built on the program folder laid out above.
    m_form = std::make_unique<TMainForm>(NewSession(m_program->path()));
    TMainForm *form = m_form.get();
    m_settings = std::make_unique<TSettingForm>(form->Session(), form);
    // Only the settings dialog is attached; the tests reach its chkExit box through m_settings.
    m_form->AttachDialogs(nullptr, m_settings.get(), nullptr, nullptr, nullptr);
    m_finished.clear();
    connect(m_form->BatchDriver(), &TBatchDriver::batchFinished, this,
            [this](const TBatchSummary &summary) { m_finished << summary; });
    m_form->show();
    // The form must be the active window, so a batch counts as watched unless a test calls
    // LookElsewhere.
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    // Opening the disc may show messages of its own, so m_messages is cleared once more afterwards
    // and only the batch's messages are counted.
    m_form->OpenDvdFolder(kDisc);
    QCOMPARE(m_form->Tasks()->Model()->TitleCount(), 2);
    m_messages.clear();
}

void BatchEndTest::cleanup()
{
    // The settings form, which was given the main form at construction, goes first, then the main
    // form and the other window.
    m_settings.reset();
    m_form.reset();
    m_elsewhere.reset();
    SetMessageHandler({});
    SetUrlOpener({});
    // FAKE_FFMPEG_EXIT is set by only one data row but removed for every test, so no failing tool
    // leaks into the next one.
    for (const char *name : {"FAKE_TOOL_PACE", "FAKE_TOOL_STEPS", "FAKE_TOOL_DURATION", "FAKE_FFMPEG_EXIT"})
        qunsetenv(name);
    m_program.reset();
    m_out.reset();
    m_work.reset();
    // Frees the well-known name so the next init can take it again.
    m_serviceBus.unregisterService(kService);
}

void BatchEndTest::LookElsewhere()
{
    // A separate top-level window; showing and activating it takes the focus away from the main
    // form.
    m_elsewhere = std::make_unique<QWidget>();
    m_elsewhere->setWindowTitle(QStringLiteral("Another program"));
    m_elsewhere->resize(200, 100);
    m_elsewhere->show();
    m_elsewhere->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_elsewhere.get()));
    // Confirms that the platform really moved the activation away from the main form.
    QVERIFY(!m_form->isActiveWindow());
}

bool BatchEndTest::RoundTripToTheService()
{
    const QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("GetCapabilities"));
    // Sent asynchronously on the default session connection; qWaitFor keeps this thread's event
    // loop turning, which the service object on the second connection needs in order to answer.
    QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(call));
    // False when no reply arrives within 30 s or when the reply is an error.
    return QTest::qWaitFor([&] { return watcher.isFinished(); }, 30000) && !watcher.isError();
}

QStringList BatchEndTest::Messages() const
{
    // Joins caption and text so a test can compare whole lines.
    QStringList texts;
    for (const TMessageRequest &m : m_messages)
        texts << m.caption + QStringLiteral(": ") + m.text;
    return texts;
}

// ---------------------------------------------------------------- the notification

void BatchEndTest::notifiesAUserWhoIsNotWatching_data()
{
    // True makes the second tool exit with code 1, so both items fail.
    QTest::addColumn<bool>("itemsFail");
    // Sets the settings form's exit box: the program closes at the end of the batch.
    QTest::addColumn<bool>("exits");
    QTest::addColumn<QString>("key"); // the button the user presses
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("body");
    // key "open-folder" is the notification's own button; "default" is what a click on the pop-up
    // body sends.
    QTest::newRow("converted, Open folder") << false << false << "open-folder"
                                            << "Conversion completed"
                                            << "2 items converted, none failed.";
    QTest::newRow("converted, a click on the pop-up") << false << false << "default"
                                                      << "Conversion completed"
                                                      << "2 items converted, none failed.";
    // With both items failing the body reads "0 items converted, 2 failed." and the summary
    // changes.
    QTest::newRow("failed") << true << false << "open-folder"
                            << "Conversion completed with failures"
                            << "0 items converted, 2 failed.";
    // An empty key: this row returns before any button is pressed.
    QTest::newRow("the program exits at the end") << false << true << ""
                                                  << "Conversion completed"
                                                  << "2 items converted, none failed.";
}

void BatchEndTest::notifiesAUserWhoIsNotWatching()
{
    QFETCH(bool, itemsFail);
    QFETCH(bool, exits);
    QFETCH(QString, key);
    QFETCH(QString, summary);
    QFETCH(QString, body);
    // Set before Start so the second tool sees it for both items.
    if (itemsFail)
        qputenv("FAKE_FFMPEG_EXIT", "1");
    m_settings->chkExit->setChecked(exits);
    // Two entries of the disc, so a completed batch reports "2 items converted".
    CheckOnly({{1, 1}, {1, 2}});
    // Must come before Start: the batch has to end while another window is active.
    LookElsewhere();
    Start();
    QVERIFY(WaitForBatch());
    // The notification travels over the bus after batchFinished, so the count is polled rather
    // than checked once.
    QTRY_COMPARE(m_service->Calls.size(), 1);
    // A copy, so later calls appended to Calls cannot change what is checked.
    const TNotifyCall call = m_service->Calls.first();
    QCOMPARE(call.AppName, kProduct);
    QCOMPARE(call.Summary, summary);
    QCOMPARE(call.Body, body);
    if (exits) {
        // Nothing would be left to open the folder when the button is pressed.
        QCOMPARE(call.Actions, QStringList());
        // The window hides as the program closes.
        QTRY_VERIFY(!m_form->isVisible());
        return;
    }
    // Actions come in key/label pairs: "default" and "open-folder" both read "Open folder".
    QCOMPARE(call.Actions, (QStringList{QStringLiteral("default"), QStringLiteral("Open folder"),
                                        QStringLiteral("open-folder"), QStringLiteral("Open folder")}));
    // The batch ended as it always does.
    QCOMPARE(Messages().size(), 1);
    // The usual completion message box still appears besides the notification.
    QVERIFY(Messages().first().startsWith(QStringLiteral("Complete: ")));
    // Nothing is opened until a button is pressed.
    QVERIFY(m_opened.isEmpty());

    // Another program's notification, then this one's button.
    auto invoke = [this](uint id, const QString &action) {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
        signal << id << action;
        QVERIFY(m_serviceBus.send(signal));
    };
    // An id 100 above ours belongs to no notification of the program; the single open checked
    // below proves it was ignored.
    invoke(call.Id + 100, QStringLiteral("open-folder"));
    invoke(call.Id, key);
    QTRY_COMPARE(m_opened.size(), 1);
    // The opened URL is the profile form's output folder field, which in turn must be the test's
    // output folder; QDir compares the paths so differences in spelling such as a trailing slash
    // do not matter.
    QCOMPARE(m_opened.first(), QUrl::fromLocalFile(m_form->Profiles()->edtOutputDir->text()));
    QCOMPARE(QDir(m_opened.first().toLocalFile()), QDir(m_out->path()));

    // Once the service says the notification is gone, its button opens nothing.
    QDBusMessage closed = QDBusMessage::createSignal(kPath, kService, QStringLiteral("NotificationClosed"));
    // The closed notification's id and a reason code, as the service's signal carries them.
    closed << call.Id << uint(2);
    QVERIFY(m_serviceBus.send(closed));
    invoke(call.Id, key);
    // The reply to this call is sent by the service connection after the two signals above, so
    // once it arrives the program has received both; qWait(0) then lets their queued handlers run.
    QVERIFY(RoundTripToTheService());
    QTest::qWait(0);
    // Still one: the button of a closed notification opens nothing.
    QCOMPARE(m_opened.size(), 1);
}

void BatchEndTest::noNotificationWhileTheWindowIsWatched()
{
    // A single entry, and the window stays active since LookElsewhere is not called.
    CheckOnly({{1, 1}});
    Start();
    QVERIFY(WaitForBatch());
    QCOMPARE(m_finished.first().Outcome, TBatchOutcome::Completed);
    QVERIFY(m_form->isActiveWindow());
    // Waits until any Notify the program might have sent has reached the service before counting
    // zero.
    QVERIFY(RoundTripToTheService());
    QCOMPARE(m_service->Calls.size(), 0);

    // The same batch with the user elsewhere is told: the service was there all along.
    m_finished.clear();
    m_messages.clear();
    LookElsewhere();
    Start();
    QVERIFY(WaitForBatch());
    // The same service now receives exactly one call, so its silence above came from the watched
    // window, not from a missing service.
    QTRY_COMPARE(m_service->Calls.size(), 1);
}

void BatchEndTest::nothingAmissWithoutANotificationService()
{
    // With the name gone, the bus answers the program's Notify with an error instead of a reply.
    m_serviceBus.unregisterService(kService);
    QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(kService));
    QStringList warnings;
    // A captureless lambda is needed to convert to QtMessageHandler, so the list is reached
    // through this static pointer; it is reset to null after use so later messages are not written
    // into a destroyed list.
    static QStringList *seen = nullptr;
    seen = &warnings;
    // The previous handler is put back before any check, since a failing QVERIFY returns at once
    // and would leave this handler installed.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            // Only what comes of the bus: the offscreen platform has warnings of its own.
            if (type != QtDebugMsg && seen &&
                (text.contains(QLatin1String("bus"), Qt::CaseInsensitive) ||
                 text.contains(QLatin1String("notif"), Qt::CaseInsensitive)))
                seen->append(text);
        });
    CheckOnly({{1, 1}});
    LookElsewhere();
    Start();
    // Kept in a variable and checked only after the handler is restored.
    const bool ended = WaitForBatch();
    // The bus's answer to the notification (no such service) comes before the
    // answer to a question asked after it.
    QDBusPendingCallWatcher probe(QDBusConnection::sessionBus().asyncCall(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"))));
    const bool answered = QTest::qWaitFor([&] { return probe.isFinished(); }, 30000);
    // Lets the handling of the bus's error answer, already queued, run before warnings are read.
    QTest::qWait(0);
    qInstallMessageHandler(previous);
    seen = nullptr;
    QVERIFY(ended);
    QVERIFY(answered);
    QCOMPARE(m_finished.first().Outcome, TBatchOutcome::Completed);
    // Exactly one message box, the usual one for a successful batch.
    QCOMPARE(Messages(), QStringList{QStringLiteral("Complete: The conversion is completed successfully.")});
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    // The start button is back, so the window returned to its idle state.
    QVERIFY(Control<TPictureButton>(*m_form, "imgStart")->isVisible());
    // The service object got no call while its name was unregistered.
    QVERIFY(m_service->Calls.isEmpty());
}

// ---------------------------------------------------------------- the taskbar entry

void BatchEndTest::taskbarEntryShowsTheBatchProgress_data()
{
    // True stops the batch with the stop button once the total progress reaches 30.
    QTest::addColumn<bool>("stopped");
    QTest::newRow("to the end") << false;
    QTest::newRow("stopped") << true;
}

void BatchEndTest::taskbarEntryShowsTheBatchProgress()
{
    QFETCH(bool, stopped);
    // Two entries, so progress rises across more than one item.
    CheckOnly({{1, 1}, {1, 2}});
    Start();
    if (stopped) {
        QVERIFY(
            QTest::qWaitFor([this] { return m_form->Progress()->pgbTotal->value() >= 30; }, kBatchTimeoutMs));
        // Clicking stop ends the batch early; WaitForBatch below still waits for batchFinished.
        QTest::mouseClick(Control<TPictureButton>(*m_form, "imgStop"), Qt::LeftButton);
    }
    QVERIFY(WaitForBatch());
    // Only an update that carries "progress-visible" set to false counts as hiding; updates
    // without the key are not counted.
    const auto hidden = [](const TLauncherListener::TUpdate &u) {
        return u.Properties.contains(QStringLiteral("progress-visible")) &&
               !u.Properties.value(QStringLiteral("progress-visible")).toBool();
    };
    // Updates arrive over the bus after the batch ends, so the wait lasts until the last one
    // received hides the progress.
    QTRY_VERIFY(!m_listener->Updates.isEmpty() && hidden(m_listener->Updates.last()));

    // A snapshot, so signals still arriving cannot change the list during the checks.
    const QList<TLauncherListener::TUpdate> updates = m_listener->Updates;
    // The entry is named by the desktop file the program installs.
    const QString desktopFile = ProgramInfo::DesktopFileId() + QStringLiteral(".desktop");
    // The desktop file must exist in the source tree's desktop folder, so the entry names a file
    // the program really installs.
    QVERIFY(QFileInfo::exists(QStringLiteral(VELMORA_SOURCE_DIR "/desktop/") + desktopFile));
    QList<double> progress;
    for (const auto &u : updates) {
        QCOMPARE(u.Path, kLauncherPath);
        QCOMPARE(u.AppUri, QStringLiteral("application://") + desktopFile);
        // Only updates that carry a progress value are collected; visibility-only updates are
        // skipped.
        if (u.Properties.contains(QStringLiteral("progress")))
            progress << u.Properties.value(QStringLiteral("progress")).toDouble();
    }
    // Shown from the start, hidden once at the end.
    QVERIFY(updates.first().Properties.value(QStringLiteral("progress-visible")).toBool());
    // Exactly one update hides it, none before the end.
    QCOMPARE(std::count_if(updates.begin(), updates.end(), hidden), 1);
    // Rising, a whole percent at a time at most once each.
    QVERIFY2(progress.size() >= 5, qPrintable(QString::number(progress.size())));
    QCOMPARE(progress.first(), 0.0);
    // Strictly rising: a repeated value, such as the same percent sent twice, fails here.
    for (int i = 1; i < progress.size(); ++i)
        QVERIFY2(progress[i] > progress[i - 1],
                 qPrintable(QStringLiteral("%1 after %2").arg(progress[i]).arg(progress[i - 1])));
    // Each value is a whole percent: 0.37 gives qRound(37.0) / 100.0 = 0.37 and passes, while
    // 0.375 would round to 0.38 and fail.
    for (double p : progress)
        QCOMPARE(qRound(p * 100) / 100.0, p);
    if (stopped) {
        // A stopped batch never reports the full 1.0.
        QVERIFY(progress.last() < 1.0);
    } else {
        QCOMPARE(progress.last(), 1.0);
    }
}

// QTEST_MAIN builds the application and runs the private slots; the moc include provides the
// meta-objects of the Q_OBJECT classes defined in this file.
QTEST_MAIN(BatchEndTest)
#include "bustest_batch_end.moc"
