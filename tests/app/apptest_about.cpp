/*
 * Checks the About dialog both as the main window opens it and on its own. The first test attaches
 * the dialog to a main window and swaps the link opener for a recorder, so clicks on links are
 * collected instead of opened. It then checks the texts, opens the dialog with a toolbar button
 * and clicks every link, and closes it with OK. The second test resizes the bare dialog and
 * measures its layout.
 */
#include "core/session/ProgramInfo.h"
#include "support/Controls.h"
#include "support/Layouts.h"
#include "support/Sessions.h"
#include "windows/about/AboutForm.h"
#include "windows/main/MainForm.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class AboutFormTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheIdentityAndOpensItsLinks()
    {
        QTemporaryDir dir;
        TMainForm mainForm(NewSession(dir.path()));
        TAboutForm about(mainForm.Session(), &mainForm);
        mainForm.AttachDialogs(nullptr, nullptr, nullptr, nullptr, &about);
        QList<QUrl> opened;
        // The recorder captures the local list `opened` by reference, so it is cleared again at
        // the end of the test rather than left pointing at a list that no longer exists.
        TAboutForm::SetLinkOpener([&](const QUrl &url) { opened << url; });

        QCOMPARE(about.windowTitle(), QStringLiteral("About"));
        QVERIFY(about.width() >= 476 && about.height() >= 330);
        QCOMPARE(about.labProgramName->text(), QStringLiteral("Velmora DVD to MPEG Ripper"));
        QCOMPARE(about.labVersion->text(), QStringLiteral("Version 2.0"));
        QCOMPARE(about.labCopyright->text(), ProgramInfo::CopyrightLine());
        QCOMPARE(about.labVisitWebsite->text(), QStringLiteral("Visit our website"));
        QCOMPARE(about.Label7->text(), QStringLiteral("More video converting software"));
        QCOMPARE(about.labMore->text(), QStringLiteral("(More)"));

        mainForm.show();
        // The main window's toolbar button shows the dialog, and the main window stays disabled
        // until OK closes it.
        Control<QToolButton>(mainForm, "SpeedButton2")->click();
        QVERIFY(about.isVisible());
        QVERIFY(!mainForm.isEnabled());

        // The click order sets the order of `opened`: the website from both labWebsite and
        // labMore, then products 0, 1 and 2 from Label8, Label9 and Label10.
        for (QLabel *link : {about.labWebsite, about.labMore, about.Label8, about.Label9, about.Label10})
            QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(2, 2));
        const auto products = ProgramInfo::OtherProducts();
        QCOMPARE(opened, (QList<QUrl>{QUrl(ProgramInfo::Website()), QUrl(ProgramInfo::Website()),
                                      QUrl(products[0].Address), QUrl(products[1].Address),
                                      QUrl(products[2].Address)}));
        for (const QUrl &url : opened)
            QVERIFY(url.host().endsWith(QStringLiteral("example.com")));

        about.btnOK->click();
        QVERIFY(!about.isVisible());
        QVERIFY(mainForm.isEnabled());
        TAboutForm::SetLinkOpener({});
    }

    // Smallest and larger: every text whole, the name clear of the emblem, OK
    // in the bottom right corner.
    void wholeAtItsSmallestAndLarger()
    {
        QTemporaryDir dir;
        TAboutForm about(NewSession(dir.path()));
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        // The first size is the smallest the layout asks for. expandedTo allows for a minimum size
        // larger than that hint, which the window will not shrink below.
        for (const QSize &size : {about.minimumSizeHint(), QSize(700, 480)}) {
            about.resize(size);
            QTRY_COMPARE(about.size(), size.expandedTo(about.minimumSize()));
            const QStringList faults = LayoutFaults(&about);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
            QVERIFY(about.labProgramName->x() >= 120);
            // QRect::right() is x + width - 1, so a difference of 26 leaves 25 pixels between the
            // button and the right edge.
            QCOMPARE(about.width() - about.btnOK->geometry().right(), 26);
            QCOMPARE(about.height() - about.btnOK->geometry().bottom(), 22);
            // The notice starts below the band of the name and the version.
            QVERIFY(about.labCopyright->y() > about.labVersion->geometry().bottom() + 10);
        }
    }
};

QTEST_MAIN(AboutFormTest)
#include "apptest_about.moc"
