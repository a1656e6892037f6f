/*
 * Holds the task list as a two-level tree for Qt views: each title node owns its record and its
 * children, which are the chapters and then any split parts. A QModelIndex carries a pointer to
 * its TNode, so looking up a record, a parent or a row is direct, with no search. Every change
 * edits the record first and then emits dataChanged for the whole row. The texts are built on
 * demand from the record and m_naming, so SetNaming and SetImages only need to repaint. Long walks
 * call the progress callback and compare m_generation, which Clear bumps, so they stop once the
 * tree they walk is gone.
 */
#include "core/tasks/TaskModel.h"

#include "core/tasks/OutputFileName.h"
#include "core/tasks/TitleParts.h"

// A null Parent marks a title. Row must equal the node's position in m_titles or in its parent's
// Children, because IndexOfNode builds indexes from it.
struct TTaskModel::TNode
{
    TaskItem Item;
    TNode *Parent = nullptr;
    int Row = 0;
    std::vector<std::unique_ptr<TNode>> Children;
};

namespace {
// Indexed by Column and read only through ColumnWidth.
constexpr int kColumnWidths[TTaskModel::ColumnCount] = {175, 80, 80, 200, 10};

// "Title01 + Title02 + Title03": the titles a "play all" title plays.
QString PlayAllText(const QList<int> &titles)
{
    QStringList names;
    // The width of 2 only pads, it never cuts: {1, 12} gives "Title01 + Title12", and 123 gives
    // "Title123". An empty list gives an empty string.
    for (const int t : titles)
        names << QStringLiteral("Title%1").arg(t, 2, 10, QLatin1Char('0'));
    return names.join(QStringLiteral(" + "));
}
} // namespace

TTaskModel::TTaskModel(QObject *parent) : QAbstractItemModel(parent) {}

TTaskModel::~TTaskModel() = default;

QString TTaskModel::ColumnHeader(int column)
{
    switch (column) {
    case colTitle:
        return tr("Title");
    case colStart:
        return tr("Start");
    case colEnd:
        return tr("End");
    case colOutputFile:
        return tr("Output File");
    default:
        // colEmpty and any out-of-range column have no header text.
        return QString();
    }
}

int TTaskModel::ColumnWidth(int column)
{
    return column >= 0 && column < ColumnCount ? kColumnWidths[column] : 0;
}

void TTaskModel::SetImages(const QList<QVariant> &images)
{
    // data() picks an item's icon by its ImageIndex from this list, so every row is repainted.
    m_images = images;
    RefreshAll();
}

// ---------------------------------------------------------------- building

QModelIndex TTaskModel::AddTitle(const TaskItem &title, const QList<TaskItem> &chapters)
{
    // A title is always appended, so its row is the current count. Its chapters go in with it and
    // need no insert of their own.
    const int row = TitleCount();
    beginInsertRows(QModelIndex(), row, row);
    auto node = std::make_unique<TNode>();
    node->Item = title;
    node->Row = row;
    for (const TaskItem &chapter : chapters) {
        auto child = std::make_unique<TNode>();
        child->Item = chapter;
        child->Parent = node.get();
        // A chapter's Row is its position among its siblings: 0, 1, 2, and so on.
        child->Row = static_cast<int>(node->Children.size());
        node->Children.push_back(std::move(child));
    }
    m_titles.push_back(std::move(node));
    endInsertRows();
    return index(row, 0);
}

void TTaskModel::Clear()
{
    // The generation is bumped before the reset, so a walk that is paused in its progress callback
    // sees the change at its next check and stops before it reads a freed node.
    ++m_generation;
    beginResetModel();
    m_titles.clear();
    endResetModel();
}

// ---------------------------------------------------------------- access

TTaskModel::TNode *TTaskModel::NodeOf(const QModelIndex &index) const
{
    // Indexes from another model are rejected, so internalPointer is cast only when this model
    // made the index.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<TNode *>(index.internalPointer());
}

QModelIndex TTaskModel::IndexOfNode(const TNode *node, int column) const
{
    if (!node)
        return QModelIndex();
    return createIndex(node->Row, column, const_cast<TNode *>(node));
}

TaskItem *TTaskModel::Item(const QModelIndex &index) const
{
    TNode *node = NodeOf(index);
    return node ? &node->Item : nullptr;
}

