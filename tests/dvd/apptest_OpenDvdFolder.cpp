/*
 * Drives the main window through opening DVD-Video folders, disc images and drives, then checks
 * the task tree, session and messages that result. Each test gets a new TMainForm from init(), and
 * cleanup() destroys it. The message handler records each request and answers Ok, so no modal box
 * blocks a test and tests can inspect what would have been said. The folder and file handlers
 * stand in for the choosers in the same way. Discs come from the fixture directory, and tests that
 * damage a disc first copy it to a temporary folder.
 */
#include "core/dvd/LoadDvdTitles.h"
#include "core/tasks/TaskModel.h"
#include "support/Controls.h"
#include "support/Sessions.h"
#include "windows/common/Dialogs.h"
#include "windows/dvd/OpenDVDForm.h"
#include "windows/main/MainForm.h"
#include "windows/tasks/EditDVDVolumeForm.h"
#include "windows/tasks/TaskTree.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Root of the fixture discs and images.
const QString kFixtures = QStringLiteral(VELMORA_FIXTURE_DIR);

// A drive source that returns a fixed list, so the disc chooser sees drives without any hardware.
class TFakeDrives : public TDriveSource
{
public:
    explicit TFakeDrives(QList<TOpticalDrive> list) : drives(std::move(list)) {}
    QList<TOpticalDrive> OpticalDrives() const override { return drives; }
    QList<TOpticalDrive> drives;
};

// Collects only top-level rows, the titles. Chapters are their children.
QStringList TitleNames(const TTaskModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.Item(model.index(row, 0))->OutputName;
    return names;
}

// Collects the checked items in the order CheckedItems gives them.
QStringList CheckedNames(const TTaskModel &model)
{
    QStringList names;
    for (const auto &entry : model.CheckedItems())
        names << entry.Item->OutputName;
    return names;
}

// Copies a fixture disc so a test may damage it.
bool CopyDisc(const QString &from, const QString &to)
{
    // Only the files directly in VIDEO_TS are copied. Copying stops with false at the first file
    // that fails.
    QDir().mkpath(to + QStringLiteral("/VIDEO_TS"));
    const QDir source(from + QStringLiteral("/VIDEO_TS"));
    for (const QString &name : source.entryList(QDir::Files))
        if (!QFile::copy(source.filePath(name), to + QStringLiteral("/VIDEO_TS/") + name))
            return false;
    return true;
}

} // namespace

class OpenDvdFolderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        messages.clear();
        // Every message is recorded and answered with Ok, so no modal box waits for a click.
        SetMessageHandler([this](const TMessageRequest &request) {
            messages << request;
            return QMessageBox::Ok;
        });
        form = std::make_unique<TMainForm>(NewSession(QCoreApplication::applicationDirPath()));
        // The output extension is set before UpdateNaming, so file names shown in the tree end in
        // ".mp4".
        form->Session().OutputExtension = QStringLiteral(".mp4");
        form->UpdateNaming();
        // The form is shown so that visibility checks on its labels and hint are meaningful.
        form->show();
    }
    void cleanup()
    {
        form.reset();
        // The handlers are reset so that the next test starts without any.
        SetMessageHandler({});
        SetFolderHandler({});
    }

    // Before any disc is opened, entries that need items are disabled while the opening entries
    // stay enabled.
    void emptyTreeAtStart()
    {
        QVERIFY(form->Tasks()->Model()->IsEmpty());
        QVERIFY(!form->Tasks()->FocusedItem());
        QVERIFY(!Control<QToolButton>(*form, "sbtnSegment")->isEnabled());
        // Emitting aboutToShow makes the popup update its entries as it would before being shown.
        Q_EMIT form->Tasks()->PopupMenu1->aboutToShow();
        QVERIFY(!form->Tasks()->pmiCheck->menuAction()->isEnabled());
        QVERIFY(!form->Tasks()->pmiUncheck->isEnabled());
        QVERIFY(!form->Tasks()->pmiDVDVolume->isEnabled());
        QVERIFY(form->Tasks()->pmiOpenDVD->isEnabled());
        QVERIFY(form->Tasks()->pmiOpenDir->isEnabled());
        QVERIFY(form->Tasks()->pmiTrimTime->isEnabled());
    }

    // The disc folder, its VIDEO_TS folder, with and without a trailing separator.
    void folderFormsOpenTheSameTitles()
    {
        const QString disc = kFixtures + QStringLiteral("/pal_two_sets");
        // All four forms must give the same result, with the path kept as the disc folder plus
        // "/VIDEO_TS/".
        const QStringList forms = {disc, disc + "/", disc + "/VIDEO_TS", disc + "/VIDEO_TS/"};
        for (const QString &folder : forms) {
            form->OpenDvdFolder(folder);
            QVERIFY2(messages.isEmpty(), qPrintable(folder));
            QCOMPARE(TitleNames(*form->Tasks()->Model()), QStringList({"Title01", "Title02"}));
            // The first title has three chapters as child rows.
            QCOMPARE(form->Tasks()->Model()->rowCount(form->Tasks()->Model()->index(0, 0)), 3);
            QCOMPARE(CheckedNames(*form->Tasks()->Model()), QStringList({"Title01"}));
            QCOMPARE(form->Session().DVDInfo.VideoTsPath, disc + "/VIDEO_TS/");
            // The background label is hidden once a disc is listed. An empty tree shows it.
            QVERIFY(Control<QLabel>(*form, "panbg")->isHidden());
            QVERIFY(form->Hint()->isHidden());
            QVERIFY(Control<QToolButton>(*form, "sbtnSegment")->isEnabled());
        }
        Q_EMIT form->Tasks()->PopupMenu1->aboutToShow();
        QVERIFY(form->Tasks()->pmiCheck->menuAction()->isEnabled());
        QVERIFY(form->Tasks()->pmiDVDVolume->isEnabled());
    }

    void namesAndTheLongestTitle()
    {
        form->OpenDvdFolder(kFixtures + QStringLiteral("/many_titles"));
        TTaskModel &model = *form->Tasks()->Model();
        QStringList expected;
        // Twelve titles, named with two digits: Title01 to Title12.
        for (int n = 1; n <= 12; ++n)
            expected << QStringLiteral("Title%1").arg(n, 2, 10, QLatin1Char('0'));
        QCOMPARE(TitleNames(model), expected);
        const QModelIndex title3 = model.index(2, 0);
        QCOMPARE(model.rowCount(title3), 10);
        const QModelIndex chapter10 = model.index(9, 0, title3);
        // Chapter items are named after their title, and the file column adds the session's
        // extension.
        QCOMPARE(model.Item(chapter10)->OutputName, QStringLiteral("Title03-Chapter10"));
        QCOMPARE(model.data(chapter10.siblingAtColumn(TTaskModel::colOutputFile)).toString(),
                 QStringLiteral("Title03-Chapter10.mp4"));
        // Title03 is checked alone, as the longest title of the disc.
        QCOMPARE(CheckedNames(model), QStringList({"Title03"}));

        // The focused item and its title, as the preview and the time editor get them.
        form->Tasks()->Tree()->SetFocusedIndex(chapter10);
        QCOMPARE(form->Tasks()->FocusedItem(), model.Item(chapter10));
        QCOMPARE(form->Tasks()->FocusedTitle(), model.Item(title3));
        QCOMPARE(form->Tasks()->FocusedIndex(), chapter10);

        // Equal lengths: the first of them is checked.
        form->OpenDvdFolder(kFixtures + QStringLiteral("/ntsc_4x3"));
        QCOMPARE(CheckedNames(*form->Tasks()->Model()), QStringList({"Title01"}));
        QVERIFY(!form->Tasks()->FocusedItem()); // the old nodes are gone with their records
    }

    // A title set whose file and copy are both damaged: its title is listed
    // greyed with the reason and cannot be checked; the rest of the disc opens.
    void brokenTitleSetMarksItsTitle()
    {
        QTemporaryDir temp;
        const QString broken = temp.path() + QStringLiteral("/broken");
        QVERIFY(CopyDisc(kFixtures + QStringLiteral("/pal_two_sets"), broken));
        // Both the title set's file and its copy are cut to 300 bytes, so neither can be read.
        for (const char *name : {"/VIDEO_TS/VTS_02_0.IFO", "/VIDEO_TS/VTS_02_0.BUP"})
            QVERIFY(QFile::resize(broken + QLatin1String(name), 300));

        form->OpenDvdFolder(broken);
        QVERIFY(messages.isEmpty());
        QVERIFY(form->Hint()->isHidden());
        QCOMPARE(form->Tasks()->Model()->TitleCount(), 2);
        const QModelIndex second = form->Tasks()->Model()->index(1, 0);
        QVERIFY(!(form->Tasks()->Model()->flags(second) & Qt::ItemIsEnabled));
        QVERIFY(!(form->Tasks()->Model()->flags(second) & Qt::ItemIsUserCheckable));
        const QString tip = form->Tasks()->Model()->data(second, Qt::ToolTipRole).toString();
        QVERIFY2(tip.startsWith(QStringLiteral("This title cannot be read: ")) &&
                     tip.contains(QStringLiteral("VTS_02_0.IFO")),
                 qPrintable(tip));
        // Checking the greyed title has no effect: only Title01 stays checked.
        form->Tasks()->Model()->SetChecked(second, true);
        QCOMPARE(CheckedNames(*form->Tasks()->Model()), QStringList({"Title01"}));
    }

    // A half-copied VIDEO_TS.IFO (and copy) used to take the window down with
    // the library: now the disc reader, a child process, reads it, and the
    // window says what is wrong and goes on.
    void damagedDiscIsSaidAndTheWindowGoesOn()
    {
        // The disc is read by this separate program, so damaged files are reported rather than
        // read in the window's own process.
        form->Session().DiscReaderProgram = QStringLiteral(VELMORA_BIN_DIR "/velmora-ripper");
        QTemporaryDir temp;
        const QString broken = temp.path() + QStringLiteral("/broken");
        QVERIFY(CopyDisc(kFixtures + QStringLiteral("/pal_two_sets"), broken));
        QVERIFY(QFile::resize(broken + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO"), 2136));
        QVERIFY(QFile::resize(broken + QStringLiteral("/VIDEO_TS/VIDEO_TS.BUP"), 2136));
        const QString empty = temp.path() + QStringLiteral("/empty");
        QVERIFY(QDir().mkpath(empty));

        // A good disc is opened first, so the test can see that the broken open empties the list.
        form->OpenDvdFolder(kFixtures + QStringLiteral("/pal_two_sets"));
        QCOMPARE(form->Tasks()->Model()->TitleCount(), 2);
        form->OpenDvdFolder(broken);
        QVERIFY(form->Tasks()->Model()->IsEmpty());
        QVERIFY(form->Hint()->isHidden());
        form->OpenDvdFolder(empty);
        // One message for the damaged disc, one for the empty folder, both owned by the form.
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[0].text,
                 QStringLiteral("The disc's files are damaged: VIDEO_TS.IFO could not be read."));
        QCOMPARE(messages[0].icon, QMessageBox::Information);
        QCOMPARE(messages[0].owner, form.get());
        QCOMPARE(messages[1].text, QStringLiteral("This folder holds no DVD-Video files."));
        // The window goes on: the next open works.
        form->OpenDvdFolder(kFixtures + QStringLiteral("/ntsc_4x3"));
        QCOMPARE(form->Tasks()->Model()->TitleCount(), 2);
    }

    // Opening lets other handlers run; an open asked for meanwhile (a drop,
    // a click) is not started inside the running one.
    void noOpenInsideARunningOpen()
    {
        bool fired = false;
        // The zero-time shot fires while the first open is running and lets events through. Its
        // nested open must not replace that open's titles.
        QTimer::singleShot(0, form.get(), [&] {
            fired = true;
            form->OpenDvdFolder(kFixtures + QStringLiteral("/many_titles"));
        });
        form->OpenDvdFolder(kFixtures + QStringLiteral("/pal_two_sets"));
        QVERIFY(fired);
        QCOMPARE(TitleNames(*form->Tasks()->Model()), QStringList({"Title01", "Title02"}));
        QVERIFY(form->Hint()->isHidden());
        // Once the running open has ended, opening the same disc works.
        form->OpenDvdFolder(kFixtures + QStringLiteral("/many_titles"));
        QCOMPARE(form->Tasks()->Model()->TitleCount(), 12);
    }

    void startAndEndMarks()
    {
        form->OpenDvdFolder(kFixtures + QStringLiteral("/pal_two_sets"));
        TTaskModel &model = *form->Tasks()->Model();
        const QModelIndex title = model.index(0, 0);
        auto text = [&](int column) { return model.data(title.siblingAtColumn(column)).toString(); };
        QCOMPARE(text(TTaskModel::colStart), QStringLiteral("00:00:00"));
        // Start and end are shown as times. This title ends at 6 s.
        QCOMPARE(text(TTaskModel::colEnd), QStringLiteral("00:00:06"));
        TaskItem *item = model.Item(title);
        item->TrimStart = 60;
        item->TrimStartText = QStringLiteral("00:01:00");
        model.ItemChanged(item);
        // A trimmed start is marked with "[ " before its text.
        QCOMPARE(text(TTaskModel::colStart), QStringLiteral("[ 00:01:00"));
        QCOMPARE(text(TTaskModel::colEnd), QStringLiteral("00:00:06"));
        item->TrimEnd = 4;
        item->TrimEndText = QStringLiteral("00:00:04");
        // No ItemChanged call is made here, yet the end column shows the new trim. The model reads
        // the item's fields when data is asked.
        QCOMPARE(text(TTaskModel::colEnd), QStringLiteral("00:00:04 ]"));
    }

    void volumeDialogSetsThePrefix()
    {
        TEditDVDVolumeForm edit(form.get());
        // The volume editor goes in the third dialog slot. The others stay empty.
        form->AttachDialogs(nullptr, nullptr, &edit, nullptr, nullptr);
        form->OpenDvdFolder(kFixtures + QStringLiteral("/pal_two_sets"));
        const QModelIndex chapter2 = form->Tasks()->Model()->index(1, 0, form->Tasks()->Model()->index(0, 0));
        auto shown = [&] {
            return form->Tasks()
                ->Model()
                ->data(chapter2.siblingAtColumn(TTaskModel::colOutputFile))
                .toString();
        };
        QCOMPARE(shown(), QStringLiteral("Title01-Chapter02.mp4"));

        struct Case
        {
            QString typed;
            bool ok;
            QString column;
        };
        // OK applies the typed prefix and Cancel keeps the previous one. A "/" becomes "_" in file
        // names, and an empty prefix removes it.
        const QList<Case> cases = {
            {"HOLIDAY", true, "HOLIDAY-Title01-Chapter02.mp4"},
            {"OTHER", false, "HOLIDAY-Title01-Chapter02.mp4"},
            {"A/B", true, "A_B-Title01-Chapter02.mp4"},
            {"", true, "Title01-Chapter02.mp4"},
        };
        for (const Case &c : cases) {
            form->Tasks()->pmiDVDVolume->trigger();
            QVERIFY(edit.isVisible());
            // The volume dialog is modal: the form stays disabled while it is open.
            QVERIFY(!form->isEnabled());
            edit.edtDVDVolume->setText(c.typed);
            QTest::mouseClick(c.ok ? edit.btnOK : edit.btnCancel, Qt::LeftButton);
            QVERIFY(form->isEnabled());
            QCOMPARE(shown(), c.column);
        }
        form->Tasks()->pmiDVDVolume->trigger();
        edit.edtDVDVolume->setText(QStringLiteral("A/B"));
        QTest::mouseClick(edit.btnOK, Qt::LeftButton);
        // Only file names get the "_". The session keeps the volume name exactly as typed.
        QCOMPARE(form->Session().DVDInfo.VolumeName, QStringLiteral("A/B")); // kept as typed
    }

    void openDvdThroughTheDiscChooser()
    {
        // Two drives: the first without a medium, the second mounted on a fixture disc with a
        // label.
        TOpenDVDForm chooser(form.get(),
                             std::make_shared<TFakeDrives>(QList<TOpticalDrive>{
                                 {"/dev/sr0", QString(), QString()},
                                 {"/dev/sr1", kFixtures + QStringLiteral("/pal_two_sets"), "MY_MOVIE"}}));
        form->AttachDialogs(&chooser, nullptr, nullptr, nullptr, nullptr);
        QTest::mouseClick(Control<QToolButton>(*form, "sbtnOpenDVD"), Qt::LeftButton);
        QVERIFY(chooser.isVisible());
        QVERIFY(!form->isEnabled());
        QTest::mouseClick(chooser.btnOpen, Qt::LeftButton);
        QVERIFY(!chooser.isVisible());
        QVERIFY(form->isEnabled());
        // The label of the drive opened becomes the volume name and the prefix of the output
        // names.
        QCOMPARE(form->Session().DVDInfo.VolumeName, QStringLiteral("MY_MOVIE"));
        QCOMPARE(TitleNames(*form->Tasks()->Model()), QStringList({"Title01", "Title02"}));
        QCOMPARE(form->Tasks()
                     ->Model()
                     ->data(form->Tasks()->Model()->index(0, TTaskModel::colOutputFile))
                     .toString(),
                 QStringLiteral("MY_MOVIE-Title01.mp4"));
        // The popup entry performs the button's click.
        form->Tasks()->pmiOpenDVD->trigger();
        QVERIFY(chooser.isVisible());
        chooser.close();
        QVERIFY(form->isEnabled());
    }

    void openDirThroughTheFolderChooser()
    {
        QStringList captions;
        QString answer;
        // The handler records each caption. It cancels while answer is empty and otherwise returns
        // answer as the chosen folder.
        SetFolderHandler([&](QWidget *, const QString &caption, QString &folder) {
            captions << caption;
            if (answer.isEmpty())
                return false;
            folder = answer;
            return true;
        });
        QTest::mouseClick(Control<QToolButton>(*form, "sbtnOpenDir"), Qt::LeftButton);
        QCOMPARE(captions, QStringList({"Please specify a DVD-ROM"}));
        // A cancelled chooser leaves the tree empty, with the background label showing.
        QVERIFY(form->Tasks()->Model()->IsEmpty());
        QVERIFY(!Control<QLabel>(*form, "panbg")->isHidden());

        answer = kFixtures + QStringLiteral("/two_pgcs");
        form->Tasks()->pmiOpenDir->trigger();
        QCOMPARE(captions.size(), 2);
        QCOMPARE(TitleNames(*form->Tasks()->Model()), QStringList({"Title01", "Title02"}));
        QCOMPARE(form->Session().DVDInfo.VideoTsPath, answer + QStringLiteral("/VIDEO_TS/"));
        QVERIFY(messages.isEmpty());
    }

    // Open Image (button, popup entry) picks an .iso in the file chooser: its
    // titles are listed as the folder's, with its label as the volume prefix;
    // what is no DVD image is said, and the window goes on.
    void openImageThroughTheFileChooser()
    {
        form->Session().DiscReaderProgram = QStringLiteral(VELMORA_BIN_DIR "/velmora-ripper");
        QTemporaryDir temp;
        const QString text = temp.path() + QStringLiteral("/notes.iso");
        QFile notes(text);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        // About 70 kB of text named like an image, so only its contents can show that it is no DVD
        // image.
        notes.write(QByteArray("holiday notes\n").repeated(5000));
        notes.close();
        const QString image = kFixtures + QStringLiteral("/images/two_pgcs.iso");
        QStringList captions, startedAt;
        QString answer;
        // Records each caption and the file the chooser starts at, then cancels or returns answer.
        SetFileHandler([&](QWidget *, const QString &caption, QString &file) {
            captions << caption;
            startedAt << file;
            if (answer.isEmpty())
                return false;
            file = answer;
            return true;
        });

        QTest::mouseClick(Control<QToolButton>(*form, "sbtnOpenImage"), Qt::LeftButton);
        QCOMPARE(captions, QStringList({"Please specify a DVD image"}));
        QVERIFY(form->Tasks()->Model()->IsEmpty());

        answer = image;
        form->Tasks()->pmiOpenImage->trigger();
        QVERIFY2(messages.isEmpty(), messages.isEmpty() ? "" : qPrintable(messages.first().text));
        QCOMPARE(TitleNames(*form->Tasks()->Model()), QStringList({"Title01", "Title02"}));
        QCOMPARE(CheckedNames(*form->Tasks()->Model()), QStringList({"Title01"}));
        // For an image, the session's path is the image file itself, not a VIDEO_TS folder.
        QCOMPARE(form->Session().DVDInfo.VideoTsPath, image);
        QCOMPARE(form->Session().DVDInfo.VolumeName, QStringLiteral("TWO_PGCS"));
        const QModelIndex title2 = form->Tasks()->Model()->index(1, 0);
        QCOMPARE(form->Tasks()->Model()->data(title2.siblingAtColumn(TTaskModel::colOutputFile)).toString(),
                 QStringLiteral("TWO_PGCS-Title02.mp4"));
        // The image's second title lists two audio languages.
        QCOMPARE(form->Tasks()->Model()->Item(title2)->AudioLanguages, QStringList({"en", "de"}));

        // The chooser starts at the image opened last; a file that is no DVD image is said.
        answer = text;
        Control<QToolButton>(*form, "sbtnOpenImage")->click();
        // The chooser starts at the image opened last, given with native separators.
        QCOMPARE(startedAt.last(), QDir::toNativeSeparators(image));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(
            messages.first().text,
            QStringLiteral("\"notes.iso\" is not a DVD image: it holds no ISO 9660 or UDF file system."));
        // A failed image open leaves the tree empty, with the hint hidden.
        QVERIFY(form->Tasks()->Model()->IsEmpty());
        QVERIFY(form->Hint()->isHidden());

        // Then a folder opens as ever.
        form->OpenDvdFolder(kFixtures + QStringLiteral("/ntsc_4x3"));
        QCOMPARE(form->Tasks()->Model()->TitleCount(), 2);
        SetFileHandler({});
    }

    // An image is named by its label; the label stays with the image, while a
    // name the user gave (or the disc chooser set) stays for the next folder.
    void imageLabelIsNoNameForTheNextFolder()
    {
        form->Session().DiscReaderProgram = QStringLiteral(VELMORA_BIN_DIR "/velmora-ripper");
        TEditDVDVolumeForm edit(form.get());
        form->AttachDialogs(nullptr, nullptr, &edit, nullptr, nullptr);
        const QString folder = kFixtures + QStringLiteral("/ntsc_4x3");
        auto firstOutput = [&] {
            return form->Tasks()
                ->Model()
                ->data(form->Tasks()->Model()->index(0, TTaskModel::colOutputFile))
                .toString();
        };
        form->OpenDvdFolder(kFixtures + QStringLiteral("/images/two_pgcs.iso"));
        QCOMPARE(firstOutput(), QStringLiteral("TWO_PGCS-Title01.mp4"));
        form->OpenDvdFolder(folder);
        // The image's label is not carried over to the folder opened next.
        QCOMPARE(form->Session().DVDInfo.VolumeName, QString());
        QCOMPARE(firstOutput(), QStringLiteral("Title01.mp4"));

        form->OpenDvdFolder(kFixtures + QStringLiteral("/images/two_pgcs.iso"));
        form->Tasks()->pmiDVDVolume->trigger();
        edit.edtDVDVolume->setText(QStringLiteral("HOLIDAY"));
        QTest::mouseClick(edit.btnOK, Qt::LeftButton);
        form->OpenDvdFolder(folder);
        // A prefix the user typed stays in effect for the next folder.
        QCOMPARE(firstOutput(), QStringLiteral("HOLIDAY-Title01.mp4"));
        QVERIFY(messages.isEmpty());
    }

private:
    // Recreated in init for each test and destroyed in cleanup.
    std::unique_ptr<TMainForm> form;
    // Messages the handler recorded during the current test.
    QList<TMessageRequest> messages;
};

QTEST_MAIN(OpenDvdFolderTest)
#include "apptest_OpenDvdFolder.moc"
