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

#include <QApplication>

extern "C" __attribute__((visibility("default"))) int VelmoraRunWindows(int argc, char **argv)
{
    FitScaleToScreen(argc, argv, TMainForm::FrameSizeNeeded());
    QApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();

    TSession session = ProgramInfo::StartSession(QCoreApplication::applicationDirPath());

    // The windows, in this order; all but the main window start hidden.
    TMainForm mainForm(session, arguments);
    TOpenDVDForm openDvdForm(&mainForm);
    TSettingForm settingForm(session, &mainForm, mainForm.cmbProfile, mainForm.edtOutputDir,
                             [&mainForm] { mainForm.cmbProfileChange(); });
    TEditDVDVolumeForm editVolumeForm(&mainForm);
    TEditTimeForm editTimeForm(&mainForm);
    TAboutForm aboutForm(session, &mainForm);
    mainForm.AttachDialogs(&openDvdForm, &settingForm, &editVolumeForm, &editTimeForm, &aboutForm);

    mainForm.show();
    return app.exec();
}