TaskItem *TTaskModel::TitleOf(const QModelIndex &index) const
{
    TNode *node = NodeOf(index);
    if (!node)
        return nullptr;
    return node->Parent ? &node->Parent->Item : &node->Item;
}

QModelIndex TTaskModel::TitleIndexOf(const QModelIndex &index) const
{
    TNode *node = NodeOf(index);
    if (!node)
        return QModelIndex();
    return IndexOfNode(node->Parent ? node->Parent : node);
}

int TTaskModel::Level(const QModelIndex &index) const
{
    TNode *node = NodeOf(index);
    if (!node)
        return -1;
    return node->Parent ? 1 : 0;
}

QModelIndex TTaskModel::IndexOf(const TaskItem *item) const
{
    if (!item)
        return QModelIndex();
    // Searches by address across titles and their children. A copy of a record is not found and
    // gives an invalid index.
    for (const auto &title : m_titles) {
        if (&title->Item == item)
            return IndexOfNode(title.get());
        for (const auto &chapter : title->Children)
            if (&chapter->Item == item)
                return IndexOfNode(chapter.get());
    }
    return QModelIndex();
}

QList<QModelIndex> TTaskModel::NodesInTreeOrder() const
{
    QList<QModelIndex> nodes;
    for (const auto &title : m_titles) {
        nodes.append(IndexOfNode(title.get()));
        for (const auto &chapter : title->Children)
            nodes.append(IndexOfNode(chapter.get()));
    }
    return nodes;
}

QList<TTaskModel::TCheckedItem> TTaskModel::AllItems() const
{
    QList<TCheckedItem> items;
    for (const auto &title : m_titles) {
        // A title is paired with itself as its own title.
        items.append(TCheckedItem{&title->Item, &title->Item});
        for (const auto &chapter : title->Children)
            items.append(TCheckedItem{&chapter->Item, &title->Item});
    }
    return items;
}

QList<TTaskModel::TCheckedItem> TTaskModel::CheckedItems() const
{
    QList<TCheckedItem> items;
    for (const TCheckedItem &entry : AllItems())
        if (entry.Item->Checked)
            items.append(entry);
    return items;
}

// ---------------------------------------------------------------- changes

void TTaskModel::RowChanged(const TNode *node)
{
    // Spans every column, because the start, end and output-file texts all depend on the record.
    Q_EMIT dataChanged(IndexOfNode(node, 0), IndexOfNode(node, ColumnCount - 1));
}

void TTaskModel::SetChecked(const QModelIndex &index, bool checked)
{
    // Unlike setData, this does not emit ItemChecking.
    TNode *node = NodeOf(index);
    if (!node)
        return;
    node->Item.Checked = checked && node->Item.Error.isEmpty(); // an unreadable title cannot be converted
    RowChanged(node);
}

bool TTaskModel::RunCheckCommand(CheckCommand command, const TProgress &progress)
{
    // The list of indexes is built before the walk starts. The generation check comes after each
    // progress call and before NodeOf, so a Clear run inside the callback makes this return false
    // without touching a freed node.
    const quint64 generation = m_generation;
    for (const QModelIndex &index : NodesInTreeOrder()) {
        if (progress)
            progress();
        if (generation != m_generation)
            return false;
        TNode *node = NodeOf(index);
        const int level = node->Parent ? 1 : 0;
        switch (command) {
        // Commands only set boxes, they never clear others: with AllTitles, chapters that were
        // already checked stay checked. Only UncheckAll clears anything.
        case CheckCommand::AllTitlesAndChapters:
            // The parts of a split title play the same chapters again.
            if (node->Item.LastChapter == 0)
                node->Item.Checked = true;
            break;
        case CheckCommand::AllTitles:
            if (level == 0)
                node->Item.Checked = true;
            break;
        case CheckCommand::AllChapters:
            if (level == 1 && node->Item.LastChapter == 0)
                node->Item.Checked = true;
            break;
        case CheckCommand::UncheckAll:
            node->Item.Checked = false;
            break;
        }
        // Whatever the command, an item with an Error ends up unchecked.
        if (!node->Item.Error.isEmpty())
            node->Item.Checked = false;
        RowChanged(node);
    }
    return true;
}

