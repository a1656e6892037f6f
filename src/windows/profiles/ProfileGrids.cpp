/*
 * Builds a scroll area of three header bars, each followed by a TValueListEditor grid, and fills
 * the grids from a profile file. The constructor adds the header and grid pairs to the content
 * widget's vertical layout in video, audio, advanced order, then puts placeholder keys in with
 * SetInitialRows. LoadProfile reads the parameters and places each one in the grid its Sort number
 * picks. SaveProfile and SaveProfileAs write values back through SaveProfileChoices, which asks
 * the grids for rows by sort and name. m_kind chooses the reader, the key column widths and
 * whether the header buttons collapse their grids.
 */
#include "windows/profiles/ProfileGrids.h"

#include <algorithm>

#include "base/Helpers.h"
#include "base/IniFile.h"
#include "base/NewInifiles.h"
#include "core/profiles/ProfileFormat.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <memory>

TProfileGrids::TProfileGrids(TKind kind, QWidget *parent) : QScrollArea(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("ScrollBox1"));
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("ScrollBox1Content"));
    content->setAutoFillBackground(true);
    // The content background takes the Base colour, so any space below or between the grids looks
    // like list background.
    QPalette pal = content->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    content->setPalette(pal);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setWidget(content);

    // The six leading spaces keep the caption clear of the 12-pixel button that AddHeader lays at
    // the bar's left.
    panVideo = AddHeader(QStringLiteral("Video"), QStringLiteral("      ") + tr("Video"), &btnVideo);
    vleVideo = AddGrid(QStringLiteral("vleVideo"));
    panAudio = AddHeader(QStringLiteral("Audio"), QStringLiteral("      ") + tr("Audio"), &btnAudio);
    vleAudio = AddGrid(QStringLiteral("vleAudio"));
    panAdvanced =
        AddHeader(QStringLiteral("Advanced"), QStringLiteral("      ") + tr("Advanced"), &btnAdvanced);
    vleAdvanced = AddGrid(QStringLiteral("vleAdvanced"));
    layout->addStretch(1);

    // Only the Settings kind connects the buttons; the main window's buttons show "-" and do
    // nothing when clicked.
    if (m_kind == Settings) {
        connect(btnVideo, &QPushButton::clicked, this, &TProfileGrids::btnVideoClick);
        connect(btnAudio, &QPushButton::clicked, this, &TProfileGrids::btnAudioClick);
        connect(btnAdvanced, &QPushButton::clicked, this, &TProfileGrids::btnAdvancedClick);
    }
    // SetInitialRows uses all three grids, so it can only run after every AddGrid above.
    SetInitialRows();
}

QLabel *TProfileGrids::AddHeader(const QString &name, const QString &caption, QPushButton **button)
{
    auto *bar = new QLabel(caption, widget());
    bar->setObjectName(QStringLiteral("pan") + name);
    bar->setFixedHeight(18);
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Dark)); // button shadow
    pal.setColor(QPalette::WindowText, Qt::black);
    bar->setPalette(pal);
    QFont f = bar->font();
    f.setPointSize(8);
    f.setBold(true);
    bar->setFont(f);
    bar->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    *button = new QPushButton(QStringLiteral("-"), bar);
    (*button)->setObjectName(QStringLiteral("btn") + name);
    (*button)->setFixedSize(12, 12);
    auto *row = new QHBoxLayout(bar); // the button at the bar's left, before its caption
    row->setContentsMargins(5, 3, 0, 3);
    row->addWidget(*button);
    row->addStretch(1);
    (*button)->setFocusPolicy(Qt::NoFocus);
    (*button)->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; font: bold 12pt; }"));
    // widget() is the content set in the constructor, so AddHeader and AddGrid need setWidget to
    // have run first; the bar then goes to the end of the vertical layout.
    widget()->layout()->addWidget(bar);
    return bar;
}

TValueListEditor *TProfileGrids::AddGrid(const QString &name)
{
    auto *grid = new TValueListEditor(widget());
    grid->setObjectName(name);
    // The design key column widths are 95 pixels in the main window and 160 in the Settings
    // dialog. For the main window, SetGridHeights later resets the width to fit the keys.
    grid->SetKeyColumnWidth(m_kind == MainWindow ? 95 : 160);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A mouse press on any grid repaints all three, so no grid keeps drawing a stale selection or
    // editor.
    connect(grid, &TValueListEditor::MouseDown, this, &TProfileGrids::RepaintGrids);
    widget()->layout()->addWidget(grid);
    return grid;
}

TValueListEditor *TProfileGrids::Grid(int sort) const
{
    switch (sort) {
    case pgVideo:
        return vleVideo;
    case pgAudio:
        return vleAudio;
    case pgAdvanced:
        return vleAdvanced;
    default:
        return nullptr;
    }
}

void TProfileGrids::SetInitialRows()
{
    // Each grid is emptied and then given its own keys with empty values; the heights follow from
    // the new row counts.
    const struct
    {
        TValueListEditor *grid;
        QStringList keys;
    } rows[] = {
        {vleVideo,
         {QStringLiteral("Video Codec"), QStringLiteral("Video Size"), QStringLiteral("Bit Rate"),
          QStringLiteral("Frame Rate"), QStringLiteral("Aspect"), QStringLiteral("Disable Video")}},
        {vleAudio,
         {QStringLiteral("Audio Codec"), QStringLiteral("Audio Bitrate"), QStringLiteral("Sample Rate"),
          QStringLiteral("Channels"), QStringLiteral("Volume"), QStringLiteral("Disable Audio")}},
        {vleAdvanced, {QStringLiteral("Bit Exact Algorithms"), QStringLiteral("Deinterlace")}},
    };
    for (const auto &r : rows) {
        r.grid->ClearRows();
        for (const QString &key : r.keys)
            r.grid->InsertRow(key, QString());
    }
    SetGridHeights();
}

