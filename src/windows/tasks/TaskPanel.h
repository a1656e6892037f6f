#pragma once

#include "core/dvd/LoadDvdTitles.h"
#include "windows/tasks/TaskTree.h"

#include <QModelIndex>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QRect>

class QAction;
class QActionGroup;
class QComboBox;
class QGridLayout;
class TCropDialog;
class TPictureAnalyses;
struct TAnalysisTools;
class QLabel;
class QMenu;
class QTreeView;
class QWidget;

// The task panel of the main window: the tree of titles and chapters with
// its popup menu, and the audio, subtitle and angle boxes of the focused node
// in the row given to it. It owns the task model. What the popup asks of the
// rest of the window (open, trim, volume) and a double click are signals.
class TTaskPanel : public QObject, public TTaskTreeControls
{
    Q_OBJECT

public:
    // The tree at `treeGeometry` in `treeParent`; the three boxes in `choiceRow`.
    TTaskPanel(QWidget *treeParent, const QRect &treeGeometry, QWidget *choiceRow, QObject *parent = nullptr);

    TTaskModel *Model() const { return m_model; }
    TTaskTree *Tree() const { return m_tree; }

    // The focused node, its record and its title's (itself, or a chapter's parent); null when none.
    QModelIndex FocusedIndex() const;
    TaskItem *FocusedItem() const;
    TaskItem *FocusedTitle() const;
    // The subtitle box's position: 0 "None", n the focused title's subpicture stream n - 1.
    int SubtitlePosition() const;

    // Fills the tree with the titles of a disc just read: the longest title
    // checked, the first title in view, the Title column fitted to the names
    // unless the user has set its width. False when there is no title.
    bool ShowTitles(const QList<TTitleNode> &titles);
    void Clear();
    // A locked tree takes no clicks (during a conversion).
    void SetLocked(bool locked);
    bool IsLocked() const;
    void Repaint();

    // Lays the row of the item's boxes into `grid` at `row`: its caption in
    // the captions' column, the boxes across the others.
    void AddChoiceRow(QGridLayout *grid, int row);

    // The Title column's width as the user dragged it; 0 while the user has set none.
    int TitleColumnWidth() const { return m_titleColumnWidth; }
    // A remembered width; one out of reason is ignored.
    void RestoreTitleColumnWidth(int width);
    // Splits the focused node's title into items of that many chapters, shown
    // below its chapters and checked in its place; 0 removes the split. False
    // when there is no title with chapters to split.
    bool SplitFocusedTitle(int chaptersPerItem);
    // The disc whose titles' pictures are analysed when the user first looks
    // at one (its tooltip, the popup); the analyses of the disc before are cancelled.
    void SetPictureDisc(const QString &videoTsPath, const TAnalysisTools &tools);
    // Asks for the analysis of the picture of the title of `index`, unless it
    // is known, runs or waits, or cannot be made.
    void AskPictureAnalysis(const QModelIndex &index);
    TPictureAnalyses *PictureAnalyses() const { return m_analyses; }
    // The tooltip of `index`: the tree's own, and what is known of the picture.
    QString ToolTipOf(const QModelIndex &index) const;
    // Whether the titles that copy another or look like fakes are hidden.
    bool HidesDecoys() const;
    void SetHideDecoys(bool hide);

    // Its controls: the tree, the boxes and the popup menu (TTaskTreeControls), and these.
    QLabel *labAudio = nullptr;
    QLabel *labSub = nullptr;
    QLabel *labAngle = nullptr;
    QAction *pmiOpenImage = nullptr;
    QAction *pmiHideDecoys = nullptr; // "Hide duplicates, suspect and \"play all\" titles", checkable
    QMenu *pmiSplit = nullptr;        // "Split into items of N chapters": N from 1 to 8, or no split
    // The focused item's picture: "Auto", "Deinterlace", "Remove pulldown",
    // "Leave as is"; and its crop: "Auto", "None", "Custom..." (the dialog).
    QMenu *pmiPicture = nullptr;
    QMenu *pmiCrop = nullptr;
    TCropDialog *CropDialog = nullptr;
    // "3 titles hidden" while titles are hidden, else hidden itself; a link
    // that shows them. The window places it.
    QLabel *labHiddenTitles = nullptr;

Q_SIGNALS:
    void openDvdRequested();
    void openDirRequested();
    void openImageRequested();
    void trimRequested();
    void volumeRequested();
    // A node was double-clicked: it is to be played.
    void playRequested();
    // The picture of the title at `index` was analysed (its record holds the facts).
    void pictureAnalysed(const QModelIndex &index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildChoiceRow(QWidget *row);
    void BuildPopupMenu();
    void BuildPictureMenus();
    // Ticks the focused item's picture and crop choices in their menus.
    void ShowPictureChoices();
    void ChooseCrop(int mode);
    void TakePictureFacts(int number, const TPictureFacts &facts);
    void ApplyHiddenTitles();
    void FitTitleColumn();

    TTaskModel *m_model = nullptr;
    TTaskTree *m_tree = nullptr;
    QPersistentModelIndex m_cropItem; // the item the crop dialog is open for
    TPictureAnalyses *m_analyses = nullptr;
    QPersistentModelIndex m_tipItem; // the item whose tooltip is shown, and where
    QPoint m_tipPos;
    int m_titleColumnWidth = 0;
    bool m_fittingTitleColumn = false;
};
