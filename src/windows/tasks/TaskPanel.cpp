/*
 * Builds the task panel's controls on widgets the window supplies. These are a tree view, the
 * audio, subtitle and angle boxes, and a popup menu with check, split, picture, crop and hide
 * items. It hands them to a TTaskTree, which runs the tree against the TTaskModel created here.
 * Popup items that need the rest of the window are forwarded as signals, while picture and crop
 * choices, splits and hiding are applied to the model here. Picture analyses are asked for only
 * when a tooltip or the popup first looks at a title, and their results are matched back to titles
 * by number.
 */
#include "windows/tasks/TaskPanel.h"

#include "core/conversion/PictureAnalyses.h"
#include "windows/common/Controls.h"
#include "windows/common/Pictures.h"
#include "windows/tasks/CropDialog.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>
#include <tuple>

TTaskPanel::TTaskPanel(QWidget *treeParent, const QRect &treeGeometry, QWidget *choiceRow, QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("TaskPanel"));
    ltvTask = Named(new QTreeView(treeParent), "ltvTask");
    ltvTask->setGeometry(treeGeometry);
    ltvTask->setContextMenuPolicy(Qt::CustomContextMenu);
    // The boxes and the popup must exist before the lines below. The hidden-titles tooltip quotes
    // pmiHideDecoys, and TTaskTree connects to the controls when it is constructed, skipping any
    // that are still null.
    BuildChoiceRow(choiceRow);
    BuildPopupMenu();
    labHiddenTitles = Named(new QLabel(treeParent), "labHiddenTitles");
    labHiddenTitles->setTextFormat(Qt::RichText);
    // Quotes the popup's own item, so the two never drift apart.
    labHiddenTitles->setToolTip(
        tr("Duplicates, suspect and \"play all\" titles are hidden (\"%1\" in the list's "
           "popup menu). Click to show them.")
            .arg(pmiHideDecoys->text()));
    labHiddenTitles->hide();
    // The label's only link unchecks the hide item. Its toggled signal, connected below, then runs
    // ApplyHiddenTitles, which shows every title and hides this label again.
    connect(labHiddenTitles, &QLabel::linkActivated, this, [this] { pmiHideDecoys->setChecked(false); });

    // The model is owned by this panel through Qt parenting; the tree view only displays it.
    m_model = new TTaskModel(this);
    // Pictures left null here are replaced by TTaskTree's drawn defaults.
    TTaskTreePictures pictures;
    pictures.TitleIcon = Pictures::TitleIcon();
    pictures.ChapterIcon = Pictures::ChapterIcon();
    pictures.HeaderTile = Pictures::HeaderTile();
    // TTaskTree receives the panel itself as its TTaskTreeControls, so the tree view, the boxes
    // and the popup items must already exist at this point.
    m_tree = new TTaskTree(*this, m_model, pictures, this);
    // A double click plays the node (and expands or collapses a title).
    connect(m_tree, &TTaskTree::itemDoubleClicked, this, &TTaskPanel::playRequested);

    connect(pmiOpenDVD, &QAction::triggered, this, &TTaskPanel::openDvdRequested);
    connect(pmiOpenDir, &QAction::triggered, this, &TTaskPanel::openDirRequested);
    connect(pmiOpenImage, &QAction::triggered, this, &TTaskPanel::openImageRequested);
    connect(pmiTrimTime, &QAction::triggered, this, &TTaskPanel::trimRequested);
    connect(pmiDVDVolume, &QAction::triggered, this, &TTaskPanel::volumeRequested);
    // toggled rather than triggered, so a change made in code through SetHideDecoys also
    // re-applies the hiding.
    connect(pmiHideDecoys, &QAction::toggled, this, &TTaskPanel::ApplyHiddenTitles);
    // Each split action carries its chapter count as data, 1 to 8, and "No split" carries 0, which
    // SplitFocusedTitle takes as undoing the split.
    connect(pmiSplit, &QMenu::triggered, this,
            [this](QAction *action) { SplitFocusedTitle(action->data().toInt()); });
    // Split is offered only for a title that loaded without error and has at least one child row.
    // The focused node is resolved to its title's index, so focus on a chapter counts as focus on
    // its title.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        const TaskItem *title = FocusedTitle();
        pmiSplit->menuAction()->setEnabled(title && title->Error.isEmpty() &&
                                           m_model->rowCount(m_model->TitleIndexOf(FocusedIndex())) > 0);
    });
    BuildPictureMenus();
    m_analyses = new TPictureAnalyses(this);
    connect(m_analyses, &TPictureAnalyses::analysed, this, &TTaskPanel::TakePictureFacts);
    // Tooltips on the rows are built by eventFilter instead of by the view's own handling.
    ltvTask->viewport()->installEventFilter(this);
    // Only a width the user sets is remembered. Resizes made by FitTitleColumn run with
    // m_fittingTitleColumn set and are ignored, so a fitted width never stops later fitting.
    connect(ltvTask->header(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (column == TTaskModel::colTitle && !m_fittingTitleColumn)
            m_titleColumnWidth = width;
    });
    // The request's position is in viewport coordinates, so it is mapped from the viewport, not
    // from the tree, to open the popup under the cursor.
    connect(ltvTask, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(ltvTask->viewport()->mapToGlobal(pos)); });
}

