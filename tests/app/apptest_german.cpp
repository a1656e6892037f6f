// The window of a German user: LANG=de_DE.UTF-8 as the desktop session sets
// it, the translations loaded the program's own way.
#include "core/tasks/TaskModel.h"
#include "support/Controls.h"
#include "support/Sessions.h"
#include "windows/about/AboutForm.h"
#include "windows/common/Dialogs.h"
#include "windows/common/Pictures.h"
#include "windows/common/Translations.h"
#include "windows/dvd/OpenDVDForm.h"
#include "windows/main/HintPanel.h"
#include "windows/main/MainForm.h"
#include "windows/main/ProgressPanel.h"
#include "windows/preview/EditTimeForm.h"
#include "windows/profiles/ProfilePanel.h"
#include "windows/profiles/SettingForm.h"
#include "windows/tasks/EditDVDVolumeForm.h"
#include "windows/tasks/TaskPanel.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <map>

namespace {

// The letter of a text's keyboard accelerator ("Ö&ffnen": f), or 0.
QChar Accelerator(const QString &text)
{
    // The loop stops one short of the end, so a trailing '&' with no letter after it finds
    // nothing. "&&" is a literal ampersand, so both characters are skipped and "A && B" gives 0.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        // The letter is lowercased so that "&F" and "&f" count as the same key.
        return text.at(i + 1).toLower();
    }
    return QChar();
}

// The texts of a window's controls that carry an accelerator, by letter.
std::multimap<QChar, QString> Accelerators(const QWidget &window)
{
    // A multimap keeps every text even when letters repeat, which the uniqueness test needs in
    // order to see a clash.
    std::multimap<QChar, QString> letters;
    // Only controls whose own top-level window is this one count, so dialogs parented to the main
    // window are not mixed into its letters.
    for (const QAbstractButton *button : window.findChildren<QAbstractButton *>())
        if (button->window() == &window && !Accelerator(button->text()).isNull())
            letters.emplace(Accelerator(button->text()), button->text());
    for (const QGroupBox *box : window.findChildren<QGroupBox *>())
        if (box->window() == &window && !Accelerator(box->title()).isNull())
            letters.emplace(Accelerator(box->title()), box->title());
    // A label's accelerator only acts through its buddy, so labels without one are left out.
    for (const QLabel *label : window.findChildren<QLabel *>())
        if (label->window() == &window && label->buddy() && !Accelerator(label->text()).isNull())
            letters.emplace(Accelerator(label->text()), label->text());
    return letters;
}

// The controls of a shown window whose text is wider than the room it has.
QStringList CutTexts(const QWidget &window)
{
    QStringList cut;
    // Each line is measured without its '&' markers, which are not drawn. The widest line is the
    // one that must fit.
    const auto widest = [](const QFontMetrics &metrics, const QString &text) {
        int width = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            width = std::max(width, metrics.horizontalAdvance(QString(line).remove(QLatin1Char('&'))));
        return width;
    };
    for (const QLabel *label : window.findChildren<QLabel *>()) {
        // Word-wrapped labels wrap rather than cut, and markup in rich text would distort a
        // plain-text measurement, so both kinds are skipped.
        if (!label->isVisibleTo(&window) || label->text().isEmpty() || label->wordWrap() ||
            label->textFormat() == Qt::RichText || label->text().contains(QLatin1Char('<')))
            continue;
        if (widest(label->fontMetrics(), label->text()) > label->contentsRect().width())
            cut << label->text();
    }
    for (const QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
        // Not the grids' "+" and "-": words only.
        if (!button->isVisibleTo(&window) ||
            !button->text().contains(QRegularExpression(QStringLiteral("\\w\\w"))))
            continue;
        // Push buttons are measured as text plus a 6-pixel allowance. Check boxes, radio buttons
        // and tool buttons use sizeHint, which already includes their indicator.
        const bool plain = qobject_cast<const QPushButton *>(button);
        const int needed =
            plain ? widest(button->fontMetrics(), button->text()) + 6 : button->sizeHint().width();
        if (needed > button->width())
            cut << button->text();
    }
    // A group box's title is compared with the whole width of the box.
    for (const QGroupBox *box : window.findChildren<QGroupBox *>())
        if (box->isVisibleTo(&window) && widest(box->fontMetrics(), box->title()) > box->width())
            cut << box->title();
    return cut;
}
} // namespace

class GermanWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other tests and depends on the German locale that main sets up before
    // the application starts.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QCOMPARE(QLocale::system().language(), QLocale::German);
        // The program's texts and Qt's own, the one built in, the other from Qt's folder.
        const QStringList installed = InstallTranslations(*qApp);
        // Exactly two files are expected, in this order: the program's own translation from
        // resources, then Qt's base translation from its install folder.
        QCOMPARE(installed.size(), 2);
        QCOMPARE(installed.at(0), QStringLiteral(":/i18n/velmora_de.qm"));
        QVERIFY2(installed.at(1).endsWith(QStringLiteral("/qtbase_de.qm")), qPrintable(installed.at(1)));
        QCOMPARE(TranslatedLanguages(), QStringList{QStringLiteral("de")});
    }

    // The Start and Stop pictures show their German words whole ("Stopp" was
    // cut at the picture's rim): no white of the word touches the right edge
    // of the place the word is drawn in.
    void startAndStopWordsAreWhole()
    {
        // 3 + 54 + 67 = 124, so the scan below covers columns 121 to 123, just left of the word's
        // right limit.
        const int textRight = 3 + 54 + (127 - 60); // the word's place in the 133 x 65 picture
        for (const auto &pictures : {Pictures::StartButton(), Pictures::StopButton()}) {
            // The first picture of each set is converted to ARGB32 so that pixelColor reads every
            // pixel's channels the same way.
            const QImage image = pictures[0].toImage().convertToFormat(QImage::Format_ARGB32);
            int whiteAtEdge = 0;
            for (int x = textRight - 3; x < textRight; ++x)
                for (int y = 0; y < image.height(); ++y) {
                    const QColor c = image.pixelColor(x, y);
                    // A pixel counts as white only when red, green and blue all exceed 235. A
                    // single such pixel in the three columns fails the test.
                    whiteAtEdge += c.red() > 235 && c.green() > 235 && c.blue() > 235 ? 1 : 0;
                }
            QCOMPARE(whiteAtEdge, 0);
        }
    }

    // The box that turns the computer off, shown in the hint panel during a
    // conversion, is not cut ("... ausschalten" lost its end).
    void hintPanelsTurnOffBoxIsWhole()
    {
        QWidget window;
        window.resize(868, 554);
        THintPanel hint(&window, 130);
        hint.Open(QStringLiteral("Konvertiere: Title01.mp4"));
        hint.ShowTurnOff(false);
        // The check box must be at least as wide as its own size hint. Its right edge must lie
        // inside the panel, and the panel must lie inside the 868-pixel window.
        QVERIFY2(hint.chkTurnoff->sizeHint().width() <= hint.chkTurnoff->width(),
                 qPrintable(hint.chkTurnoff->text()));
        QVERIFY(hint.chkTurnoff->geometry().right() < hint.width());
        QVERIFY(hint.x() >= 0 && hint.geometry().right() < window.width());
    }

    // What a German user reads on the controls of each window.
    void controlsSpeakGerman()
    {
        TMainForm mainForm(NewSession(m_dir.path()));
        TOpenDVDForm openDvd(&mainForm);
        TSettingForm settings(mainForm.Session(), &mainForm);
        TEditDVDVolumeForm editVolume(&mainForm);
        TEditTimeForm editTime(&mainForm);
        TAboutForm about(mainForm.Session(), &mainForm);
        mainForm.AttachDialogs(&openDvd, &settings, &editVolume, &editTime, &about);
        const TTaskPanel &tasks = *mainForm.Tasks();
        const TProfilePanel &profiles = *mainForm.Profiles();
        const TProgressPanel &progress = *mainForm.Progress();
        // Reads a column heading from the task model's display role, which is what the tree's
        // header shows.
        const auto header = [&](int column) {
            return tasks.Model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        };

        // Each row pairs a name for the failure message, the text read from the live control and
        // the expected German as a UTF-8 literal. The literals hold umlauts and „“ quotes, so they
        // are decoded with fromUtf8.
        const struct
        {
            const char *control;
            QString shown;
            const char *german;
        } rows[] = {
            // The main window: toolbar, tree, choices, profile rows, the tree's popup menu.
            {"Open DVD button", Control<QToolButton>(mainForm, "sbtnOpenDVD")->text(), "DVD öffnen"},
            {"Open DVD tooltip", Control<QToolButton>(mainForm, "sbtnOpenDVD")->toolTip(),
             "DVD öffnen (Strg+D)"},
            {"Open Dir button", Control<QToolButton>(mainForm, "sbtnOpenDir")->text(), "Ordner öffnen"},
            {"Open Image button", Control<QToolButton>(mainForm, "sbtnOpenImage")->text(), "Abbild öffnen"},
            {"Segment button", Control<QToolButton>(mainForm, "sbtnSegment")->text(), "Zuschneiden"},
            {"Settings button", Control<QToolButton>(mainForm, "sbtnOptions")->text(), "Einstellungen"},
            {"Title column", header(TTaskModel::colTitle), "Titel"},
            {"Output File column", header(TTaskModel::colOutputFile), "Ausgabedatei"},
            {"Audio Track label", tasks.labAudio->text(), "Tonspur:"},
            {"Sub Title label", tasks.labSub->text(), "Untertitel:"},
            {"Angle label", tasks.labAngle->text(), "Winkel:"},
            {"Profile label", profiles.labProfile->text(), "Profil:"},
            {"Settings push button", profiles.bbtnSetting->text(), "&Einstellungen"},
            {"Output Path label", profiles.labOutputDir->text(), "Ausgabeordner:"},
            {"Browse button", profiles.bbtnBrowser->text(), "&Wählen …"},
            {"Open button", profiles.bbtnOpen->text(), "Ö&ffnen"},
            {"popup: Open Image", tasks.pmiOpenImage->text(), "Abbild öffnen"},
            {"popup: split", tasks.pmiSplit->title(), "In Einträge zu N Kapiteln teilen"},
            {"popup: hide decoys", tasks.pmiHideDecoys->text(),
             "Doppelte, verdächtige und „Alle abspielen“-Titel ausblenden"},
            // The conversion: the progress panel and the hint panel.
            {"Current Progress label", progress.labCurrentCaption->text(), "Aktueller Fortschritt:"},
            {"Total Progress label", progress.labTotalCaption->text(), "Gesamtfortschritt:"},
            {"Frames label", progress.labFrameCaption->text(), "Bilder:"},
            {"Elapsed Time label", progress.labElapsedCaption->text(), "Vergangene Zeit:"},
            {"Remaining Time label", progress.labRemainingCaption->text(), "Verbleibende Zeit:"},
            {"hint: turn off", mainForm.Hint()->chkTurnoff->text(),
             "Computer nach Abschluss der Konvertierung ausschalten."},
            // Settings.
            {"Settings title", settings.windowTitle(), "Einstellungen"},
            {"General tab", settings.pgcSetting->tabText(0).trimmed(), "Allgemein"},
            {"Profiles tab", settings.pgcSetting->tabText(1).trimmed(), "Profile"},
            {"Load Default button", settings.btnDefault->text(), "Stan&dard laden"},
            {"Cancel button", settings.btnCancel->text(), "&Abbrechen"},
            {"Exit check box", settings.chkExit->text(),
             "Programm beenden, wenn die Aufgabe abgeschlossen ist."},
            {"Overwrite group", settings.gpbOverWrite->title(), "Vorhandene Ausgabedatei"},
            {"Ask Me choice", settings.rdbAsk->text(), "Nachfragen"},
            {"Synchronization: Auto", settings.cmbSyn->itemText(0), "Automatisch"},
            {"Conversion: direct", settings.cmbRoad->itemText(1), "Direkt (nur FFmpeg, eine Kodierung)"},
            {"Save as button", settings.btnSaveAs->text(), "&Speichern unter …"},
            // The small dialogs.
            {"Open DVD title", openDvd.windowTitle(), "DVD öffnen"},
            {"Refresh button", openDvd.findChild<QPushButton *>(QStringLiteral("btnRefresh"))->text(),
             "A&ktualisieren"},
            {"time editor title", editTime.windowTitle(), "Start- und Endzeit bearbeiten"},
            {"volume editor title", editVolume.windowTitle(), "DVD-Datenträgernamen bearbeiten"},
            {"About title", about.windowTitle(), "Über"},
            {"About version", about.labVersion->text(), "Version 2.0"},
        };
        // Each row is checked on its own, so a failure names the control and shows both the text
        // it showed and the expected one.
        for (const auto &row : rows)
            QVERIFY2(
                row.shown == QString::fromUtf8(row.german),
                qPrintable(QStringLiteral("%1: \"%2\" instead of \"%3\"")
                               .arg(QLatin1String(row.control), row.shown, QString::fromUtf8(row.german))));

        // A sentence of the conversion's own, as the window shows it.
        QStringList captions;
        // The handler records each message as "caption|text" and answers Ok instead of showing a
        // box. Starting with nothing checked must raise exactly the one message compared below.
        SetMessageHandler([&](const TMessageRequest &request) {
            captions << request.caption + QLatin1Char('|') + request.text;
            return QMessageBox::Ok;
        });
        mainForm.imgStartClick();
        // The handler captures `captions` by reference, so it is removed before the list goes out
        // of scope.
        SetMessageHandler({});
        QCOMPARE(captions,
                 QStringList{QStringLiteral("Kein Titel oder Kapitel ausgewählt|Bitte haken Sie die "
                                            "Titel und Kapitel an, die Sie konvertieren möchten.")});
    }

    // Qt's own texts: a message box's buttons.
    void messageBoxButtonsSpeakGerman()
    {
        // These button texts come from Qt's own translation, the second file loaded in
        // initTestCase.
        QMessageBox box(QMessageBox::Question, QStringLiteral("?"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Ja"));
        QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("&Nein"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    }

    // German is longer than English: at the window's smallest size and in
    // Settings, every caption, button and check box still shows its whole text.
    void nothingIsCut()
    {
        TMainForm mainForm(NewSession(m_dir.path()));
        TSettingForm settings(mainForm.Session(), &mainForm);
        mainForm.AttachDialogs(nullptr, &settings, nullptr, nullptr, nullptr);
        mainForm.show();
        // After the resize, the test waits for exposure and processes pending events so layouts
        // settle before CutTexts measures anything.
        mainForm.resize(mainForm.minimumSize());
        QVERIFY(QTest::qWaitForWindowExposed(&mainForm));
        QCoreApplication::processEvents();
        QCOMPARE(CutTexts(mainForm).join(QLatin1Char('|')), QString());
        settings.show();
        QVERIFY(QTest::qWaitForWindowExposed(&settings));
        // CutTexts skips controls hidden from the window, so each tab is made current in turn and
        // checked while its controls are visible.
        for (int page = 0; page < settings.pgcSetting->count(); ++page) {
            settings.pgcSetting->setCurrentIndex(page);
            QCoreApplication::processEvents();
            QCOMPARE(CutTexts(settings).join(QLatin1Char('|')), QString());
        }
        settings.hide();
    }

    // One letter for one control in each window: Alt plus a letter has one meaning.
    void acceleratorsAreUniqueInEachWindow()
    {
        TMainForm mainForm(NewSession(m_dir.path()));
        TOpenDVDForm openDvd(&mainForm);
        TSettingForm settings(mainForm.Session(), &mainForm);
        TEditDVDVolumeForm editVolume(&mainForm);
        TEditTimeForm editTime(&mainForm);
        TAboutForm about(mainForm.Session(), &mainForm);
        // Each window is checked separately, since an accelerator only has to be unique within its
        // own window.
        for (const QWidget *window : std::initializer_list<const QWidget *>{&mainForm, &openDvd, &settings,
                                                                            &editVolume, &editTime, &about}) {
            const auto letters = Accelerators(*window);
            // Every dialog must carry at least one letter. Only the main window may have none.
            QVERIFY2(!letters.empty() || window == &mainForm, qPrintable(window->objectName()));
            // A multimap is ordered by key, so equal letters are adjacent and comparing each entry
            // with the next finds any shared letter. The first clash fails the test.
            for (auto it = letters.begin(); it != letters.end(); ++it) {
                const auto next = std::next(it);
                if (next != letters.end() && next->first == it->first)
                    QFAIL(qPrintable(QStringLiteral("%1: \"%2\" and \"%3\" share Alt+%4")
                                         .arg(window->objectName(), it->second, next->second, it->first)));
            }
        }
    }

private:
    // One temporary folder serves every test, and each main window is given a new session inside
    // it.
    QTemporaryDir m_dir;
};

// A custom main replaces QTEST_MAIN because the environment must be set before QApplication reads
// the system locale.
int main(int argc, char **argv)
{
    // The user's language as the desktop session sets it, before Qt reads it.
    qputenv("LANG", "de_DE.UTF-8");
    // These variables take precedence over LANG, so any value inherited from the running
    // environment is removed and LANG decides the language.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        qunsetenv(name);
    QApplication app(argc, argv);
    GermanWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "apptest_german.moc"
