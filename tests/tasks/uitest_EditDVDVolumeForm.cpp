/*
 * Drives the DVD-volume dialog with QtTest: first its fixed title, size and texts, then each way
 * of leaving it (OK, Cancel, close box, Escape). For each way the test checks whether
 * VolumeChanged fired and what a listener ends up holding. ShowForVolume fills the edit box and
 * shows the form over its parent, which takes no input until the form is gone again.
 */
#include "windows/tasks/EditDVDVolumeForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class EditDVDVolumeFormTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layoutAndTexts()
    {
        QWidget mainWindow;
        TEditDVDVolumeForm form(&mainWindow);
        QCOMPARE(form.windowTitle(), QStringLiteral("Edit the DVD Volume"));
        // The form opens at 409x159, but its minimum and maximum sizes differ, so it can still be
        // resized.
        QCOMPARE(form.size(), QSize(409, 159));
        QVERIFY(form.minimumSize() != form.maximumSize()); // resizable
        QCOMPARE(form.labDVDVolume->text(), QStringLiteral("DVD Volume (prefix of the output files):"));
        QCOMPARE(form.btnOK->text(), QStringLiteral("&OK"));
        QCOMPARE(form.btnCancel->text(), QStringLiteral("&Cancel"));
        // Constructing the form does not show it; only ShowForVolume does.
        QVERIFY(!form.isVisible());
    }

    // OK takes the text exactly as typed (an empty one removes the prefix);
    // Cancel and the close box leave the volume alone.
    void okCancelAndClose_data()
    {
        // Each row gives the text typed, how the form is left, and the volume expected afterwards.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("volume");
        QTest::newRow("ok") << "HOLIDAY"
                            << "ok"
                            << "HOLIDAY";
        // OK passes slash, colon and leading space through unchanged. Only the output column's
        // prefix replaces the slash.
        QTest::newRow("ok as typed") << " a/b: ?"
                                     << "ok"
                                     << " a/b: ?";
        QTest::newRow("ok empty") << ""
                                  << "ok"
                                  << "";
        // Every way but OK expects the starting "MY_MOVIE", since no VolumeChanged reaches the
        // listener.
        QTest::newRow("cancel") << "HOLIDAY"
                                << "cancel"
                                << "MY_MOVIE";
        QTest::newRow("close box") << "HOLIDAY"
                                   << "close"
                                   << "MY_MOVIE";
        QTest::newRow("escape") << "HOLIDAY"
                                << "escape"
                                << "MY_MOVIE";
    }
    void okCancelAndClose()
    {
        QFETCH(QString, typed);
        QFETCH(QString, how);
        QFETCH(QString, volume);
        QWidget mainWindow;
        mainWindow.show();
        TEditDVDVolumeForm form(&mainWindow);
        QSignalSpy changed(&form, &TEditDVDVolumeForm::VolumeChanged);
        // The volume name as the main window keeps it.
        QString current = QStringLiteral("MY_MOVIE");
        // current changes only when VolumeChanged fires; the spy above counts the same signal.
        connect(&form, &TEditDVDVolumeForm::VolumeChanged, [&current](const QString &name) { current = name; });

        form.ShowForVolume(current);
        QVERIFY(form.isVisible());
        QCOMPARE(form.edtDVDVolume->text(), QStringLiteral("MY_MOVIE"));
        QVERIFY(!mainWindow.isEnabled()); // the main window takes no input meanwhile
        QVERIFY(form.isEnabled());
        // ShowForVolume filled the box with MY_MOVIE, so it is cleared before typing; keyClicks
        // then types key by key.
        form.edtDVDVolume->clear();
        QTest::keyClicks(form.edtDVDVolume, typed);
        if (how == "ok")
            QTest::mouseClick(form.btnOK, Qt::LeftButton);
        else if (how == "cancel")
            QTest::mouseClick(form.btnCancel, Qt::LeftButton);
        else if (how == "close")
            form.close();
        else
            QTest::keyClick(form.edtDVDVolume, Qt::Key_Escape);

        QVERIFY(!form.isVisible());
        QVERIFY(mainWindow.isEnabled());
        QCOMPARE(current, volume);
        QCOMPARE(changed.count(), how == "ok" ? 1 : 0);

        // Every use fills the box afresh.
        form.ShowForVolume(QStringLiteral("NEXT"));
        QCOMPARE(form.edtDVDVolume->text(), QStringLiteral("NEXT"));
        form.close();
    }
};

// The moc include is needed because the test class declares Q_OBJECT in this .cpp file.
QTEST_MAIN(EditDVDVolumeFormTest)
#include "uitest_EditDVDVolumeForm.moc"