void TTaskPanel::BuildChoiceRow(QWidget *row)
{
    labAudio = CaptionLabel(row, tr("Audio Track:"), 4, 10, 66);
    cmbAudio = Named(new QComboBox(row), "cmbAudio");
    labSub = CaptionLabel(row, tr("Sub Title:"), 284, 10, 56);
    cmbSub = Named(new QComboBox(row), "cmbSub");
    labAngle = CaptionLabel(row, tr("Angle:"), 494, 10, 40);
    cmbAngle = Named(new QComboBox(row), "cmbAngle");
    cmbAngle->setToolTip(tr("The camera angle of a title filmed from several angles. The direct "
                            "road (Settings, Conversion)\nconverts the angle chosen here; the "
                            "two-stage road reads the first angle."));
}

void TTaskPanel::BuildPopupMenu()
{
    PopupMenu1 = Named(new QMenu(ltvTask->window()), "PopupMenu1");
    pmiOpenDVD = PopupMenu1->addAction(tr("Open DVD"));
    pmiOpenDVD->setObjectName(QStringLiteral("pmiOpenDVD"));
    pmiOpenDir = PopupMenu1->addAction(tr("Open Directory"));
    pmiOpenDir->setObjectName(QStringLiteral("pmiOpenDir"));
    pmiOpenImage = PopupMenu1->addAction(tr("Open Image"));
    pmiOpenImage->setObjectName(QStringLiteral("pmiOpenImage"));
    PopupMenu1->addSeparator();
    pmiCheck = Named(PopupMenu1->addMenu(tr("Check")), "pmiCheck");
    pmiCheckTitleChapter = pmiCheck->addAction(tr("All Titles and Chapters"));
    pmiCheckTitleChapter->setObjectName(QStringLiteral("pmiCheckTitleChapter"));
    pmiCheck->addSeparator();
    pmiCheckTitle = pmiCheck->addAction(tr("All Titles"));
    pmiCheckTitle->setObjectName(QStringLiteral("pmiCheckTitle"));
    pmiCheckChapter = pmiCheck->addAction(tr("All Chapters"));
    pmiCheckChapter->setObjectName(QStringLiteral("pmiCheckChapter"));
    pmiUncheck = PopupMenu1->addAction(tr("Uncheck All"));
    pmiUncheck->setObjectName(QStringLiteral("pmiUncheck"));
    PopupMenu1->addSeparator();
    // "&&" shows a single ampersand instead of marking a shortcut key.
    pmiTrimTime = PopupMenu1->addAction(tr("Edit Start && End Time"));
    pmiTrimTime->setObjectName(QStringLiteral("pmiTrimTime"));
    pmiDVDVolume = PopupMenu1->addAction(tr("Change DVD Volume"));
    pmiDVDVolume->setObjectName(QStringLiteral("pmiDVDVolume"));
    // A series disc may hold its episodes as groups of chapters of one title.
    pmiSplit = Named(PopupMenu1->addMenu(tr("Split into items of N chapters")), "pmiSplit");
    for (int n = 1; n <= 8; ++n)
        pmiSplit->addAction(n == 1 ? tr("1 chapter each") : tr("%1 chapters each").arg(n))->setData(n);
    pmiSplit->addSeparator();
    pmiSplit->addAction(tr("No split"))->setData(0);
    PopupMenu1->addSeparator();
    pmiHideDecoys = PopupMenu1->addAction(tr("Hide duplicates, suspect and \"play all\" titles"));
    pmiHideDecoys->setObjectName(QStringLiteral("pmiHideDecoys"));
    // Its checked state is what HidesDecoys reports and SetHideDecoys sets; it starts unchecked.
    pmiHideDecoys->setCheckable(true);
}

