// The windows of the program. They live in a module of their own that the
// executable loads only when it opens its window: the terminal commands then
// start without loading the toolkit and the player's many libraries.
#include "windows/about/AboutForm.h"
#include "core/session/ProgramInfo.h"
#include "core/session/Session.h"
#include "windows/main/MainForm.h"
#include "windows/main/ScreenFit.h"
#include "windows/dvd/OpenDVDForm.h"
#include "windows/preview/EditTimeForm.h"
#include "windows/profiles/SettingForm.h"
#include "windows/tasks/EditDVDVolumeForm.h"

#include "windows/common/Pictures.h"
#include "windows/common/Translations.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_stopPipe[2] = {-1, -1};

void OnStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(g_stopPipe[1], &byte, 1);
}

// A stop signal (kill, the end of the session, Ctrl-C in the terminal that
// started the window) closes the window as its close button does: a running
// conversion is stopped with its tools and the choices are saved. The signals
// are caught from the start and acted on once the start-up (and the disc it
// opens) is done.
void CatchStopSignals()
{
    if (pipe2(g_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

void CloseOnStopSignals(QWidget *window)
{
    if (g_stopPipe[0] < 0)
        return;
    auto *notifier = new QSocketNotifier(g_stopPipe[0], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        char bytes[16];
        while (read(g_stopPipe[0], bytes, sizeof bytes) > 0) {
        }
        window->close();
    });
}

} // namespace

extern "C" __attribute__((visibility("default"))) int VelmoraRunWindows(int argc, char **argv)
{
    CatchStopSignals();
    FitScaleToScreen(argc, argv, TMainForm::FrameSizeNeeded());
    QApplication app(argc, argv);
    // The user's language, before the first window is made (Settings' texts
    // are set once, when it is built).
    InstallTranslations(app);
    // The desktop entry the window belongs to (its icon on Wayland, its taskbar
    // progress), and the icon itself.
    QGuiApplication::setDesktopFileName(ProgramInfo::DesktopFileId());
    QApplication::setWindowIcon(Pictures::ProgramIcon());
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    // "--open-dvd" (the desktop entry's action) opens the disc chooser rather than a path.
    const bool openDvd = arguments == QStringList{QStringLiteral("--open-dvd")};
    if (openDvd)
        arguments.clear();

    TSession session = ProgramInfo::StartSession(QCoreApplication::applicationDirPath());

    // The windows, in this order; all but the main window start hidden.
    TMainForm mainForm(session, arguments);
    TOpenDVDForm openDvdForm(&mainForm);
    TSettingForm settingForm(session, &mainForm);
    TEditDVDVolumeForm editVolumeForm(&mainForm);
    TEditTimeForm editTimeForm(&mainForm);
    TAboutForm aboutForm(session, &mainForm);
    mainForm.AttachDialogs(&openDvdForm, &settingForm, &editVolumeForm, &editTimeForm, &aboutForm);

    mainForm.show();
    QTimer::singleShot(0, &mainForm, [&mainForm, openDvd] {
        CloseOnStopSignals(&mainForm);
        if (openDvd)
            mainForm.sbtnOpenDVDClick();
    });
    return app.exec();
}
