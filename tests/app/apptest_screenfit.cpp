// The main window on a screen too small for it at the scale asked for: a
// 1280 x 900 screen with QT_SCALE_FACTOR=2, where the fixed window would take
// 1736 x 1108 pixels. The program's start-up shrinks the scale so that the
// window fits, whole and on the screen. The scale is fixed when the
// application starts, so this test starts its own (no QTEST_MAIN).
#include "core/session/ProgramInfo.h"
#include "windows/main/MainForm.h"
#include "windows/main/ScreenFit.h"
#include "support/Sessions.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

class ScreenFitTest : public QObject
{
    Q_OBJECT

public:
    double AppliedFactor = 1;

private Q_SLOTS:
    void theWindowFitsTheScreen()
    {
        QVERIFY(AppliedFactor < 1);
        const QScreen *screen = QGuiApplication::primaryScreen();
        // The scale went down from 2 so that the screen holds the window.
        QVERIFY(screen->devicePixelRatio() < 2.0);
        QCOMPARE(qRound(screen->geometry().width() * screen->devicePixelRatio()), 1280);

        QTemporaryDir dir;
        TMainForm form(NewSession(dir.path()));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.size(), QSize(868, 554)); // the layout itself is unchanged
        const QRect area = screen->availableGeometry();
        QVERIFY2(area.contains(form.frameGeometry()),
                 qPrintable(QStringLiteral("window %1,%2 %3x%4 on a screen of %5x%6")
                                .arg(form.frameGeometry().x())
                                .arg(form.frameGeometry().y())
                                .arg(form.frameGeometry().width())
                                .arg(form.frameGeometry().height())
                                .arg(area.width())
                                .arg(area.height())));
    }
};

int main(int argc, char **argv)
{
    QTemporaryDir config;
    const QString file = config.filePath(QStringLiteral("screen.json"));
    QFile json(file);
    if (!json.open(QIODevice::WriteOnly))
        return 2;
    json.write(R"({"windowFrameMargins": true,
                   "screens": [{"name": "small", "x": 0, "y": 0, "width": 1280, "height": 900,
                                "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    json.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(file));
    qputenv("QT_SCALE_FACTOR", "2");

    ScreenFitTest test;
    test.AppliedFactor = FitScaleToScreen(argc, argv, TMainForm::FrameSizeNeeded());
    QApplication app(argc, argv);
    return QTest::qExec(&test, argc, argv);
}

#include "apptest_screenfit.moc"