void TTaskPanel::BuildPictureMenus()
{
    // Placed before "Hide duplicates...", after the split.
    QAction *before = pmiHideDecoys;
    pmiPicture = Named(new QMenu(tr("Picture"), PopupMenu1), "pmiPicture");
    PopupMenu1->insertMenu(before, pmiPicture);
    // A QActionGroup is exclusive by default, so ticking one choice unticks the others. Each
    // action's data is the TPictureChoice as an int, which ShowPictureChoices compares against the
    // item.
    auto *pictures = new QActionGroup(pmiPicture);
    const QList<QPair<TPictureChoice, QString>> choices = {
        {TPictureChoice::Auto, tr("Auto (as the analysis finds)")},
        {TPictureChoice::Deinterlace, tr("Deinterlace")},
        {TPictureChoice::RemovePulldown, tr("Remove pulldown")},
        {TPictureChoice::LeaveAsIs, tr("Leave as is")},
    };
    for (const auto &[choice, text] : choices) {
        QAction *action = pmiPicture->addAction(text);
        action->setCheckable(true);
        action->setData(int(choice));
        pictures->addAction(action);
    }
    pmiCrop = Named(new QMenu(tr("Crop"), PopupMenu1), "pmiCrop");
    PopupMenu1->insertMenu(before, pmiCrop);
    // Exclusive in the same way; the data is the crop mode number that ChooseCrop receives.
    auto *crops = new QActionGroup(pmiCrop);
    const QList<QPair<int, QString>> modes = {
        {TCropChoice::Auto, tr("Auto (the black bars the analysis finds)")},
        {TCropChoice::None, tr("None")},
        {TCropChoice::Custom, tr("Custom...")},
    };
    for (const auto &[mode, text] : modes) {
        QAction *action = pmiCrop->addAction(text);
        action->setCheckable(true);
        action->setData(mode);
        crops->addAction(action);
    }
    PopupMenu1->insertSeparator(before);
    // One dialog serves every item; m_cropItem says which item its answer belongs to.
    CropDialog = new TCropDialog(ltvTask->window());

    // Runs on every opening of the popup, alongside the split check above and TTaskTree's
    // PopupMenu1Popup, which are connected to the same signal.
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TTaskPanel::ShowPictureChoices);
    connect(pmiPicture, &QMenu::triggered, this, [this](QAction *action) {
        // The choice is stored on the focused node itself, which may be a title or a chapter.
        m_model->SetPictureChoice(FocusedIndex(), TPictureChoice(action->data().toInt()));
    });
    connect(pmiCrop, &QMenu::triggered, this,
            [this](QAction *action) { ChooseCrop(action->data().toInt()); });
    // The dialog answers later. The persistent index follows its row through model changes and
    // becomes invalid once the row is gone.
    connect(CropDialog, &TCropDialog::cropChosen, this, [this](const TPictureCrop &crop) {
        if (!m_cropItem.isValid()) // the tree was cleared while the dialog was open
            return;
        TCropChoice choice;
        choice.Mode = TCropChoice::Custom;
        choice.Crop = crop;
        m_model->SetCropChoice(m_cropItem, choice);
    });
}