bool TTaskModel::SplitTitle(const QModelIndex &index, int chaptersPerPart)
{
    // Works from any node of the title: the title itself, one of its chapters, or one of its
    // parts.
    TNode *title = NodeOf(TitleIndexOf(index));
    if (!title)
        return false;
    QList<TaskItem> chapters;
    // A node with LastChapter 0 is a plain chapter. Parts from an earlier split are skipped.
    for (const auto &child : title->Children)
        if (child->Item.LastChapter == 0)
            chapters.append(child->Item);
    // Nothing has been removed yet when this returns false.
    if (chapters.isEmpty() || !title->Item.Error.isEmpty())
        return false;

    // Parts are always appended after the chapters, so the chapters fill rows 0..kept-1 and the
    // old parts fill the rest. With 12 chapters and 3 old parts, rows 12..14 are removed.
    const int kept = int(chapters.size());
    const int count = int(title->Children.size());
    if (count > kept) {
        beginRemoveRows(IndexOfNode(title), kept, count - 1);
        title->Children.resize(size_t(kept));
        endRemoveRows();
    }
    // With 12 chapters and 5 per part, the parts cover chapters 1-5, 6-10 and 11-12, inserted as
    // rows 12..14. With chaptersPerPart 0 the list is empty: the old parts are removed, the title
    // keeps its check box, and the result is still true.
    const QList<TaskItem> parts = SplitTitleIntoParts(title->Item, chapters, chaptersPerPart);
    if (!parts.isEmpty()) {
        beginInsertRows(IndexOfNode(title), kept, kept + int(parts.size()) - 1);
        for (const TaskItem &part : parts) {
            auto child = std::make_unique<TNode>();
            child->Item = part;
            child->Item.Checked = true;
            child->Parent = title;
            child->Row = static_cast<int>(title->Children.size());
            title->Children.push_back(std::move(child));
        }
        endInsertRows();
        // The parts are converted in the title's place.
        title->Item.Checked = false;
        RowChanged(title);
    }
    return true;
}

void TTaskModel::SetChoice(const QModelIndex &index, const std::function<void(TaskItem &)> &apply,
                           const TProgress &progress)
{
    TNode *node = NodeOf(index);
    if (!node)
        return;
    apply(node->Item);
    RowChanged(node);
    // A choice made on a chapter or a part changes only that node.
    if (!node->Item.IsTitle)
        return;
    const quint64 generation = m_generation;
    for (std::size_t i = 0; i < node->Children.size(); ++i) {
        if (progress)
            progress();
        // When the tree is cleared, the walk stops with no report. The chapters before that point
        // have the choice and the rest do not.
        if (generation != m_generation)
            return;
        apply(node->Children[i]->Item);
        RowChanged(node->Children[i].get());
    }
}

void TTaskModel::SetAudioIndex(const QModelIndex &index, int position, const TProgress &progress)
{
    SetChoice(
        index,
        [position](TaskItem &item) {
            // Both indexes take the same position. Clearing AudioChoices ends an "all tracks"
            // choice.
            item.AudioIndex = position;
            item.AudioLanguageIndex = position;
            item.AudioChoices.clear();
        },
        progress);
}

void TTaskModel::SetSubtitleIndex(const QModelIndex &index, int position, const TProgress &progress)
{
    SetChoice(
        index,
        [position](TaskItem &item) {
            item.SubtitleIndex = position;
            item.SubtitleChoices.clear();
        },
        progress);
}

void TTaskModel::SetAllAudioTracks(const QModelIndex &index, const TProgress &progress)
{
    const TaskItem *title = TitleOf(index);
    if (!title)
        return;
    // The positions come from the title's track list even when the index is a chapter. With 3
    // tracks the list is [0, 1, 2], and each chapter gets the same list.
    QList<int> all;
    for (int k = 0; k < title->AudioTracks.size(); ++k)
        all << k;
    SetChoice(
        index,
        [all](TaskItem &item) {
            item.AudioChoices = all;
            item.AudioIndex = item.AudioLanguageIndex = 0;
        },
        progress);
}

