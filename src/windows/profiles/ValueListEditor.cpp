/*
 * A two-column key/value grid built on QTableWidget: column 0 holds the keys, which are never
 * edited, and column 1 the values, edited in place by a line editor or, for pick-list rows, a
 * drop-down. Per-row flags (read only, pick list and its choices) are kept as custom data roles on
 * each row's value item, and every accessor checks the row against ItemCount before touching it.
 * An empty grid holds one uneditable placeholder row: InsertRow removes it and DeleteRow puts it
 * back. The border between the columns can be dragged with the mouse, and the current key cell is
 * marked only while the grid or its editor has the focus.
 */
#include "windows/profiles/ValueListEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace {
// Roles above Qt::UserRole cannot clash with Qt's own; they are stored on a row's value item.
enum ItemRoles {
    ReadOnlyRole = Qt::UserRole + 1,
    PickListRole, // bool: the edit style is pick list
    ChoicesRole,  // QStringList
};

// Draws the cells and gives pick-list rows their drop-down.
class TValueListDelegate : public QStyledItemDelegate
{
public:
    explicit TValueListDelegate(TValueListEditor *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int row = index.row();
        // Rows at or past ItemCount never get the read-only grey.
        const bool isItem = row < m_grid->ItemCount();
        const bool current = m_grid->currentIndex().isValid() && m_grid->currentIndex().row() == row;
        const QPalette &pal = m_grid->palette();
        const QColor window = pal.color(QPalette::Base);
        QColor background;
        // A grid locked during a conversion looks it: its texts are greyed.
        const bool enabled = m_grid->isEnabled();
        // Enabled text is always black, whatever the palette says.
        QColor text = enabled ? QColor(Qt::black) : pal.color(QPalette::Disabled, QPalette::Text);
        if (index.column() == 0) {
            background = pal.color(QPalette::Button);
            // The current row's key cell takes the marker colour while the grid or its editor has
            // the focus; without the focus it falls back to the plain base colour, so the marker
            // disappears.
            if (current)
                background = m_grid->HasInputFocus() ? TValueListEditor::RowMarkerBlue() : window;
        } else {
            background = window;
            if (!enabled)
                background = pal.color(QPalette::Disabled, QPalette::Base);
            else if (isItem && m_grid->IsReadOnly(row) && !m_grid->IsPickList(row))
                text = TValueListEditor::ReadOnlyGrey();
        }
        const QRect r = option.rect;
        painter->save();
        painter->fillRect(r, background);
        // A focused current key cell shows the marker instead of the raised edges.
        if (index.column() == 0 && !(current && m_grid->HasInputFocus())) {
            // The raised edges of a header cell.
            painter->setPen(pal.color(QPalette::Light));
            painter->drawLine(r.topLeft(), r.topRight());
            painter->drawLine(r.topLeft(), r.bottomLeft());
        }
        painter->setPen(text);
        painter->setFont(option.font);
        // The margins are 2 px on the left and 1 px on the right, and FitsInCell subtracts the
        // same 3 px. For a 95 px cell, a text 92 px wide fits, while one 93 px wide is elided and
        // gets a tooltip.
        const QRect textRect = r.adjusted(2, 2, -1, 0);
        // A text too long for its cell says so with an ellipsis; its tooltip has it whole.
        const QString shown =
            QFontMetrics(option.font)
                .elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textRect.width());
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
        painter->restore();
    }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        // Other help events, such as What's This, get the default handling.
        if (event->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString text = index.data(Qt::DisplayRole).toString();
        // The tooltip appears only when the text was elided. Returning true keeps the view from
        // showing any other tooltip, and hideText removes one left over from a previous cell.
        if (!text.isEmpty() && !FitsInCell(text, option))
            QToolTip::showText(event->globalPos(), text, view);
        else
            QToolTip::hideText();
        return true;
    }

    static bool FitsInCell(const QString &text, const QStyleOptionViewItem &option)
    {
        return QFontMetrics(option.font).horizontalAdvance(text) <= option.rect.width() - 3;
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        const int row = index.row();
        // Key cells and rows past ItemCount get no editor; a null editor means the cell cannot be
        // edited.
        if (index.column() != 1 || row >= m_grid->ItemCount())
            return nullptr;
        // The pick-list test comes before the read-only test, so a read-only pick-list row can
        // still be chosen from its list.
        if (m_grid->IsPickList(row)) {
            auto *combo = new QComboBox(parent);
            combo->setObjectName(QStringLiteral("PickListEditor"));
            combo->addItems(m_grid->PickList(row));
            combo->setFont(option.font);
            // A choice takes effect as soon as it is made.
            connect(combo, QOverload<int>::of(&QComboBox::activated), combo,
                    [this, combo] { Q_EMIT const_cast<TValueListDelegate *>(this)->commitData(combo); });
            return combo;
        }
        if (m_grid->IsReadOnly(row))
            return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            const QString text = index.data(Qt::EditRole).toString();
            // The match ignores case: the value "yes" with the choices "Yes" and "No" selects
            // index 0. A value that is not in the list leaves index -1, so nothing is selected.
            int at = -1;
            for (int i = 0; i < combo->count() && at < 0; ++i)
                if (combo->itemText(i).compare(text, Qt::CaseInsensitive) == 0)
                    at = i;
            combo->setCurrentIndex(at);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // With nothing selected the model keeps its old value instead of taking an empty text.
            if (combo->currentIndex() >= 0)
                model->setData(index, combo->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &) const override
    {
        // The editor covers the cell, not the grid line below it.
        editor->setGeometry(option.rect.adjusted(0, 0, 0, -1));
    }

private:
    TValueListEditor *m_grid;
};