void TTaskPanel::ShowPictureChoices()
{
    // Opening the popup is one of the two moments an analysis is asked for.
    AskPictureAnalysis(FocusedIndex());
    const TaskItem *item = FocusedItem();
    const TaskItem *title = FocusedTitle();
    // With no focused node, or a title that failed to load, both submenus are disabled and every
    // tick is cleared.
    const bool usable = item && title && title->Error.isEmpty();
    pmiPicture->menuAction()->setEnabled(usable);
    pmiCrop->menuAction()->setEnabled(usable);
    for (QAction *action : pmiPicture->actions())
        action->setChecked(usable && action->data().toInt() == int(item->PictureChoice));
    for (QAction *action : pmiCrop->actions())
        action->setChecked(usable && action->data().toInt() == int(item->CropChoice.Mode));
}

void TTaskPanel::ChooseCrop(int mode)
{
    const QModelIndex focused = FocusedIndex();
    const TaskItem *item = FocusedItem();
    const TaskItem *title = FocusedTitle();
    // Without a focused node and its title there is nothing to store a crop on.
    if (!item || !title)
        return;
    // Auto and None take effect at once, with the crop rectangle left at its default.
    if (mode != TCropChoice::Custom) {
        TCropChoice choice;
        choice.Mode = TCropChoice::TMode(mode);
        m_model->SetCropChoice(focused, choice);
        return;
    }
    // The menu shows the choice that holds until the dialog's OK.
    ShowPictureChoices();
    // A custom crop starts from the one chosen before, else from the bars the analysis found.
    const TPictureCrop start = item->CropChoice.Mode == TCropChoice::Custom ? item->CropChoice.Crop
                               : title->Picture.Analysed                    ? title->Picture.Crop
                                                                            : TPictureCrop();
    // PictureSize is read as width "x" height: "720x576" gives QSize(720, 576). A string that does
    // not split into exactly two parts gives an invalid QSize, and a non-numeric part reads as 0.
    const QStringList size = title->PictureSize.split(QLatin1Char('x'));
    const QSize picture = size.size() == 2 ? QSize(size.at(0).toInt(), size.at(1).toInt()) : QSize();
    // Recorded before the dialog opens, so cropChosen stores the answer on this item even if focus
    // moves in the meantime.
    m_cropItem = focused;
    CropDialog->ShowFor(picture, start);
}

void TTaskPanel::SetPictureDisc(const QString &videoTsPath, const TAnalysisTools &tools)
{
    // Without a reader tool the analyses are given an empty path instead of the disc's.
    m_analyses->SetDisc(tools.Reader.isEmpty() ? QString() : videoTsPath, tools);
}

void TTaskPanel::AskPictureAnalysis(const QModelIndex &index)
{
    const TaskItem *title = m_model->TitleOf(index);
    // A title that failed to load, has been analysed, or carries a picture error is not requested
    // here. That includes the error TakePictureFacts sets when the analysis could not tell, so
    // such a title is not asked for again.
    if (title && title->Error.isEmpty() && !title->Picture.Analysed && title->Picture.Error.isEmpty())
        m_analyses->Request(*title);
}

