#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "Edit the DVD Volume": the prefix of every output file name. It is shown
// with the current volume name and tells the new one. Shown without a modal
// loop; the main window is disabled while it is open.
class TEditDVDVolumeForm : public QDialog
{
    Q_OBJECT

public:
    explicit TEditDVDVolumeForm(QWidget *mainWindow = nullptr);

    // Fills the edit box afresh with `volumeName` and shows the dialog.
    void ShowForVolume(const QString &volumeName);

    void btnOKClick();
    void btnCancelClick();

    QLabel *labDVDVolume = nullptr;
    QLineEdit *edtDVDVolume = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

Q_SIGNALS:
    // OK was pressed: the new text, exactly as typed.
    void VolumeChanged(const QString &volumeName);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *m_mainWindow = nullptr;
};
