/*
 * Shows one or more job logs read-only. ShowLogs either raises the view already open on the same
 * log or opens a new one that deletes itself when closed. ShowLog reads the log through ReadJobLog
 * with LoadLimit and turns any problem into a notice. It then fills the pane and puts the cursor
 * on the job's result line, which it marks. The scroll bar is kept at the end through m_followEnd.
 * Find searches the pane and wraps round, and OpenInEditor passes the path to the desktop, adding
 * any failure to the notice.
 */
#include "windows/tasks/JobLogDialog.h"

#include "core/conversion/JobLog.h"
#include "windows/common/Dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QPushButton *Button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// Binary megabytes with one decimal: 5,242,880 bytes give 5.0, and 1,572,864 give 1.5.
QString Megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024 * 1024), 'f', 1);
}

} // namespace

// An empty list opens nothing. Views are matched only among the owner's direct children, and only
// by the path of the first log. With no owner the list is empty, so a new view always opens.
TJobLogDialog *TJobLogDialog::ShowLogs(QWidget *owner, const QList<TJobLogEntry> &logs)
{
    if (logs.isEmpty())
        return nullptr;
    const QList<TJobLogDialog *> open =
        owner ? owner->findChildren<TJobLogDialog *>(Qt::FindDirectChildrenOnly) : QList<TJobLogDialog *>();
    for (TJobLogDialog *view : open)
        if (view->LogPath() == logs.first().Path) {
            view->showNormal();
            view->raise();
            view->activateWindow();
            return view;
        }
    auto *view = new TJobLogDialog(logs, owner);
    // A closed view deletes itself and so drops out of the owner's children; the next call for
    // that log opens a fresh view.
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->show();
    return view;
}

