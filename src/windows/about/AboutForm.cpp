/*
 * Builds the About dialog: translucent labels in a vertical layout over a background painted in
 * paintEvent, five of them acting as links. The links are blue labels whose left-button releases
 * are caught by eventFilter and passed to OpenLink, which uses the shared opener if one is set and
 * the desktop otherwise. A fixed-height spacer is sized after layout so the notice starts below
 * the band, and BandHeight grows the band to fit the name and version fonts. While shown, the
 * dialog disables its main window and re-enables it when hidden.
 */
#include "windows/about/AboutForm.h"

#include "core/session/ProgramInfo.h"
#include "core/session/Session.h"
#include "windows/common/Dialogs.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace {
// One opener for the whole process, shared by every About form; while it is empty, OpenLink falls
// back to the desktop.
std::function<void(const QUrl &)> &linkOpener()
{
    static std::function<void(const QUrl &)> opener;
    return opener;
}

// The band behind the name and version, and the room its emblem takes at its left.
constexpr int kBandHeight = 112;
// The name row is indented by kEmblemRight minus the 40-pixel left margin, so the name stays right
// of the emblem, which ends at x = 70 + 42 = 112.
constexpr int kEmblemRight = 120;

// A translucent background lets the painted band and body show through each label.
QLabel *Place(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

// A caption and its link side by side, the rest of the row empty.
QHBoxLayout *Row(QLabel *caption, QLabel *link)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(5);
    row->addWidget(caption);
    row->addWidget(link);
    row->addStretch(1);
    return row;
}

// Only looks like a link: blue text and a hand cursor. The click itself is handled in eventFilter.
void MakeLink(QLabel *label, bool underline)
{
    QFont f = label->font();
    f.setUnderline(underline);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));
    label->setCursor(Qt::PointingHandCursor);
}
} // namespace

void TAboutForm::SetLinkOpener(std::function<void(const QUrl &)> opener)
{
    // Passing an empty function brings back the desktop fallback in OpenLink.
    linkOpener() = std::move(opener);
}

TAboutForm::TAboutForm(const TSession &session, QWidget *mainWindow)
    : QDialog(mainWindow), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(tr("About"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);
    FormCreate(session);
    // Starts at 476 by 330 but never smaller than the layout needs.
    resize(QSize(476, 330).expandedTo(minimumSizeHint()));
}

void TAboutForm::FormCreate(const TSession &session)
{
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);

    labProgramName = Place(this, "labProgramName");
    labProgramName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont nameFont(QStringLiteral("Verdana"));
    nameFont.setPixelSize(17);
    nameFont.setBold(true);
    nameFont.setItalic(true);
    labProgramName->setFont(nameFont);
    labProgramName->setText(session.ProductName);

    labVersion = Place(this, "labVersion");
    labVersion->setText(tr("Version %1").arg(session.VersionText));
    labProgramName->setStyleSheet(QStringLiteral("color: white;"));
    labVersion->setStyleSheet(QStringLiteral("color: rgb(224, 232, 246);"));
    labCopyright = Place(this, "labCopyright");
    labCopyright->setText(ProgramInfo::CopyrightLine());
    labRightsReserved = Place(this, "labRightsReserved");
    labRightsReserved->setText(ProgramInfo::RightsReservedLine());
    labVisitWebsite = Place(this, "labVisitWebsite");
    labVisitWebsite->setText(tr("Visit our website"));
    labWebsite = Place(this, "labWebsite");
    labWebsite->setText(ProgramInfo::Website());
    MakeLink(labWebsite, true);
    Label7 = Place(this, "Label7");
    Label7->setText(tr("More video converting software"));
    labMore = Place(this, "labMore");
    labMore->setText(tr("(More)"));
    MakeLink(labMore, false);
    const auto products = ProgramInfo::OtherProducts();
    Label8 = Place(this, "Label8");
    Label9 = Place(this, "Label9");
    Label10 = Place(this, "Label10");
    QLabel *productLabels[] = {Label8, Label9, Label10};
    // Takes the first three of the other products, in the order Label8Click to Label10Click read
    // them.
    for (size_t i = 0; i < 3; ++i) {
        productLabels[i]->setText(products[i].Name);
        MakeLink(productLabels[i], false);
    }
    // Every label is filtered, but only the five link labels react in eventFilter.
    for (QLabel *label : {labProgramName, labVersion, labCopyright, labRightsReserved, labVisitWebsite,
                          labWebsite, Label7, labMore, Label8, Label9, Label10})
        label->installEventFilter(this);
    btnOK = new QPushButton(tr("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));

    // The name and version at the band's right, clear of its emblem; the
    // notice and the links below; OK at the bottom right, below a line.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 21, 25, 21);
    layout->setSpacing(2);
    auto *name = new QHBoxLayout;
    name->addSpacing(kEmblemRight - 40);
    name->addStretch(1);
    name->addWidget(labProgramName);
    layout->addLayout(name);
    layout->addSpacing(5);
    layout->addWidget(labVersion, 0, Qt::AlignRight);
    // Its height is set once the labels' size hints are known, below.
    m_bandSpace = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    layout->addSpacerItem(m_bandSpace);
    layout->addWidget(labCopyright);
    layout->addWidget(labRightsReserved);
    layout->addLayout(Row(labVisitWebsite, labWebsite));
    layout->addSpacing(12);
    layout->addLayout(Row(Label7, labMore));
    layout->addSpacing(4);
    for (QLabel *label : {Label8, Label9, Label10})
        layout->addWidget(label, 0, Qt::AlignLeft);
    layout->addStretch(1);
    layout->addSpacing(28); // the line above OK
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    layout->addLayout(buttons);
    // The notice starts a little below the band.
    const int header = 21 + labProgramName->sizeHint().height() + 5 + labVersion->sizeHint().height() + 2;
    m_bandSpace->changeSize(0, std::max(0, BandHeight() + 22 - header - 2), QSizePolicy::Minimum,
                            QSizePolicy::Fixed);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::close);
}