// Key items lack ItemIsEditable, so a key can never be edited.
QTableWidgetItem *KeyItem(const QString &key)
{
    auto *item = new QTableWidgetItem(key);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}
} // namespace

TValueListEditor::TValueListEditor(QWidget *parent) : QTableWidget(0, 2, parent)
{
    setFrameShape(QFrame::NoFrame);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // A minimum section size of 1 keeps the style's minimum from raising the fixed RowPixels
    // height.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(RowPixels);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(1);
    // The value column takes all the width the key column leaves, so no horizontal scroll bar is
    // needed.
    horizontalHeader()->setStretchLastSection(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A click on a value opens its editor (see mouseReleaseEvent); a change of
    // the current cell alone does not, so loading rows never moves the focus.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setShowGrid(true);
    setWordWrap(false);
    // With tab navigation off, Tab leaves the grid instead of moving between cells.
    setTabKeyNavigation(false);
    setItemDelegate(new TValueListDelegate(this));
    // Mouse tracking lets mouseMoveEvent see moves with no button held, so the split cursor
    // appears over the border.
    viewport()->setMouseTracking(true);
    QFont f = font();
    f.setPointSize(8);
    setFont(f);
    setColumnWidth(0, 95);
    AddPlaceholder();
    // The key cell of the current row shows whether the grid has the focus,
    // and the focus may sit in the in-place editor.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // The repaint is needed because the key marker depends on HasInputFocus, which changes
        // whenever the focus enters or leaves the grid or its child editor.
        if ((old && (old == this || isAncestorOf(old))) || (now && (now == this || isAncestorOf(now))))
            viewport()->update();
    });
}

// Replaces all rows with one row whose value item lacks ItemIsEditable, so no editor opens on it.
void TValueListEditor::AddPlaceholder()
{
    setRowCount(1);
    setItem(0, 0, KeyItem(QString()));
    auto *value = new QTableWidgetItem();
    value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    setItem(0, 1, value);
    m_placeholder = true;
}

// Returns null outside 0 to ItemCount - 1. This makes the getters and setters below do nothing for
// such indices, including the -1 that FindRow returns.
QTableWidgetItem *TValueListEditor::ValueItem(int index) const
{
    if (index < 0 || index >= ItemCount())
        return nullptr;
    return item(index, 1);
}

int TValueListEditor::InsertRow(const QString &key, const QString &value)
{
    // The first real row replaces the placeholder.
    if (m_placeholder) {
        setRowCount(0);
        m_placeholder = false;
    }
    // Rows are always appended; the returned index is the new row's.
    const int row = rowCount();
    insertRow(row);
    setItem(row, 0, KeyItem(key));
    auto *v = new QTableWidgetItem(value);
    v->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    setItem(row, 1, v);
    return row;
}

void TValueListEditor::DeleteRow(int index)
{
    if (index < 0 || index >= ItemCount())
        return;
    removeRow(index);
    // Removing the last row brings the placeholder back.
    if (rowCount() == 0)
        AddPlaceholder();
}