void TTaskModel::SetAllSubtitles(const QModelIndex &index, const TProgress &progress)
{
    const TaskItem *title = TitleOf(index);
    if (!title)
        return;
    QList<int> all;
    // Starts at 1 because position 0 is the "None" entry. For ["None", "en", "fr"] the list is [1,
    // 2] and SubtitleIndex becomes 1. With only "None" the list is empty and the index is 0.
    for (int k = 1; k < title->Subtitles.size(); ++k)
        all << k;
    SetChoice(
        index,
        [all](TaskItem &item) {
            item.SubtitleChoices = all;
            item.SubtitleIndex = all.isEmpty() ? 0 : all.first();
        },
        progress);
}

void TTaskModel::SetAngleIndex(const QModelIndex &index, int position, const TProgress &progress)
{
    SetChoice(
        index, [position](TaskItem &item) { item.AngleIndex = position; }, progress);
}

void TTaskModel::SetPictureChoice(const QModelIndex &index, TPictureChoice choice, const TProgress &progress)
{
    SetChoice(
        index, [choice](TaskItem &item) { item.PictureChoice = choice; }, progress);
}

void TTaskModel::SetCropChoice(const QModelIndex &index, const TCropChoice &crop, const TProgress &progress)
{
    SetChoice(
        index, [crop](TaskItem &item) { item.CropChoice = crop; }, progress);
}

void TTaskModel::ItemChanged(const QModelIndex &index)
{
    // Does nothing for an index that is not a node of this model.
    if (TNode *node = NodeOf(index))
        RowChanged(node);
}

void TTaskModel::ItemChanged(const TaskItem *item)
{
    ItemChanged(IndexOf(item));
}

void TTaskModel::SetNaming(const TNaming &naming)
{
    // All four fields are compared. When they are equal, nothing is repainted.
    if (naming.NameTemplate == m_naming.NameTemplate && naming.VolumeName == m_naming.VolumeName &&
        naming.Extension == m_naming.Extension && naming.FirstEpisode == m_naming.FirstEpisode)
        return;
    m_naming = naming;
    RefreshAll();
}

void TTaskModel::RefreshAll()
{
    for (const QModelIndex &index : NodesInTreeOrder())
        RowChanged(NodeOf(index));
}

// ---------------------------------------------------------------- texts

QString TTaskModel::ColumnText(const TaskItem &item, const TaskItem &title, int column,
                               const TNaming &naming)
{
    switch (column) {
    case colTitle:
        // The first marker that matches wins: a duplicate that is also suspect shows only "=
        // TitleNN".
        if (item.DuplicateOf > 0)
            return item.DisplayName +
                   QStringLiteral("  = Title%1").arg(item.DuplicateOf, 2, 10, QLatin1Char('0'));
        if (!item.Suspect.isEmpty())
            return item.DisplayName + QStringLiteral("  ") + tr("(suspect)");
        if (!item.PlayAllOf.isEmpty())
            return item.DisplayName + QStringLiteral("  = ") + PlayAllText(item.PlayAllOf);
        // Parts also carry an Episode, but IsTitle is false for them, so only a title shows this
        // marker.
        if (item.Episode > 0 && item.IsTitle)
            return item.DisplayName + QStringLiteral("  ") + tr("(episode %1)").arg(item.Episode);
        return item.DisplayName;
    case colStart:
        // The comparison is exact: any trim at all is marked.
        return item.TrimStart != item.DiscStart ? QStringLiteral("[ ") + item.TrimStartText
                                                : item.TrimStartText;
    case colEnd:
        // Any trim marks the end too, so a trimmed item reads like "[ 00:00:10" in Start and
        // "01:30:00 ]" in End.
        return item.TrimEnd != item.DiscEnd ? item.TrimEndText + QStringLiteral(" ]") : item.TrimEndText;
    case colOutputFile:
        // The date is read on every call, so a name that uses it follows the day the row is
        // painted.
        return OutputFileName(naming.NameTemplate, item, title, naming.VolumeName, naming.Extension,
                              QDate::currentDate(), naming.FirstEpisode);
    default:
        return QString();
    }
}

// ---------------------------------------------------------------- QAbstractItemModel

