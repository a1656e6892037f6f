#pragma once

#include "core/conversion/PictureFacts.h"

#include <QDialog>
#include <QSize>

class QLabel;
class QPushButton;
class QSpinBox;

// "Custom crop": the lines to take off the top and bottom of an item's
// picture and the columns off its left and right, each an even number. A
// crop that leaves no picture (less than 16 pixels either way) cannot be
// taken. Shown window-modal without a modal loop; OK tells the crop.
class TCropDialog : public QDialog
{
    Q_OBJECT

public:
    // The least picture a crop must leave, either way.
    static constexpr int LeastPicture = 16;

    explicit TCropDialog(QWidget *parent = nullptr);

    // Shows the dialog for a picture of `picture` (empty when not known), starting at `crop`.
    void ShowFor(const QSize &picture, const TPictureCrop &crop);
    TPictureCrop Crop() const;
    // Whether the crop shown leaves a picture.
    bool LeavesPicture() const;

    QSpinBox *spnTop = nullptr;
    QSpinBox *spnBottom = nullptr;
    QSpinBox *spnLeft = nullptr;
    QSpinBox *spnRight = nullptr;
    QLabel *labPicture = nullptr; // the picture left, or why the crop cannot be taken
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

Q_SIGNALS:
    void cropChosen(const TPictureCrop &crop);

private:
    void Update();

    QSize m_picture;
};
