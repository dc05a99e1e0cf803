#include "search/ui/frmQuery.h"

#include "book/file/BookSchema.h"
#include "book/records/RecordSet.h"
#include "common/BusyCursor.h"
#include "common/ProgramFlags.h"
#include "common/Titles.h"
#include "common/ui/ActivationWatcher.h"
#include "common/ui/Dialogs.h"
#include "common/ui/FrontReturnGuard.h"
#include "common/ui/OpenWindows.h"
#include "common/ui/TabOrder.h"
#include "common/ui/TwipsGeometry.h"
#include "search/QueryState.h"
#include "search/ui/QueryCommands.h"
#include "search/ui/QueryHost.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <array>
#include <optional>

namespace orisande {
namespace {

constexpr int FrameWidth = 6135;
constexpr int FrameHeight = 4110;
constexpr int BoxLeft = 1155;
constexpr int BoxWidth = 4695;
constexpr int BoxHeight = 285;
constexpr int ButtonTop = 3570;

// The focus coming back to a box from a menu (the box's own, by the right
// button) or with the window's activation (from another window or program)
// is no entering of it: the reader's caret stays where it was.
bool entersTheBox(const QFocusEvent* event)
{
    return event->reason() != Qt::PopupFocusReason &&
           event->reason() != Qt::ActiveWindowFocusReason;
}

int boxTop(int index)
{
    // Box 0 stands at 675, box 1 at 1050 and box 2 at 1470: the first step is 375 twips, the later
    // ones 420.
    return index == 0 ? 675 : 630 + 420 * index;
}

} // namespace

frmQuery* frmQuery::Show(QueryHost& reader)
{
    frmQuery* dialog = reader.windows().show<frmQuery>(OpenWindows::Policy::BringToFront,
                                                       [&reader] { return new frmQuery(reader); });
    // Box 0 holds the focus whenever the dialog is shown, its text selected,
    // so what the reader types replaces the kept query. (The focus arrives
    // only with the activation when the dialog is not active yet.)
    dialog->m_txtQuery[0]->setFocus(Qt::OtherFocusReason);
    dialog->m_txtQuery[0]->selectAll();
    return dialog;
}

frmQuery::frmQuery(QueryHost& reader) : m_reader(reader)
{
    setObjectName(QStringLiteral("frmQuery"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Query to view only certain paragraphs"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(false);

    m_frame = new QGroupBox(QStringLiteral("Enter text(s) to search for"), this);
    m_frame->setObjectName(QStringLiteral("fraQueryTexts"));
    SetTwipsGeometry(m_frame, 0, 0, FrameWidth, FrameHeight);

    m_chkHeader =
        new QCheckBox(QStringLiteral("View results in a header index (Like a list)"), m_frame);
    m_chkHeader->setObjectName(QStringLiteral("chkHeader"));
    SetTwipsGeometry(m_chkHeader, BoxLeft, 315, BoxWidth, 255);

    for (int i = 0; i < QueryBoxCount; ++i) {
        if (i > 0) {
            auto* connector = new QComboBox(m_frame);
            connector->setObjectName(QStringLiteral("cboAndOr_%1").arg(i - 1));
            connector->addItems({QStringLiteral("AND"), QStringLiteral("OR")});
            connector->setEditable(false);
            connector->setAccessibleName(
                QStringLiteral("Between text %1 and text %2").arg(i).arg(i + 1));
            SetTwipsGeometry(connector, 210, boxTop(i), 855, 315);
            m_cboAndOr[i - 1] = connector;
        }
        auto* box = new QLineEdit(m_frame);
        box->setObjectName(QStringLiteral("txtQuery_%1").arg(i));
        box->setAccessibleName(QStringLiteral("Text %1").arg(i + 1));
        SetTwipsGeometry(box, BoxLeft, boxTop(i), BoxWidth, BoxHeight);
        box->installEventFilter(this);
        m_txtQuery[i] = box;
    }

    const QString captions[] = {QStringLiteral("&OK"), QStringLiteral("Clear &Form"),
                                QStringLiteral("&Cancel")};
    const int lefts[] = {2415, 3570, 4725};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(captions[i], m_frame);
        button->setObjectName(QStringLiteral("cmdQuery_%1").arg(i));
        SetTwipsGeometry(button, lefts[i], ButtonTop, 1095, 375);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdQuery_Click(i); });
        m_cmdQuery[i] = button;
    }
    m_cmdQuery[0]->setDefault(true);
    arrangeTabOrder();

    // Load: the texts of the run come back, every connector shows "AND" and
    // the check box is unticked.
    for (int i = 0; i < QueryBoxCount; ++i)
        m_txtQuery[i]->setText(m_reader.queryState().QueryTexts[i]);
    for (QComboBox* connector : m_cboAndOr)
        connector->setCurrentIndex(0);

    SetTwipsGeometry(this, 0, 0, FrameWidth, FrameHeight);
    setFixedSize(size());
    CenterForm(this);

    auto* watcher = new ActivationWatcher(this, ActivationWatcher::Role::KeepsInFront);
    connect(watcher, &ActivationWatcher::otherWindowActivated, this,
            [this](QWidget*) { returnToFront(); });
}