void TTaskPanel::TakePictureFacts(int number, const TPictureFacts &facts)
{
    // Results arrive by title number, so the top-level rows are searched for the first title with
    // that number. A number that no row has, for example after the tree was refilled, is dropped.
    for (int row = 0; row < m_model->TitleCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        TaskItem *title = m_model->Item(index);
        if (!title || title->Number != number)
            continue;
        // The facts replace the title's whole Picture record.
        title->Picture = facts;
        // An answer with neither facts nor error gets an error of its own. This stops
        // AskPictureAnalysis from asking again and lets the tooltip say why.
        if (facts.Error.isEmpty() && !facts.Analysed)
            title->Picture.Error = tr("the analysis could not tell");
        m_model->ItemChanged(index);
        // A tooltip that said "being analysed" tells the answer.
        if (m_tipItem.isValid() && m_model->TitleIndexOf(m_tipItem) == index && QToolTip::isVisible())
            QToolTip::showText(m_tipPos, ToolTipOf(m_tipItem), ltvTask->viewport(),
                               ltvTask->visualRect(m_tipItem));
        // Emitted once, for the title's row in column 0.
        Q_EMIT pictureAnalysed(index);
        return;
    }
}

QString TTaskPanel::ToolTipOf(const QModelIndex &index) const
{
    // Starts from the model's own tooltip for the hovered cell. The item and its title are looked
    // up through column 0, since any column may be hovered.
    QString tip = m_model->data(index, Qt::ToolTipRole).toString();
    const TaskItem *item = m_model->Item(index.siblingAtColumn(0));
    const TaskItem *title = m_model->TitleOf(index.siblingAtColumn(0));
    // A title that failed to load gets no picture lines.
    if (!item || !title || !title->Error.isEmpty())
        return tip;
    QString picture;
    // At most one picture line is added. Analysed facts come first, then a pending request, then a
    // stored error; with none of these the line is left out.
    if (title->Picture.Analysed)
        picture = tr("Picture: %1").arg(PictureSummary(title->Picture));
    else if (m_analyses->IsPending(title->Number))
        picture = tr("Picture: being analysed...");
    else if (!title->Picture.Error.isEmpty())
        picture = tr("Picture: not analysed (%1)").arg(title->Picture.Error);
    QStringList choices;
    // Auto adds nothing, so only a choice that overrides the analysis is spelled out.
    switch (item->PictureChoice) {
    case TPictureChoice::Auto:
        break;
    case TPictureChoice::Deinterlace:
        choices << tr("deinterlace");
        break;
    case TPictureChoice::RemovePulldown:
        choices << tr("remove the pulldown");
        break;
    case TPictureChoice::LeaveAsIs:
        choices << tr("leave the picture as it is");
        break;
    }
    // An Auto crop also adds nothing. Example: Deinterlace with a custom crop of 8, 8, 0, 0 gives
    // "Chosen: deinterlace; crop 8 lines top, 8 bottom, 0 columns left, 0 right".
    if (item->CropChoice.Mode == TCropChoice::None) {
        choices << tr("no crop");
    } else if (item->CropChoice.Mode == TCropChoice::Custom) {
        const TPictureCrop &c = item->CropChoice.Crop;
        choices << tr("crop %1 lines top, %2 bottom, %3 columns left, %4 right")
                       .arg(c.Top)
                       .arg(c.Bottom)
                       .arg(c.Left)
                       .arg(c.Right);
    }
    if (!choices.isEmpty())
        picture += (picture.isEmpty() ? QString() : QStringLiteral("\n")) +
                   tr("Chosen: %1").arg(choices.join(QStringLiteral("; ")));
    if (picture.isEmpty())
        return tip;
    // The parts are joined by newlines, and empty ones are skipped.
    return tip.isEmpty() ? picture : tip + QLatin1Char('\n') + picture;
}