TJobLogDialog::TJobLogDialog(const QList<TJobLogEntry> &logs, QWidget *parent) : QDialog(parent), m_logs(logs)
{
    setObjectName(QStringLiteral("JobLogDialog"));
    setModal(false);
    setSizeGripEnabled(true);
    auto *layout = new QVBoxLayout(this);

    auto *head = new QGridLayout;
    labJob = new QLabel(tr("&Failed job:"), this);
    cmbJob = new QComboBox(this);
    cmbJob->setObjectName(QStringLiteral("cmbJob"));
    cmbJob->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    labJob->setBuddy(cmbJob);
    // Combo entries follow m_logs one to one, so a combo index is a list index; an entry without a
    // name shows its file name.
    for (const TJobLogEntry &log : m_logs)
        cmbJob->addItem(log.Name.isEmpty() ? QFileInfo(log.Path).fileName() : log.Name);
    // With a single log the job chooser and its caption are hidden.
    labJob->setVisible(m_logs.size() > 1);
    cmbJob->setVisible(m_logs.size() > 1);
    head->addWidget(labJob, 0, 0);
    head->addWidget(cmbJob, 0, 1, Qt::AlignLeft);
    auto *labPath = new QLabel(tr("Log file:"), this);
    edtLogPath = new QLineEdit(this);
    edtLogPath->setObjectName(QStringLiteral("edtLogPath"));
    edtLogPath->setReadOnly(true);
    labPath->setBuddy(edtLogPath);
    head->addWidget(labPath, 1, 0);
    head->addWidget(edtLogPath, 1, 1);
    head->setColumnStretch(1, 1);
    layout->addLayout(head);

    labNotice = new QLabel(this);
    labNotice->setObjectName(QStringLiteral("labNotice"));
    labNotice->setWordWrap(true);
    labNotice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    labNotice->hide();
    layout->addWidget(labNotice);

    memLog = new QPlainTextEdit(this);
    memLog->setObjectName(QStringLiteral("memLog"));
    memLog->setReadOnly(true);
    memLog->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    memLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memLog->setUndoRedoEnabled(false);
    layout->addWidget(memLog, 1);

    auto *findRow = new QHBoxLayout;
    auto *labFindCaption = new QLabel(tr("F&ind:"), this);
    edtFind = new QLineEdit(this);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    edtFind->setClearButtonEnabled(true);
    labFindCaption->setBuddy(edtFind);
    btnFindPrevious = Button(this, "btnFindPrevious", tr("&Previous"));
    btnFindNext = Button(this, "btnFindNext", tr("&Next"));
    labFind = new QLabel(this);
    labFind->setObjectName(QStringLiteral("labFind"));
    findRow->addWidget(labFindCaption);
    findRow->addWidget(edtFind, 1);
    findRow->addWidget(btnFindPrevious);
    findRow->addWidget(btnFindNext);
    findRow->addWidget(labFind);
    layout->addLayout(findRow);

    auto *buttons = new QHBoxLayout;
    btnOpenInEditor = Button(this, "btnOpenInEditor", tr("&Open in Editor"));
    btnOpenInEditor->setToolTip(tr("Opens the whole log in the desktop's program for text files"));
    btnCopyPath = Button(this, "btnCopyPath", tr("&Copy Path"));
    btnCopyPath->setToolTip(tr("Copies the log file's path, to attach the file to a report"));
    btnClose = Button(this, "btnClose", tr("Close"));
    buttons->addWidget(btnOpenInEditor);
    buttons->addWidget(btnCopyPath);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);

    // At the end the view stays at the end while the window is placed and
    // resized, until the user scrolls away.
    QScrollBar *scroll = memLog->verticalScrollBar();
    // Any scroll records whether the view sits at the bottom, so a scroll by the user clears
    // m_followEnd and scrolling back to the end sets it again.
    connect(scroll, &QScrollBar::valueChanged, this,
            [this, scroll](int value) { m_followEnd = value == scroll->maximum(); });
    // A new maximum comes from new text or a resize; a view that is following is moved straight to
    // it.
    connect(scroll, &QScrollBar::rangeChanged, this, [this, scroll](int, int maximum) {
        if (m_followEnd)
            scroll->setValue(maximum);
    });
    // activated fires only on a choice made by the user, so the setCurrentIndex in ShowLog does
    // not call ShowLog again.
    connect(cmbJob, &QComboBox::activated, this, &TJobLogDialog::ShowLog);
    connect(edtFind, &QLineEdit::returnPressed, this, [this] { Find(false); });
    // Editing the search text clears any earlier "Not found".
    connect(edtFind, &QLineEdit::textChanged, labFind, &QLabel::clear);
    connect(btnFindNext, &QPushButton::clicked, this, [this] { Find(false); });
    connect(btnFindPrevious, &QPushButton::clicked, this, [this] { Find(true); });
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this, [this] {
        edtFind->setFocus();
        edtFind->selectAll();
    });
    connect(new QShortcut(QKeySequence::FindNext, this), &QShortcut::activated, this,
            [this] { Find(false); });
    connect(new QShortcut(QKeySequence::FindPrevious, this), &QShortcut::activated, this,
            [this] { Find(true); });
    connect(btnOpenInEditor, &QPushButton::clicked, this, &TJobLogDialog::OpenInEditor);
    connect(btnCopyPath, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(edtLogPath->text()); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);

    // Room for a tool's command line, within the screen.
    const QFontMetrics metrics(memLog->font());
    // Aims at 110 columns by 32 lines of the fixed font: with 8 by 16 pixel characters that is 880
    // x 512. It is cut to 90% of the screen's available size, then grown to at least sizeHint.
    QSize size(metrics.horizontalAdvance(QLatin1Char('x')) * 110, metrics.lineSpacing() * 32);
    if (const QScreen *screen = parent ? parent->screen() : QApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 0.9);
    resize(size.expandedTo(sizeHint()));

    // Runs last, once every widget that ShowLog touches exists.
    ShowLog(0);
}

QString TJobLogDialog::LogPath() const
{
    // Empty while no log has been shown, because m_index starts at -1; ShowLogs compares against
    // this path.
    return m_index >= 0 && m_index < m_logs.size() ? m_logs.at(m_index).Path : QString();
}