QModelIndex TTaskModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= ColumnCount)
        return QModelIndex();
    if (!parent.isValid()) {
        if (row >= TitleCount())
            return QModelIndex();
        return createIndex(row, column, m_titles[row].get());
    }
    TNode *parentNode = NodeOf(parent);
    // A chapter node has no children, so it yields no valid child index.
    if (!parentNode || parentNode->Parent || row >= static_cast<int>(parentNode->Children.size()))
        return QModelIndex();
    return createIndex(row, column, parentNode->Children[row].get());
}

QModelIndex TTaskModel::parent(const QModelIndex &child) const
{
    TNode *node = NodeOf(child);
    // A title's parent is the invisible root.
    if (!node || !node->Parent)
        return QModelIndex();
    return IndexOfNode(node->Parent);
}

int TTaskModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return TitleCount();
    // Only column 0 has children, as Qt tree views expect.
    if (parent.column() != 0)
        return 0;
    TNode *node = NodeOf(parent);
    if (!node || node->Parent)
        return 0;
    return static_cast<int>(node->Children.size());
}

int TTaskModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

QVariant TTaskModel::data(const QModelIndex &index, int role) const
{
    TNode *node = NodeOf(index);
    if (!node)
        return QVariant();
    const TaskItem &item = node->Item;
    // For a chapter, the lists and naming come from its parent title's record.
    const TaskItem &title = node->Parent ? node->Parent->Item : item;
    switch (role) {
    case Qt::DisplayRole:
        return ColumnText(item, title, index.column(), m_naming);
    case Qt::ToolTipRole:
        // An Error gives this tooltip on every column, ahead of all the others.
        if (!item.Error.isEmpty())
            return tr("This title cannot be read: %1").arg(item.Error);
        if (index.column() == colTitle && item.DuplicateOf > 0)
            return tr("A copy of Title%1: it plays exactly the same part of the disc.")
                .arg(item.DuplicateOf, 2, 10, QLatin1Char('0'));
        if (index.column() == colTitle && !item.Suspect.isEmpty())
            return tr("Probably not the film but a decoy: %1.").arg(item.Suspect);
        if (index.column() == colTitle && !item.PlayAllOf.isEmpty())
            return tr("A \"play all\" title: it plays %1 one after the other.")
                .arg(PlayAllText(item.PlayAllOf));
        if (index.column() == colTitle && item.Episode > 0 && item.IsTitle)
            return ColumnText(item, title, colTitle, m_naming) +
                   tr(": episode %1 of the series on this disc").arg(item.Episode);
        if (index.column() == colTitle && item.MainFeature)
            return ColumnText(item, title, colTitle, m_naming) + tr(" (the main feature)");
        if (index.column() == colTitle || index.column() == colOutputFile)
            return ColumnText(item, title, index.column(), m_naming);
        // Start and End have no tooltip unless the item has an Error.
        return QVariant();
    case Qt::CheckStateRole:
        if (index.column() == colTitle)
            return item.Checked ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::DecorationRole:
        // An ImageIndex outside m_images gives no icon.
        if (index.column() == colTitle && item.ImageIndex >= 0 && item.ImageIndex < m_images.size())
            return m_images.at(item.ImageIndex);
        return QVariant();
    case ImageIndexRole:
        // Returned raw for every column, with no bounds check.
        return item.ImageIndex;
    default:
        return QVariant();
    }
}

QVariant TTaskModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QVariant();
    if (role == Qt::DisplayRole)
        return ColumnHeader(section);
    return QVariant();
}

Qt::ItemFlags TTaskModel::flags(const QModelIndex &index) const
{
    if (!NodeOf(index))
        return Qt::NoItemFlags;
    // An unreadable title is shown greyed, with its reason, and cannot be checked.
    if (!NodeOf(index)->Item.Error.isEmpty())
        return Qt::ItemIsSelectable;
    // Only the Title column gets a check box.
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == colTitle)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

bool TTaskModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    TNode *node = NodeOf(index);
    // Only the check state of the Title column can be edited.
    if (!node || role != Qt::CheckStateRole || index.column() != colTitle)
        return false;
    // A plain two-state box: anything but "checked" clears it.
    node->Item.Checked = value.toInt() == Qt::Checked;
    RowChanged(node);
    // Emitted after the record and the views are updated, so listeners read the new state.
    Q_EMIT ItemChecking(IndexOfNode(node));
    return true;
}
