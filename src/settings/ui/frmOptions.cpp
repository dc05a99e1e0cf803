/*
 * Builds the options dialog and runs its edits on WorkingSettings, a copy of the reader's display
 * settings. The constructor lays out the controls, connects them and ends in SetControls, which
 * takes the copy and shows it. The handlers then change the copy, and those for font and colour
 * redraw the sample through FormatSample. The Ok button stores the copy back and has the main
 * window apply it; closing in another way drops the copy.
 */
#include "settings/ui/frmOptions.h"

#include "common/ui/ActivationWatcher.h"
#include "common/ui/Dialogs.h"
#include "common/ui/OpenWindows.h"
#include "common/ui/TwipsGeometry.h"
#include "settings/ProgramSettings.h"
#include "settings/SettingsColour.h"
#include "settings/ui/ApplyDisplaySettings.h"
#include "settings/ui/DisplayCommands.h"
#include "settings/ui/DisplayHost.h"
#include "settings/ui/FontChoiceConversion.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <array>

namespace orisande {
namespace {

// Hands the widget back with its own type, so that creating, naming and storing it fit in a single
// expression.
template <typename Widget> Widget* Named(Widget* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

QColor ColourOf(qint32 colour)
{
    return QColor(QRgb(ColourToRgb(colour)));
}

qint32 ColourValue(const QColor& colour)
{
    // QColor::rgb() fills the alpha byte with 0xFF and the mask clears it: opaque red 0xFFFF0000
    // goes on as 0x00FF0000.
    return RgbToColour(colour.rgb() & 0xFFFFFFu);
}

} // namespace

frmOptions::frmOptions(DisplayHost& reader, QWidget* parent) : QDialog(parent), m_reader(reader)
{
    setObjectName(QStringLiteral("frmOptions"));
    // The dialog is deleted once closed, so a pointer to it, such as the one ShowOptions returns,
    // must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Options"));
    SetTwipsWidth(this, 5475);
    SetTwipsHeight(this, 2310);
    setFixedSize(size());

    m_famGeneral = Named(new QGroupBox(QStringLiteral("General settings"), this),
                         QStringLiteral("famGeneral"));
    SetTwipsGeometry(m_famGeneral, 120, 60, 1935, 1575);
    m_lblParagraphs =
        Named(new QLabel(QStringLiteral("# of sections to display per page"), m_famGeneral),
              QStringLiteral("lblParagraphsPerPage"));
    m_lblParagraphs->setWordWrap(true);
    SetTwipsGeometry(m_lblParagraphs, 120, 300, 1695, 435);
    m_cboParagraphsPerPage =
        Named(new QComboBox(m_famGeneral), QStringLiteral("cboParagraphsPerPage"));
    m_cboParagraphsPerPage->setEditable(false);
    m_cboParagraphsPerPage->setAccessibleName(m_lblParagraphs->text());
    for (int sections = 1; sections <= SectionsPerPageEntries; ++sections)
        m_cboParagraphsPerPage->addItem(QString::number(sections));
    SetTwipsGeometry(m_cboParagraphsPerPage, 120, 840, 1695, 315);

    m_famFont =
        Named(new QGroupBox(QStringLiteral("Display font"), this), QStringLiteral("famFont"));
    SetTwipsGeometry(m_famFont, 2160, 60, 3195, 1575);
    // The sample shows the font and the colours; nothing is typed into it.
    m_txtSample =
        Named(new QLabel(QStringLiteral("Sample"), m_famFont), QStringLiteral("txtSample"));
    m_txtSample->setAlignment(Qt::AlignCenter);
    m_txtSample->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // A label does not fill its background by default; with the fill on and the Base role, the
    // palette colours set by ApplyDisplayFont show.
    m_txtSample->setAutoFillBackground(true);
    m_txtSample->setBackgroundRole(QPalette::Base);
    m_txtSample->setForegroundRole(QPalette::Text);
    SetTwipsGeometry(m_txtSample, 120, 180, 1575, 1335);
    m_cmdChangeFont =
        Named(new QPushButton(QStringLiteral("&Font"), m_famFont), QStringLiteral("cmdChangeFont"));
    SetTwipsGeometry(m_cmdChangeFont, 1800, 240, 1275, 375);
    m_cmdColor = Named(new QPushButton(QStringLiteral("Text C&olor"), m_famFont),
                       QStringLiteral("cmdColor"));
    SetTwipsGeometry(m_cmdColor, 1800, 705, 1275, 375);
    m_cmdBackColor = Named(new QPushButton(QStringLiteral("Back C&olor"), m_famFont),
                           QStringLiteral("cmdBackColor"));
    SetTwipsGeometry(m_cmdBackColor, 1800, 1170, 1275, 375);

    m_cmdOptions[0] =
        Named(new QPushButton(QStringLiteral("&Ok"), this), QStringLiteral("cmdOptions_0"));
    SetTwipsGeometry(m_cmdOptions[0], 3240, 1800, 975, 375);
    m_cmdOptions[0]->setDefault(true);
    m_cmdOptions[1] =
        Named(new QPushButton(QStringLiteral("&Cancel"), this), QStringLiteral("cmdOptions_1"));
    SetTwipsGeometry(m_cmdOptions[1], 4320, 1800, 975, 375);

    // Connected after the list is filled: adding the first item to an empty combo box moves its
    // index from -1 to 0, which would already call the handler.
    connect(m_cboParagraphsPerPage, &QComboBox::currentIndexChanged, this,
            &frmOptions::cboParagraphsPerPage_Click);
    connect(m_cmdChangeFont, &QPushButton::clicked, this, &frmOptions::cmdChangeFont_Click);
    connect(m_cmdColor, &QPushButton::clicked, this, &frmOptions::cmdColor_Click);
    connect(m_cmdBackColor, &QPushButton::clicked, this, &frmOptions::cmdBackColor_Click);
    for (int index = 0; index < 2; ++index) {
        connect(m_cmdOptions[index], &QPushButton::clicked, this,
                [this, index] { cmdOptions_Click(index); });
    }
    m_activation = new ActivationWatcher(this);
    connect(m_activation, &ActivationWatcher::otherWindowActivated, this, &QWidget::close);

    CenterForm(this);
    SetControls();
}

void frmOptions::SetControls()
{
    WorkingSettings = m_reader.settings().Settings;
    // Item 0 is 1 section, so the number is clamped to 1 to 10 and lowered by one. A stored 25
    // selects item 9; if that changes the index, cboParagraphsPerPage_Click puts 10 into the copy.
    m_cboParagraphsPerPage->setCurrentIndex(
        qBound(1, int(WorkingSettings.ParagraphsPerPage), SectionsPerPageEntries) - 1);
    FormatSample();
}

// The order matters: ApplyDisplayFont sets the font of the settings afresh, and fitSampleText can
// only shrink what it finds.
void frmOptions::FormatSample()
{
    ApplyDisplayFont(m_txtSample, WorkingSettings);
    fitSampleText();
}

// A size too large for the box is shown as large as the whole word fits.
void frmOptions::fitSampleText()
{
    constexpr int Margin = 4;
    const QString text = m_txtSample->text();
    const QRect room = m_txtSample->contentsRect().adjusted(Margin, Margin, -Margin, -Margin);
    QFont font = m_txtSample->font();
    // Goes down a point at a time until the word fits or the size is 1: from 2.5 it tries 1.5,
    // then 1.0, where max stops it. Just the label's font shrinks; the size in WorkingSettings
    // stays.
    for (;;) {
        const QFontMetrics metrics(font);
        // A slanted letter can reach beyond its advance, so the wider of the two measures counts.
        const int width =
            std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).width());
        if ((width <= room.width() && metrics.height() <= room.height()) || font.pointSizeF() <= 1)
            break;
        font.setPointSizeF(std::max(1.0, font.pointSizeF() - 1));
    }
    m_txtSample->setFont(font);
}