void TJobLogDialog::ShowLog(int index)
{
    // An index outside the list changes nothing and leaves the log shown as it was.
    if (index < 0 || index >= m_logs.size())
        return;
    m_index = index;
    cmbJob->setCurrentIndex(index);
    const TJobLogEntry &entry = m_logs.at(index);
    setWindowTitle(tr("Log of %1").arg(cmbJob->itemText(index)));
    edtLogPath->setText(entry.Path);
    edtLogPath->setCursorPosition(0);
    labFind->clear();

    const TJobLogText log = ReadJobLog(entry.Path, LoadLimit);
    switch (log.Problem) {
    case TJobLogText::TProblem::None:
        // The notice stays empty for a log loaded whole; for a cut one it gives the file size and
        // the size left out, both through Megabytes.
        m_notice =
            log.LeftOut > 0
                ? tr("The log is %1 MB: its first %2 MB are left out here. \"Open in Editor\" shows it "
                     "whole.")
                      .arg(Megabytes(log.FileSize), Megabytes(log.LeftOut))
                : QString();
        break;
    case TJobLogText::TProblem::Missing:
        m_notice = tr("This log is no longer there: only the logs of the last %1 jobs are kept.")
                       .arg(TJobLog::KeptLogs);
        break;
    case TJobLogText::TProblem::NotRegularFile:
        m_notice = tr("This log cannot be shown: it is not a regular file (a FIFO, a device or a folder).");
        break;
    case TJobLogText::TProblem::Unreadable:
        m_notice = tr("This log cannot be read: %1.").arg(log.Error);
        break;
    }
    // Only a log read without a problem enables Open in Editor and the find controls. The pane
    // still gets log.Text either way.
    const bool shown = log.Problem == TJobLogText::TProblem::None;
    labNotice->setText(m_notice);
    labNotice->setVisible(!m_notice.isEmpty());
    btnOpenInEditor->setEnabled(shown);
    edtFind->setEnabled(shown);
    btnFindNext->setEnabled(shown);
    btnFindPrevious->setEnabled(shown);

    QString text = log.Text;
    int resultLine = log.ResultLine;
    // The marker line is put above the text, so a result line moves down by one, e.g. from 41 to
    // 42; a negative line stays negative and marks nothing.
    if (log.LeftOut > 0) {
        text.prepend(tr("[... the first %1 MB of the log are left out ...]").arg(Megabytes(log.LeftOut)) +
                     QLatin1Char('\n'));
        if (resultLine >= 0)
            ++resultLine;
    }
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1); // no empty line below the last
    memLog->setPlainText(text);
    // Clears the mark left by the log shown before.
    memLog->setExtraSelections({});
    if (!shown)
        return;
    // Open at the job's result, the end of the log, with the tool's last words above it.
    QTextCursor cursor(memLog->document());
    // The cursor goes to the end first, so with no result line the view opens on the last lines.
    cursor.movePosition(QTextCursor::End);
    memLog->setTextCursor(cursor);
    // findBlockByNumber counts from 0. The block gets a full-width band in the highlight colour at
    // alpha 60 of 255, and the cursor moves to its start, so Find starts from there.
    if (resultLine >= 0) {
        const QTextBlock block = memLog->document()->findBlockByNumber(resultLine);
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(block);
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        QColor colour = palette().color(QPalette::Highlight);
        colour.setAlpha(60);
        mark.format.setBackground(colour);
        memLog->setExtraSelections({mark});
        memLog->setTextCursor(QTextCursor(block));
    }
    // Sets following again and moves the bar to its maximum, so the end stays in view while the
    // window is placed and resized.
    m_followEnd = true;
    memLog->verticalScrollBar()->setValue(memLog->verticalScrollBar()->maximum());
}

void TJobLogDialog::Find(bool backwards)
{
    const QString text = edtFind->text();
    // A disabled find box means the shown log has a problem, so there is nothing to search.
    if (text.isEmpty() || !edtFind->isEnabled())
        return;
    const QTextDocument::FindFlags flags =
        backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    labFind->clear();
    // find selects the match and moves the cursor onto it, so the next call searches on from
    // there.
    if (memLog->find(text, flags))
        return;
    // Round from the other end.
    const QTextCursor before = memLog->textCursor();
    // The search reruns from the other end. If that also fails, the cursor and its selection go
    // back to where they were and "Not found" is shown.
    QTextCursor from(memLog->document());
    from.movePosition(backwards ? QTextCursor::End : QTextCursor::Start);
    memLog->setTextCursor(from);
    if (memLog->find(text, flags))
        return;
    memLog->setTextCursor(before);
    labFind->setText(tr("Not found"));
}

void TJobLogDialog::OpenInEditor()
{
    // The notice is reset first, so a failure message from an earlier attempt does not pile up. A
    // new failure is added on a line below the log's own notice, or stands alone when there is
    // none.
    labNotice->setText(m_notice);
    labNotice->setVisible(!m_notice.isEmpty());
    OpenWithDesktop(this, QUrl::fromLocalFile(LogPath()), [this](const QString &reason) {
        const QString failure = tr("No editor opened the log: %1. Its path is above, to copy.").arg(reason);
        labNotice->setText(m_notice.isEmpty() ? failure : m_notice + QLatin1Char('\n') + failure);
        labNotice->show();
    });
}
