#include "shell/ui/frmSplash.h"

#include "common/Titles.h"
#include "common/ui/TwipsGeometry.h"
#include "shell/ui/ProgramArtwork.h"

#include <QLabel>

namespace orisande {

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A splash window without a frame shows no icon: it gets none to send.
    setWindowIcon(QIcon());
    SetTwipsGeometry(this, 0, 0, 4635, 1815);

    m_picture = new Banner(this);
    m_picture->setObjectName(QStringLiteral("Picture1"));
    SetTwipsGeometry(m_picture, 105, 105, 4425, 1590);

    m_lblTitle = new QLabel(m_picture);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont title(QStringLiteral("MS Sans Serif"));
    title.setPointSize(18);
    m_lblTitle->setFont(title);
    m_lblTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A label draws no background of its own, so the banner shows through.
    QPalette titleColours = m_lblTitle->palette();
    titleColours.setColor(QPalette::WindowText, QColor(250, 243, 224));
    m_lblTitle->setPalette(titleColours);
    SetTwipsGeometry(m_lblTitle, 105, 525, 4215, 960);

    // Load: centred, above everything, the title set.
    CenterForm(this);
    m_lblTitle->setText(ProductTitle);
}

} // namespace orisande
