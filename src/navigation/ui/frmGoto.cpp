/*
 * Offers a list of page numbers in an editable box, turns the chosen or typed text into search
 * criteria and moves the main record set to the first match. The GoingToPage flag is shared with
 * the rest of the program and is set just for the duration of that search. Input that yields no
 * criteria leaves the dialog open for another try, while a search closes it whether or not a
 * record was found.
 */
#include "navigation/ui/frmGoto.h"

#include "book/records/RecordSet.h"
#include "common/BusyCursor.h"
#include "common/ProgramFlags.h"
#include "common/ui/ActivationWatcher.h"
#include "common/ui/Dialogs.h"
#include "common/ui/TwipsGeometry.h"
#include "navigation/PageNavigation.h"
#include "navigation/ui/NavigationHost.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <array>

namespace orisande {

frmGoto::frmGoto(NavigationHost& reader) : QDialog(reader.asWidget()), m_reader(reader)
{
    setObjectName(QStringLiteral("frmGoto"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Go to page..."));
    setModal(false);
    SetTwipsGeometry(this, 0, 0, 2580, 1230);
    setFixedSize(size());

    m_cmbPage = new QComboBox(this);
    m_cmbPage->setObjectName(QStringLiteral("cmbPage"));
    m_cmbPage->setEditable(true);
    // Without this, pressing Enter in the box would add the typed text to the list.
    m_cmbPage->setInsertPolicy(QComboBox::NoInsert);
    // What the reader types is what is read: no completion from the list
    // ("2" is not to become "20").
    m_cmbPage->setCompleter(nullptr);
    m_cmbPage->setAccessibleName(QStringLiteral("Page number"));
    m_cmbPage->lineEdit()->setAccessibleName(m_cmbPage->accessibleName());
    SetTwipsGeometry(m_cmbPage, 630, 210, 1275, 315);
    for (int page = FirstListedPage; page <= LastPage; ++page)
        m_cmbPage->addItem(QString::number(page));
    m_cmbPage->setCurrentIndex(0);

    // The array position is the index given to cmdGoto_Click, so the order must match its Buttons
    // table.
    const QString captions[2] = {QStringLiteral("&Go!"), QStringLiteral("&Cancel")};
    const int lefts[2] = {210, 1365};
    for (int i = 0; i < 2; ++i) {
        m_cmdGoto[i] = new QPushButton(captions[i], this);
        m_cmdGoto[i]->setObjectName(QStringLiteral("cmdGoto_%1").arg(i));
        SetTwipsGeometry(m_cmdGoto[i], lefts[i], 735, 1065, 435);
        connect(m_cmdGoto[i], &QPushButton::clicked, this, [this, i] { cmdGoto_Click(i); });
    }
    m_cmdGoto[0]->setDefault(true);
    // Keeps "&Cancel" from becoming the default button when it gets the focus; Enter stays with
    // "&Go!".
    m_cmdGoto[1]->setAutoDefault(false);
    m_cmbPage->setFocus();

    CenterForm(this);
    connect(new ActivationWatcher(this, ActivationWatcher::Role::KeepsInFront),
            &ActivationWatcher::otherWindowActivated, this, &frmGoto::returnToFront);
}

void frmGoto::returnToFront()
{
    // raise() changes only the stacking order; activateWindow() is what brings the keyboard focus
    // back.
    m_reader.dialogs().beep();
    raise();
    activateWindow();
}

// QDialog sends Esc and the closing of a visible window through here, including the close() after
// a search, so the flag is cleared on each of these ways out.
void frmGoto::reject()
{
    m_reader.flags().GoingToPage = false;
    QDialog::reject();
}

void frmGoto::cmdGoto_Click(int index)
{
    // cmdGoto_0 and cmdGoto_1.
    enum class Button
    {
        Goto,
        Cancel
    };
    constexpr std::array<Button, 2> Buttons{Button::Goto, Button::Cancel};
    if (index < 0 || index >= int(Buttons.size()))
        return;
    if (Buttons[index] == Button::Cancel) {
        reject();
        return;
    }
    // Reads the edit text rather than the current index, because a typed number need not match the
    // selected list entry.
    const std::optional<QString> criteria = GotoPageCriteria(m_cmbPage->currentText());
    if (!criteria) {
        m_reader.dialogs().ShowInformation(this, PageRangeMessage());
        m_cmbPage->setFocus();
        return;
    }
    {
        // The inner block limits the busy cursor to the search, so it ends before the dialog
        // closes.
        const BusyCursor busy;
        // Set before FindFirst so that code running during the record change already sees the
        // flag.
        m_reader.flags().GoingToPage = true;
        m_reader.datMain().FindFirst(*criteria);
    }
    m_reader.flags().GoingToPage = false;
    close();
}

} // namespace orisande