bool TTaskPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Only tooltip events on the viewport are handled here. Returning true keeps the view from
    // showing its own tooltip, and over empty space any tooltip is hidden.
    if (watched == ltvTask->viewport() && event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = ltvTask->indexAt(help->pos());
        if (!index.isValid()) {
            QToolTip::hideText();
            return true;
        }
        // Hovering is the other moment an analysis is asked for. The tip may then say "being
        // analysed" until TakePictureFacts replaces it with the answer.
        AskPictureAnalysis(index.siblingAtColumn(0));
        const QString tip = ToolTipOf(index);
        // The index and global position are kept so TakePictureFacts can re-show this tip with the
        // answer while it is still visible.
        m_tipItem = index;
        m_tipPos = help->globalPos();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, ltvTask->viewport(), ltvTask->visualRect(index));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QModelIndex TTaskPanel::FocusedIndex() const
{
    // These three forward to the tree, which resolves the view's current index to column 0.
    return m_tree->FocusedIndex();
}

TaskItem *TTaskPanel::FocusedItem() const
{
    return m_tree->FocusedItem();
}

TaskItem *TTaskPanel::FocusedTitle() const
{
    return m_tree->FocusedTitle();
}

int TTaskPanel::SubtitlePosition() const
{
    // "All tracks" follows the subtitles: the preview shows the first of them.
    const int position = cmbSub->currentIndex();
    const TaskItem *title = FocusedTitle();
    // The box lists Subtitles, then "All tracks" when there are more than two entries, so a
    // position at or past the list's size is "All tracks". Example: with 3 subtitle entries,
    // position 3 gives 1. With no focused title the position is returned unchanged, which is -1
    // for an empty box.
    return title && position >= title->Subtitles.size() ? 1 : position;
}

bool TTaskPanel::ShowTitles(const QList<TTitleNode> &titles)
{
    // Analyses are cancelled before the model is cleared. Results are matched to titles by number
    // alone, so a late one for the old disc would land on the new disc's title with the same
    // number.
    m_analyses->CancelAll();
    m_model->Clear();
    // Titles are added in list order, so list index t is model row t, which the checking below
    // relies on. An index past the rows that were added is skipped.
    for (const TTitleNode &node : titles)
        m_model->AddTitle(node.title, node.chapters);
    // The main feature, or every episode of a series disc.
    for (const int t : TitlesToCheck(titles))
        if (t < m_model->TitleCount())
            m_model->SetChecked(m_model->index(t, 0), true);

    const bool any = !m_model->IsEmpty();
    if (any) {
        // Centred vertically, never scrolled sideways.
        const int horizontal = ltvTask->horizontalScrollBar()->value();
        // scrollTo may also scroll sideways to reveal the cell, so the horizontal position is
        // saved beforehand and put back afterwards.
        ltvTask->scrollTo(m_model->index(0, 0), QAbstractItemView::PositionAtCenter);
        ltvTask->horizontalScrollBar()->setValue(horizontal);
        FitTitleColumn();
    }
    // Runs after the checking, because a checked title is not hidden. It also updates the
    // hidden-titles label for the new disc.
    ApplyHiddenTitles();
    return any;
}

void TTaskPanel::Clear()
{
    CropDialog->reject(); // its item is gone
    m_analyses->CancelAll();
    m_model->Clear();
    labHiddenTitles->hide();
}

void TTaskPanel::SetLocked(bool locked)
{
    if (locked) // the batch analyses what it converts itself
        m_analyses->CancelAll();
    ltvTask->setEnabled(!locked);
}

bool TTaskPanel::IsLocked() const
{
    return !ltvTask->isEnabled();
}

void TTaskPanel::Repaint()
{
    m_tree->Repaint();
}