void TValueListEditor::ClearRows()
{
    // An open editor belongs to a row that is going away.
    if (QWidget *editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    // Deleting from the end keeps the indices of the rows not yet deleted valid.
    for (int i = ItemCount() - 1; i >= 0; --i)
        DeleteRow(i);
}

int TValueListEditor::FindRow(const QString &key) const
{
    // Keys are compared without regard to case; with duplicate keys the first one wins.
    for (int i = 0; i < ItemCount(); ++i)
        if (item(i, 0)->text().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TValueListEditor::Key(int index) const
{
    return index >= 0 && index < ItemCount() ? item(index, 0)->text() : QString();
}

QString TValueListEditor::Value(int index) const
{
    const QTableWidgetItem *v = ValueItem(index);
    return v ? v->text() : QString();
}

void TValueListEditor::SetValue(int index, const QString &value)
{
    if (QTableWidgetItem *v = ValueItem(index))
        v->setText(value);
}

QString TValueListEditor::Values(const QString &key) const
{
    // An unknown key gives FindRow's -1, so the result is an empty string.
    return Value(FindRow(key));
}

bool TValueListEditor::IsReadOnly(int index) const
{
    const QTableWidgetItem *v = ValueItem(index);
    return v && v->data(ReadOnlyRole).toBool();
}

void TValueListEditor::SetReadOnly(int index, bool readOnly)
{
    if (QTableWidgetItem *v = ValueItem(index))
        v->setData(ReadOnlyRole, readOnly);
}

bool TValueListEditor::IsPickList(int index) const
{
    const QTableWidgetItem *v = ValueItem(index);
    return v && v->data(PickListRole).toBool();
}

QStringList TValueListEditor::PickList(int index) const
{
    const QTableWidgetItem *v = ValueItem(index);
    return v ? v->data(ChoicesRole).toStringList() : QStringList();
}

void TValueListEditor::SetPickList(int index, const QStringList &choices)
{
    if (QTableWidgetItem *v = ValueItem(index)) {
        v->setData(PickListRole, true);
        v->setData(ChoicesRole, choices);
    }
}

void TValueListEditor::SetKeyColumnWidth(int width)
{
    setColumnWidth(0, width);
}

int TValueListEditor::KeyColumnFit() const
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int row = 0; row < ItemCount(); ++row)
        if (const QTableWidgetItem *key = item(row, 0))
            widest = std::max(widest, metrics.horizontalAdvance(key->text()));
    // For example, a widest key of 80 px gives a width of 86.
    return widest + 6; // the text's margins in its cell
}

bool TValueListEditor::HasInputFocus() const
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

bool TValueListEditor::NearColumnBorder(int x) const
{
    // The border is hit within 2 px either side: with a 95 px key column, x from 93 to 97.
    return std::abs(x - columnWidth(0)) <= 2;
}

void TValueListEditor::mousePressEvent(QMouseEvent *event)
{
    // MouseDown is emitted for every press, border drags included.
    Q_EMIT MouseDown();
    if (event->button() == Qt::LeftButton && NearColumnBorder(event->position().toPoint().x())) {
        m_draggingBorder = true;
        // The press is consumed, so a border drag never changes the current cell.
        return;
    }
    QTableWidget::mousePressEvent(event);
}

void TValueListEditor::mouseMoveEvent(QMouseEvent *event)
{
    const int x = event->position().toPoint().x();
    if (m_draggingBorder) {
        // The key column keeps at least 8 px, and at least 8 px are left for the values. The inner
        // max keeps the upper bound at or above 8 for a viewport narrower than 16 px, which
        // std::clamp requires. For example, with a 200 px viewport, x = 250 gives a width of 192.
        setColumnWidth(0, std::clamp(x, 8, std::max(8, viewport()->width() - 8)));
        return;
    }
    if (NearColumnBorder(x))
        viewport()->setCursor(Qt::SplitHCursor);
    else
        viewport()->unsetCursor();
    QTableWidget::mouseMoveEvent(event);
}

void TValueListEditor::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_draggingBorder) {
        m_draggingBorder = false;
        // The release that ends a drag is swallowed as well.
        return;
    }
    QTableWidget::mouseReleaseEvent(event);
    const QModelIndex at = indexAt(event->position().toPoint());
    // This runs after the base handling, by which point the press has made the clicked value
    // current. A single left click on a value therefore opens its editor, unless one is already
    // open.
    if (event->button() == Qt::LeftButton && at.isValid() && at.column() == 1 && at == currentIndex() &&
        state() != QAbstractItemView::EditingState)
        edit(at);
}

void TValueListEditor::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The keys are not edited: a click on a key makes its value the current cell.
    if (current.isValid() && current.column() == 0) {
        // Moving the current cell calls currentChanged again with column 1, and that call does the
        // base handling and the repaint.
        setCurrentIndex(model()->index(current.row(), 1));
        return;
    }
    QTableWidget::currentChanged(current, previous);
    // The whole viewport is repainted because the key markers of both the old and the new current
    // row change.
    viewport()->update();
}