void TProfileGrids::SetGridHeights()
{
    // The key width starts at 95 and grows to the widest KeyColumnFit of the three grids. For
    // example, fits of 80, 120 and 150 give 150, which the main window caps to 135. The Settings
    // kind computes this width but keeps its column width.
    int keys = 95;
    for (TValueListEditor *grid : {vleVideo, vleAudio, vleAdvanced}) {
        grid->setFixedHeight(grid->RowCount() * TValueListEditor::RowPixels);
        keys = std::max(keys, grid->KeyColumnFit());
    }
    // The main window's grids are narrow: their key columns, one width for
    // the three, show names such as "Bit Exact Algorithms" whole, leaving
    // the values room.
    if (m_kind == MainWindow)
        for (TValueListEditor *grid : {vleVideo, vleAudio, vleAdvanced})
            grid->SetKeyColumnWidth(std::min(keys, 135));
}

void TProfileGrids::RepaintGrids()
{
    for (TValueListEditor *grid : {vleVideo, vleAudio, vleAdvanced})
        grid->viewport()->update();
}

void TProfileGrids::ToggleGrid(QPushButton *button, TValueListEditor *grid)
{
    if (button->text() == QLatin1String("+")) {
        // 17 pixels per row plus one per row and one more: 6 rows give 6*17 + 6 + 1 = 109 pixels.
        grid->setFixedHeight(grid->RowCount() * 17 + grid->RowCount() + 1);
        button->setText(QStringLiteral("-"));
    } else {
        grid->setFixedHeight(1);
        button->setText(QStringLiteral("+"));
    }
}

bool TProfileGrids::LoadProfile(const QString &path, bool writeBack)
{
    // The file is checked before any grid is cleared, so a missing file leaves the grids as they
    // were.
    if (!QFileInfo(path).isFile())
        return false;
    for (TValueListEditor *grid : {vleVideo, vleAudio, vleAdvanced})
        grid->ClearRows();

    std::unique_ptr<TNewInifile> ini;
    TProfile profile;
    if (m_kind == MainWindow) {
        profile = ReadProfile(path);
        // The global OutputExtension is named with :: because this class has a member of the same
        // name.
        m_outputExtension = ::OutputExtension(profile);
    } else {
        ini = std::make_unique<TNewInifile>(path);
        profile = ReadProfile(*ini);
    }

    // grid carries over between parameters. A parameter whose Sort names no grid goes into the
    // grid of the parameter before it; for example, sorts 1, 0, 2 put the 0 in vleVideo. Only a
    // first parameter with no grid ends the loop.
    TValueListEditor *grid = nullptr;
    for (const TProfileParameter &p : profile.Parameters) {
        if (TValueListEditor *own = Grid(p.Sort))
            grid = own;
        if (!grid)
            break; // no grid before it to fall back on
        const int row = grid->InsertRow(p.Name, QString());
        grid->SetReadOnly(row, p.ReadOnly);
        if (p.List) {
            const QStringList choices = SplitCommaList(p.Caption);
            grid->SetPickList(row, choices);
            // The row is already inserted with an empty value. The heights are set before
            // throwing, so that row and the ones before it show.
            if (p.Index < 0 || p.Index >= choices.size()) {
                // The rows read so far stay, and are shown.
                SetGridHeights();
                throw TProfileError(tr("List index out of bounds (%1)").arg(p.Index));
            }
            grid->SetValue(row, choices.at(p.Index));
            grid->SetReadOnly(row, true); // chosen from the list, never typed
        } else {
            grid->SetValue(row, p.Caption);
        }
    }
    SetGridHeights();

    // Reached only when no exception was thrown, so a bad list index leaves the file unwritten.
    if (ini && writeBack) {
        QString error;
        if (!ini->UpdateAndFree(&error))
            throw TProfileError(error);
    }
    return true;
}

QString TProfileGrids::RowText(int sort, const QString &name) const
{
    const TValueListEditor *grid = Grid(sort);
    return grid ? grid->Values(name) : QString();
}

// The lambda answers with Found left unset when the sort names no grid or the grid has no such
// row. It reports the row's text and pick list otherwise.
bool TProfileGrids::SaveProfile(const QString &path, QString *error)
{
    return SaveProfileChoices(
        path,
        [this](int sort, const QString &name) {
            TProfileRow row;
            TValueListEditor *grid = Grid(sort);
            const int at = grid ? grid->FindRow(name) : -1;
            if (at < 0)
                return row;
            row.Found = true;
            row.Text = grid->Value(at);
            row.Choices = grid->PickList(at);
            return row;
        },
        error);
}

bool TProfileGrids::SaveProfileAs(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    // A source that is missing or cannot be opened returns true without writing the target or
    // running SaveProfile.
    if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly))
        return true; // nothing to copy, nothing written
    // Copy through the line writer's temporary file, so a failed copy leaves the
    // target whole and a copy onto the source itself works.
    if (!WriteIniLines(target, SplitIniLines(in.readAll()), error))
        return false;
    // The target now holds the source's lines, and the grids' editable values are written over
    // them.
    return SaveProfile(target, error);
}