void TTaskPanel::AddChoiceRow(QGridLayout *grid, int row)
{
    // The boxes keep their widths at the smallest window and share what it gains;
    // a long track name does not widen the window.
    auto *boxes = new QHBoxLayout;
    boxes->setSpacing(2);
    // Each entry gives a box, its minimum width in pixels and its stretch factor. Audio and
    // subtitles share any extra width 3 to 2, so 50 extra pixels give about 30 and 20. The angle
    // box, with stretch 0, keeps a fixed size.
    const std::tuple<QComboBox *, int, int> widths[] = {
        {cmbAudio, 200, 3}, {cmbSub, 140, 2}, {cmbAngle, 60, 0}};
    for (const auto &[box, width, stretch] : widths) {
        // With this policy the box's size hint follows its minimum contents length rather than its
        // longest entry.
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumWidth(width);
        box->setSizePolicy(stretch ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The audio caption goes into the grid's captions column instead. The other two captions
        // sit inline, 10 pixels after the box before them.
        if (box != cmbAudio) {
            boxes->addSpacing(10);
            boxes->addWidget(box == cmbSub ? labSub : labAngle);
        }
        boxes->addWidget(box, stretch);
    }
    grid->addWidget(labAudio, row, 0);
    // The boxes span grid columns 1 to 3.
    grid->addLayout(boxes, row, 1, 1, 3);
}

void TTaskPanel::RestoreTitleColumnWidth(int width)
{
    // Accepted widths run from the empty column's width, which is also the header's minimum
    // section size, up to 2000 pixels. The resize also fires sectionResized, which records the
    // same width.
    if (width >= TTaskModel::ColumnWidth(TTaskModel::colEmpty) && width <= 2000) {
        ltvTask->header()->resizeSection(TTaskModel::colTitle, width);
        m_titleColumnWidth = width;
    }
}

bool TTaskPanel::SplitFocusedTitle(int chaptersPerItem)
{
    const QModelIndex title = m_model->TitleIndexOf(FocusedIndex());
    // The model decides whether the split can be made; on failure nothing else changes.
    if (!m_model->SplitTitle(title, chaptersPerItem))
        return false;
    // The title is expanded so its new items can be seen; undoing a split (0) leaves the expansion
    // as it was.
    if (chaptersPerItem > 0)
        ltvTask->expand(title);
    return true;
}

bool TTaskPanel::HidesDecoys() const
{
    return pmiHideDecoys->isChecked();
}

void TTaskPanel::SetHideDecoys(bool hide)
{
    pmiHideDecoys->setChecked(hide);
}

void TTaskPanel::ApplyHiddenTitles()
{
    const bool hide = pmiHideDecoys->isChecked();
    int hidden = 0;
    // Only top-level rows, the titles, are hidden, and chapters go with their title. With the hide
    // item unchecked every row gets false, so all titles reappear.
    for (int row = 0; row < m_model->TitleCount(); ++row) {
        const TaskItem *title = m_model->Item(m_model->index(row, 0));
        // The checked title stays in view: hiding it would hide what Start converts.
        const bool decoy =
            title && !title->Checked &&
            (title->DuplicateOf > 0 || !title->Suspect.isEmpty() || !title->PlayAllOf.isEmpty());
        ltvTask->setRowHidden(row, QModelIndex(), hide && decoy);
        // The bool adds as 0 or 1. Example: three hidden titles give the link text "3 titles
        // hidden".
        hidden += hide && decoy;
    }
    // The link's target is never read: any click on it unchecks the hide item.
    labHiddenTitles->setText(
        QStringLiteral("<a href=\"show\">%1</a>")
            .arg(hidden == 1 ? tr("1 title hidden") : tr("%1 titles hidden").arg(hidden)));
    labHiddenTitles->setVisible(hidden > 0);
}

void TTaskPanel::FitTitleColumn()
{
    // A width the user has set stays; otherwise the titles' names
    // ("Title01 [MPEG2 720x576 PAL 16:9]") are shown whole.
    if (m_titleColumnWidth > 0)
        return;
    // Set around the two resizes so the sectionResized handler does not take them for the user's
    // width.
    m_fittingTitleColumn = true;
    ltvTask->resizeColumnToContents(TTaskModel::colTitle);
    const int fitted = ltvTask->header()->sectionSize(TTaskModel::colTitle);
    ltvTask->header()->resizeSection(TTaskModel::colTitle,
                                     std::max(TTaskModel::ColumnWidth(TTaskModel::colTitle), fitted));
    m_fittingTitleColumn = false;
}
