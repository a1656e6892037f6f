/*
 * Builds the custom-crop dialog around four even-number spin boxes and keeps its summary line and
 * OK button in step with them. ShowFor stores the picture size, caps every box, loads the starting
 * crop and opens the dialog window-modally. From then on each value change runs Update, which asks
 * Crop and LeavesPicture for the remaining size and enables or disables OK. OK checks
 * LeavesPicture again, accepts, and only then emits cropChosen with Crop.
 */
#include "windows/tasks/CropDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A spin box of even numbers: an odd number typed is taken as the even one below.
class TEvenSpinBox : public QSpinBox
{
public:
    // A step of 2 keeps arrow and wheel steps even, as long as the value they start from is even.
    explicit TEvenSpinBox(QWidget *parent) : QSpinBox(parent) { setSingleStep(2); }

protected:
    // An odd number that the base check accepts is turned into Intermediate, so the text stays as
    // typed but does not become the value until fixup settles it.
    QValidator::State validate(QString &text, int &pos) const override
    {
        const QValidator::State state = QSpinBox::validate(text, pos);
        if (state == QValidator::Acceptable && valueFromText(text) % 2 != 0)
            return QValidator::Intermediate;
        return state;
    }
    // After the base fixup an odd number is lowered by one, so 7 becomes 6 and 1 becomes 0; text
    // that is not a number is left to the base class.
    void fixup(QString &text) const override
    {
        QSpinBox::fixup(text);
        bool ok = false;
        const int value = text.toInt(&ok);
        if (ok && value % 2 != 0)
            text = QString::number(value - 1);
    }
};

} // namespace

TCropDialog::TCropDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CropDialog"));
    setWindowTitle(tr("Custom crop"));
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);
    auto *intro =
        new QLabel(tr("Black borders to take off the picture, in even numbers of lines and columns:"), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *grid = new QGridLayout;
    // Each row pairs a caption, whose & key moves the focus to its box through the buddy, with a
    // box whose every value change reruns Update.
    const auto addRow = [this, grid](int row, const QString &caption, const char *name) {
        auto *box = new TEvenSpinBox(this);
        box->setObjectName(QLatin1String(name));
        box->setRange(0, 4096);
        auto *label = new QLabel(caption, this);
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        connect(box, &QSpinBox::valueChanged, this, &TCropDialog::Update);
        return box;
    };
    spnTop = addRow(0, tr("&Top lines:"), "spnTop");
    spnBottom = addRow(1, tr("&Bottom lines:"), "spnBottom");
    spnLeft = addRow(2, tr("&Left columns:"), "spnLeft");
    spnRight = addRow(3, tr("&Right columns:"), "spnRight");
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    labPicture = new QLabel(this);
    labPicture->setObjectName(QStringLiteral("labPicture"));
    labPicture->setWordWrap(true);
    layout->addWidget(labPicture);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    btnOK = buttons->button(QDialogButtonBox::Ok);
    btnCancel = buttons->button(QDialogButtonBox::Cancel);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(buttons);
    // Update already disables OK when the crop leaves no picture, but the check is repeated here;
    // accept() runs before the signal, so the dialog is already closed when receivers get the
    // crop.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (!LeavesPicture())
            return;
        accept();
        Q_EMIT cropChosen(Crop());
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TCropDialog::ShowFor(const QSize &picture, const TPictureCrop &crop)
{
    m_picture = picture;
    // An invalid or empty size means the picture is not known, and the boxes keep 4096 as their
    // top; otherwise the top is the longer side, e.g. 720 for a 720 x 576 picture.
    const int most =
        picture.isValid() && !picture.isEmpty() ? std::max(picture.width(), picture.height()) : 4096;
    // The range is set before the values so that a starting value is clamped to this picture's
    // limit, e.g. a top of 800 becomes 720.
    for (QSpinBox *box : {spnTop, spnBottom, spnLeft, spnRight})
        box->setRange(0, most);
    spnTop->setValue(crop.Top);
    spnBottom->setValue(crop.Bottom);
    spnLeft->setValue(crop.Left);
    spnRight->setValue(crop.Right);
    Update();
    // open() shows the dialog window-modally and returns at once; the top box then gets the focus
    // with its text selected, so typing replaces it.
    open();
    spnTop->setFocus();
    spnTop->selectAll();
}

TPictureCrop TCropDialog::Crop() const
{
    // An odd number still being typed counts as the even one below.
    const auto even = [](const QSpinBox *box) { return box->value() - box->value() % 2; };
    // setValue in ShowFor does not pass through validate, so an odd starting crop reaches this
    // point too and is rounded down here.
    TPictureCrop c;
    c.Top = even(spnTop);
    c.Bottom = even(spnBottom);
    c.Left = even(spnLeft);
    c.Right = even(spnRight);
    return c;
}

bool TCropDialog::LeavesPicture() const
{
    const TPictureCrop c = Crop();
    // With no picture known, any crop is taken.
    if (!m_picture.isValid() || m_picture.isEmpty())
        return true;
    // Both sides must keep at least LeastPicture: for 720 columns, left and right crops of 352 and
    // 352 leave 16 and pass, while 354 and 352 leave 14 and fail.
    return m_picture.width() - c.Left - c.Right >= LeastPicture &&
           m_picture.height() - c.Top - c.Bottom >= LeastPicture;
}

// Runs on every box change and once from ShowFor, so the label always describes the boxes as they
// are now.
void TCropDialog::Update()
{
    const TPictureCrop c = Crop();
    const bool leaves = LeavesPicture();
    // With the picture unknown the label is blank, and OK stays enabled because LeavesPicture is
    // then true.
    if (!m_picture.isValid() || m_picture.isEmpty())
        labPicture->setText(QString());
    else if (leaves)
        labPicture->setText(tr("The picture left: %1 x %2 of %3 x %4.")
                                .arg(m_picture.width() - c.Left - c.Right)
                                .arg(m_picture.height() - c.Top - c.Bottom)
                                .arg(m_picture.width())
                                .arg(m_picture.height()));
    else
        labPicture->setText(tr("This crop leaves no picture of the %1 x %2 frame.")
                                .arg(m_picture.width())
                                .arg(m_picture.height()));
    btnOK->setEnabled(leaves);
}