frmQuery::~frmQuery() = default;

// Box 0 first, then as on the screen: the check box above the boxes, row by
// row each box after its connector, and the buttons.
void frmQuery::arrangeTabOrder()
{
    SetScreenTabOrder(this, m_txtQuery[0]);
}

QueryBoxTexts frmQuery::boxTexts() const
{
    QueryBoxTexts texts;
    for (int i = 0; i < QueryBoxCount; ++i)
        texts[i] = m_txtQuery[i]->text();
    return texts;
}

QueryConnectors frmQuery::connectors() const
{
    QueryConnectors joins;
    // Index 1 is "OR", in the order the items were added; any other index, even -1 for no
    // selection, counts as AND.
    for (int i = 0; i < QueryConnectorCount; ++i)
        joins[i] = m_cboAndOr[i]->currentIndex() == 1 ? QueryConnector::Or : QueryConnector::And;
    return joins;
}

void frmQuery::cmdQuery_Click(int index)
{
    // cmdQuery_0 to cmdQuery_2.
    enum class Button
    {
        Ok,
        Clear,
        Cancel
    };
    constexpr std::array<Button, 3> Buttons{Button::Ok, Button::Clear, Button::Cancel};
    if (index < 0 || index >= int(Buttons.size()))
        return;
    switch (Buttons[index]) {
    case Button::Ok:
        DisplaySQLResults();
        break;
    case Button::Clear:
        clearForm();
        break;
    case Button::Cancel:
        close();
        m_reader.asWidget()->activateWindow();
        break;
    }
}

void frmQuery::clearForm()
{
    for (QLineEdit* box : m_txtQuery)
        box->clear();
    // The connectors go to "OR" here, while a new dialog starts with "AND". The check box keeps
    // its state.
    for (QComboBox* connector : m_cboAndOr)
        connector->setCurrentIndex(1);
}

QString frmQuery::MakeSQLString()
{
    const QueryBoxTexts texts = boxTexts();
    // Only a truly empty first box is refused; a blank passes. The empty string returned tells
    // DisplaySQLResults to stop before it touches the records.
    if (texts[0].isEmpty()) {
        m_reader.dialogs().ShowInformation(this, EmptyFirstBoxMessage, ApplicationTitle);
        m_txtQuery[0]->setFocus();
        return {};
    }
    return QuerySql(texts, connectors());
}

void frmQuery::ShowNumberFound()
{
    orisande::ShowNumberFound(m_reader.dialogs(), m_reader.datMain(), this);
}

void frmQuery::DisplaySQLResults()
{
    const QString sql = MakeSQLString();
    if (sql.isEmpty())
        return;
    RecordSet& records = m_reader.datMain();
    const QScopedValueRollback applying(m_applying, true);

    std::optional<BusyCursor> busy(std::in_place);
    bool& queryActive = m_reader.flags().QueryActive;
    const bool wasActive = queryActive;
    queryActive = true;
    m_reader.queryState().AppliedQuery = ParagraphQuery{boxTexts(), connectors()};
    records.setRecordSource(sql);
    if (!records.Refresh()) {
        busy.reset();
        // The record set is as it was (a note that could not be saved, a
        // book that cannot be read), and so is the query state; the dialog
        // stays open.
        queryActive = wasActive;
        if (!records.changeRefused())
            ShowQueryError(m_reader.dialogs(), this, records.lastError());
        return;
    }
    const bool matchedNothing = records.recordSource() == BookTableName;
    if (matchedNothing)
        queryActive = false;

    // The headers index shows the rows found itself.
    if (m_chkHeader->isChecked()) {
        m_reader.showHeadersIndex();
    } else {
        records.MoveLast();
        ShowNumberFound();
    }

    if (matchedNothing) {
        m_reader.setFindText(m_txtQuery[0]->text());
        QWidget* window = m_reader.asWidget();
        window->show();
        window->repaint();
        m_reader.WriteTextToScreen();
    }
    records.MoveFirst();
    close();
}

void frmQuery::reject()
{
    // Escape reaches a dialog as reject(), so it takes the same way as Cancel and also activates
    // the main window.
    cmdQuery_Click(2);
}

void frmQuery::closeEvent(QCloseEvent* event)
{
    // The texts are stored at the first close only; the flag also stops a later returnToFront.
    // QDialog's own closeEvent is not called, since it would call reject(), which closes again.
    if (!m_unloaded) {
        m_unloaded = true;
        m_reader.queryState().QueryTexts = boxTexts();
    }
    event->accept();
}

bool frmQuery::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && entersTheBox(static_cast<QFocusEvent*>(event))) {
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            box->selectAll();
    }
    // The event is only observed: the box still receives it and handles the focus itself.
    return QDialog::eventFilter(watched, event);
}

void frmQuery::returnToFront()
{
    if (m_unloaded || m_applying)
        return;
    // The limit on returns is asked last, so a hidden main window ends the matter without a
    // request.
    if (!m_reader.asWidget()->isVisible() || !m_reader.frontReturns().FrontReturnAllowed())
        return;
    // Closing first stores the box texts, which a dialog built by Show then reads back.
    close();
    Show(m_reader);
}

} // namespace orisande