void frmOptions::cboParagraphsPerPage_Click(int index)
{
    // A combo box without a current item reports -1, which leaves the number as it was.
    if (index >= 0)
        WorkingSettings.ParagraphsPerPage = qint16(index + 1);
}

void frmOptions::cmdChangeFont_Click()
{
    const std::optional<FontChoice> choice =
        m_reader.dialogs().font(this, FontChoiceOf(WorkingSettings));
    if (!choice)
        return;
    TakeFontChoice(WorkingSettings, *choice);
    FormatSample();
}

void frmOptions::cmdColor_Click()
{
    const std::optional<QColor> colour =
        m_reader.dialogs().colour(this, ColourOf(WorkingSettings.ForeColor));
    if (!colour)
        return;
    WorkingSettings.ForeColor = ColourValue(*colour);
    FormatSample();
}

void frmOptions::cmdBackColor_Click()
{
    const std::optional<QColor> colour =
        m_reader.dialogs().colour(this, ColourOf(WorkingSettings.BackColor));
    if (!colour)
        return;
    WorkingSettings.BackColor = ColourValue(*colour);
    FormatSample();
}

void frmOptions::cmdOptions_Click(int index)
{
    // cmdOptions_0 and cmdOptions_1.
    enum class Button
    {
        Ok,
        Cancel
    };
    constexpr std::array<Button, 2> Buttons{Button::Ok, Button::Cancel};
    if (index < 0 || index >= int(Buttons.size()))
        return;
    if (Buttons[index] == Button::Ok) {
        // Stored before the call, because ApplyDisplaySettings takes no values and works from the
        // reader's settings.
        m_reader.settings().Settings = WorkingSettings;
        m_reader.ApplyDisplaySettings();
    }
    // Both buttons end here; Cancel merely skips the store. Qt defers the deletion, so the handler
    // can still return.
    close();
}

frmOptions* ShowOptions(DisplayHost& reader)
{
    return reader.windows().show<frmOptions>(OpenWindows::Policy::BringToFront, [&reader] {
        return new frmOptions(reader, reader.asWidget());
    });
}

} // namespace orisande