bool TAboutForm::eventFilter(QObject *watched, QEvent *event)
{
    // Acts on left-button releases only, and still passes every event on so the labels behave as
    // usual.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == labWebsite)
            labWebsiteClick();
        else if (watched == labMore)
            labMoreClick();
        else if (watched == Label8)
            Label8Click();
        else if (watched == Label9)
            Label9Click();
        else if (watched == Label10)
            Label10Click();
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutForm::OpenLink(const QString &address)
{
    const QUrl url(address);
    if (linkOpener())
        linkOpener()(url);
    else
        OpenWithDesktop(this, url);
}

void TAboutForm::labWebsiteClick()
{
    // The address is the label's own text, the website shown.
    OpenLink(labWebsite->text());
}
void TAboutForm::labMoreClick()
{
    OpenLink(ProgramInfo::Website());
}
// Indices 0 to 2 match Label8 to Label10 as filled in FormCreate.
void TAboutForm::Label8Click()
{
    OpenLink(ProgramInfo::OtherProducts()[0].Address);
}
void TAboutForm::Label9Click()
{
    OpenLink(ProgramInfo::OtherProducts()[1].Address);
}
void TAboutForm::Label10Click()
{
    OpenLink(ProgramInfo::OtherProducts()[2].Address);
}

void TAboutForm::showEvent(QShowEvent *event)
{
    // Keeps the dialog enabled while the main window is disabled, and centres it over that window.
    if (m_mainWindow) {
        m_mainWindow->setEnabled(false);
        setEnabled(true);
        move(m_mainWindow->geometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

void TAboutForm::hideEvent(QHideEvent *event)
{
    // Runs however the dialog is hidden, by OK or by the title bar's close button.
    if (m_mainWindow)
        m_mainWindow->setEnabled(true);
    QDialog::hideEvent(event);
}

// The band holds the name and the version, however large their font.
int TAboutForm::BandHeight() const
{
    // The 16 leaves room below the version; the same sum, ending in 2, sizes the spacer in
    // FormCreate.
    return std::max(kBandHeight,
                    21 + labProgramName->sizeHint().height() + 5 + labVersion->sizeHint().height() + 16);
}

// The background picture, drawn by the program: a deep blue band with the
// product's disc emblem above a light body.
void TAboutForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient body(0, 0, 0, height());
    body.setColorAt(0, QColor(246, 249, 253));
    body.setColorAt(1, QColor(218, 228, 242));
    p.fillRect(rect(), body);
    QLinearGradient band(0, 0, width(), 0);
    band.setColorAt(0, QColor(22, 54, 102));
    band.setColorAt(1, QColor(74, 118, 178));
    p.fillRect(QRect(0, 0, width(), BandHeight()), band);
    p.setPen(Qt::NoPen);
    // The emblem is centred at half the default band height (56 of 112), with radius 42; the rings
    // at radii 14, 21, 28 and 35 lie between the hub and the rim.
    QRadialGradient disc(QPointF(70, 56), 44);
    disc.setColorAt(0, Qt::white);
    disc.setColorAt(0.6, QColor(196, 214, 238));
    disc.setColorAt(1, QColor(140, 170, 214));
    p.setBrush(disc);
    p.drawEllipse(QPointF(70, 56), 42, 42);
    p.setBrush(QColor(22, 54, 102));
    p.drawEllipse(QPointF(70, 56), 7, 7);
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    p.setBrush(Qt::NoBrush);
    for (int r = 14; r < 42; r += 7)
        p.drawEllipse(QPointF(70, 56), r, r);
    p.setPen(QColor(170, 186, 212));
    // Drawn 14 pixels above OK, inside the 28 pixels the layout leaves for it.
    const int line = btnOK->geometry().top() - 14;
    p.drawLine(30, line, width() - 30, line);
}
