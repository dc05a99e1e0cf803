/*
 * Lists the rows of the wizard's record set and turns the lines the reader picks into text blocks
 * for the Feast. The constructor builds the controls and fills the list at once, so the record set
 * must hold the search result before the dialog is created. ListIDs runs parallel to the list:
 * line k belongs to the record ID at k. Ok finds each record again by that ID in the same shared
 * record set, which moves its current record, and hands the blocks over through the wizard's
 * selection.
 */
#include "feast/ui/frmFeastSelect.h"

#include "book/records/RecordSet.h"
#include "common/Twips.h"
#include "common/ui/Dialogs.h"
#include "common/ui/TwipsGeometry.h"
#include "feast/FeastWritings.h"
#include "feast/ui/frmFeast.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <array>

namespace orisande {

frmFeastSelect::frmFeastSelect(frmFeast& wizard) : QDialog(&wizard), m_wizard(wizard)
{
    setObjectName(QStringLiteral("frmFeastSelect"));
    // The dialog deletes itself once it is accepted or rejected, so no pointer to it may be used
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Select those Writtings for your Feast"));
    setFixedSize(TwipsSize(9600, 6300));

    auto* frame = new QGroupBox(QStringLiteral("Click on those Writings you would like."), this);
    frame->setObjectName(QStringLiteral("famFeastSelect"));
    frame->setGeometry(TwipsRect(120, 105, 9360, 5460));
    lstFeast = new QListWidget(frame);
    lstFeast->setObjectName(QStringLiteral("lstFeast"));
    lstFeast->setGeometry(TwipsRect(120, 300, 9120, 5040));
    lstFeast->setSelectionMode(QAbstractItemView::MultiSelection);
    lstFeast->setAccessibleName(frame->title());

    cmdFeastSelect[1] = new QPushButton(QStringLiteral("&Ok"), this);
    cmdFeastSelect[1]->setGeometry(TwipsRect(6840, 5745, 1215, 375));
    cmdFeastSelect[1]->setDefault(true);
    cmdFeastSelect[0] = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdFeastSelect[0]->setGeometry(TwipsRect(8265, 5745, 1215, 375));
    for (int i = 0; i < 2; ++i) {
        cmdFeastSelect[i]->setObjectName(QStringLiteral("cmdFeastSelect_%1").arg(i));
        connect(cmdFeastSelect[i], &QPushButton::clicked, this,
                [this, i] { cmdFeastSelectClick(i); });
    }

    CenterForm(this);
    SetupFeastSelect();
}

void frmFeastSelect::SetupFeastSelect()
{
    lstFeast->clear();
    ListIDs.clear();
    ListIDs.reserve(FeastSelectLimit + 1);
    RecordSet& records = m_wizard.records();
    const RecordWalk walk(records, FeastSelectLimit);
    records.MoveFirst();
    while (records.hasCurrentRecord()) {
        lstFeast->addItem(FeastSelectLine(records.field(QStringLiteral("roman")),
                                          records.field(QStringLiteral("page")),
                                          records.field(QStringLiteral("body"))));
        ListIDs.append(records.field(QStringLiteral("ID")).toLongLong());
        if (!records.MoveNext())
            break; // a row that cannot be read ends the list
        // Tested after the line is added, so the row that reaches the limit is still listed and
        // only later ones are left out.
        if (ListIDs.size() == FeastSelectLimit) {
            setWindowTitle(FeastSelectFullCaption);
            break;
        }
    }
    lstFeast->clearSelection();
}

void frmFeastSelect::keyPressEvent(QKeyEvent* event)
{
    // Goes through the Cancel button because QDialog's own handling of Esc would reject without
    // emptying the selection.
    if (event->matches(QKeySequence::Cancel)) {
        cmdFeastSelect[0]->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmFeastSelect::cmdFeastSelectClick(int index)
{
    // cmdFeastSelect_0 and cmdFeastSelect_1.
    enum class Button
    {
        Cancel,
        Ok
    };
    constexpr std::array<Button, 2> Buttons{Button::Cancel, Button::Ok};
    if (index < 0 || index >= int(Buttons.size()))
        return;
    FeastSelection& selection = m_wizard.selection();
    // Emptied before the button is looked at: Cancel leaves no writings behind, and Ok never
    // appends to those of an earlier choice. Ok with no line picked keeps the dialog open, with
    // the selection empty.
    selection.clear();
    if (Buttons[index] == Button::Cancel) {
        reject();
        return;
    }
    if (lstFeast->selectedItems().isEmpty()) {
        m_wizard.dialogs().ShowInformation(
            this, QStringLiteral("Please select at least one item please."));
        return;
    }
    RecordSet& records = m_wizard.records();
    const QString community = m_wizard.communityNameText();
    const QString feastLine = m_wizard.feastLineText();
    for (int k = 0; k < lstFeast->count(); ++k) {
        if (!lstFeast->item(k)->isSelected())
            continue;
        // A row that can no longer be found gives no block rather than another row's.
        if (!records.FindFirst(SectionCriteria(ListIDs.at(k))) || records.NoMatch())
            continue;
        selection.SelectedWritings.append(ComposeFeastBlock(
            community, feastLine, records.field(QStringLiteral("roman")),
            records.field(QStringLiteral("body")), records.field(QStringLiteral("page"))));
    }
    m_wizard.selectionConfirmed();
    accept();
}

} // namespace orisande
