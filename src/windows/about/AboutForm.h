/*
 * Declares the About dialog, a QDialog built from a TSession and optionally given the main window.
 * The labels and the OK button are public pointers that start as null, and five of the labels have
 * click handlers. SetLinkOpener is static, so one opener serves every instance. The dialog
 * overrides the show, hide, paint and event-filter hooks and keeps a spacer item and a band-height
 * helper for its own layout.
 */
#pragma once

#include <QDialog>
#include <QUrl>

#include <functional>

class QLabel;
class QPushButton;
class QSpacerItem;

// The About box: product name and version, the maker's notice and links.
struct TSession;

class TAboutForm : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutForm(const TSession &session, QWidget *mainWindow = nullptr);

    QLabel *labProgramName = nullptr;
    QLabel *labVersion = nullptr;
    QLabel *labCopyright = nullptr;
    QLabel *labRightsReserved = nullptr;
    QLabel *labVisitWebsite = nullptr;
    QLabel *labWebsite = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *labMore = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label10 = nullptr;
    QPushButton *btnOK = nullptr;

    void labWebsiteClick();
    void labMoreClick();
    void Label8Click();
    void Label9Click();
    void Label10Click();

    // Where links are opened; tests replace it.
    static void SetLinkOpener(std::function<void(const QUrl &)> opener);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate(const TSession &session);
    void OpenLink(const QString &address);
    int BandHeight() const;
    QSpacerItem *m_bandSpace = nullptr;
    QWidget *m_mainWindow = nullptr;
};
