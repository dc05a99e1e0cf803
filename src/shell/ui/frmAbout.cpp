/*
 * Builds a small non-modal dialog entirely in its constructor, with a title label, a default
 * button and a watcher for activation moving elsewhere. Button and watcher both lead to close(),
 * and closing also deletes the dialog, so a pointer to it must not be used afterwards.
 */
#include "shell/ui/frmAbout.h"

#include "common/Titles.h"
#include "common/ui/ActivationWatcher.h"
#include "common/ui/TwipsGeometry.h"

#include <QLabel>
#include <QPushButton>

namespace orisande {

frmAbout::frmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About..."));
    setModal(false);
    SetTwipsGeometry(this, 0, 0, 4560, 1680);
    // The size fixed here is the one the twips geometry has just set, so this must follow it.
    setFixedSize(size());

    m_lblTitle = new QLabel(this);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont title(QStringLiteral("Times New Roman"));
    title.setPointSizeF(15.75);
    title.setBold(false);
    title.setItalic(false);
    m_lblTitle->setFont(title);
    m_lblTitle->setAlignment(Qt::AlignCenter);
    SetTwipsGeometry(m_lblTitle, 120, 240, 4320, 480);

    m_cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    SetTwipsGeometry(m_cmdClose, 1680, 1005, 1200, 435);
    // Enter presses this button too, which makes it another way to close.
    m_cmdClose->setDefault(true);
    connect(m_cmdClose, &QPushButton::clicked, this, &QWidget::close);

    // Load: centred, and the title set.
    CenterForm(this);
    m_lblTitle->setText(ProductTitle + QStringLiteral(": ") + QStringLiteral("Study Tool"));
    connect(new ActivationWatcher(this), &ActivationWatcher::otherWindowActivated, this,
            &QWidget::close);
}

} // namespace orisande
