/*
 * Runs a search over a fixed set of rows and fills a list with the places found. findAll() resets
 * everything and starts a PlaceScan; scanSome() scans for a short slice, moves what waits in
 * m_waiting into the model now and then, and starts the timer again until the scan is at its end,
 * when completed() goes out. Enter and double click meet in goToCurrent(), which hands the chosen
 * place to the caller's function.
 */
#include "search/ui/frmFindAll.h"

#include "common/ui/TabOrder.h"
#include "common/ui/TwipsGeometry.h"
#include "search/ui/PlaceDelegate.h"
#include "search/ui/PlaceListModel.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace orisande {
namespace {

const QString CaptionStart = QStringLiteral("Find All");
// Rows read in one statement, and how long the window scans before it lets
// its events through again.
constexpr int RowsPerRun = 32;
constexpr qint64 SliceNanoseconds = 8'000'000;
// How often the list takes in what was found meanwhile: each time the view
// lays out its rows again.
constexpr qint64 ListUpdateMilliseconds = 100;

} // namespace

frmFindAll::frmFindAll(BookDatabase& database, FindAllRows rows, const QString& text,
                       GoThere goThere, QWidget* parent)
    : QWidget(parent, Qt::Window), m_database(database), m_rows(std::move(rows)),
      m_goThere(std::move(goThere)), m_model(new PlaceListModel(database, this))
{
    setObjectName(QStringLiteral("frmFindAll"));
    // Closing destroys the window, and with it the timer and a scan still under way. Whoever keeps
    // a pointer to it must allow for that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(CaptionStart);
    SetTwipsWidth(this, 9600);
    SetTwipsHeight(this, 6000);

    m_lblText = new QLabel(QStringLiteral("&Text:"), this);
    m_lblText->setObjectName(QStringLiteral("lblFindAllText"));
    m_txtFindAll = new QLineEdit(text, this);
    m_txtFindAll->setObjectName(QStringLiteral("txtFindAll"));
    m_txtFindAll->setAccessibleName(QStringLiteral("Text to find"));
    m_lblText->setBuddy(m_txtFindAll);
    m_cmdFindAll = new QPushButton(QStringLiteral("&Find All"), this);
    m_cmdFindAll->setObjectName(QStringLiteral("cmdFindAll"));
    m_cmdFindAll->setAccessibleName(QStringLiteral("Find All"));
    m_lblPlaces = new QLabel(this);
    m_lblPlaces->setObjectName(QStringLiteral("lblPlaces"));
    m_lstPlaces = new QTreeView(this);
    m_lstPlaces->setObjectName(QStringLiteral("lstPlaces"));
    m_lstPlaces->setAccessibleName(QStringLiteral("Places"));
    m_lstPlaces->setModel(m_model);
    // The view does not take ownership of a delegate, so the delegate gets the view as its parent
    // to be deleted with it.
    m_lstPlaces->setItemDelegate(new PlaceDelegate(m_lstPlaces));
    // One column of one-line rows: the view then lays out only the rows it shows.
    m_lstPlaces->setUniformRowHeights(true);
    m_lstPlaces->setRootIsDecorated(false);
    m_lstPlaces->setItemsExpandable(false);
    m_lstPlaces->setHeaderHidden(true);
    m_lstPlaces->setAllColumnsShowFocus(true);
    m_lstPlaces->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lstPlaces->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lstPlaces->setTextElideMode(Qt::ElideNone);
    // The filter sees Enter in the list and in the text box before the controls do.
    m_lstPlaces->installEventFilter(this);
    m_txtFindAll->installEventFilter(this);
    m_cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    m_cmdClose->setAccessibleName(QStringLiteral("Close"));

    auto* top = new QHBoxLayout;
    top->addWidget(m_lblText);
    top->addWidget(m_txtFindAll, 1);
    top->addWidget(m_cmdFindAll);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_lblPlaces, 1);
    bottom->addWidget(m_cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_lstPlaces, 1);
    layout->addLayout(bottom);
    SetTabOrder({m_txtFindAll, m_cmdFindAll, m_lstPlaces, m_cmdClose});

    // A single shot of interval 0 fires once the waiting events are handled; scanSome() starts it
    // again for each further slice.
    m_next.setSingleShot(true);
    m_next.setInterval(0);
    connect(&m_next, &QTimer::timeout, this, &frmFindAll::scanSome);
    connect(m_cmdFindAll, &QPushButton::clicked, this, [this] { findAll(m_txtFindAll->text()); });
    connect(m_cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(m_lstPlaces, &QTreeView::doubleClicked, this, &frmFindAll::goToCurrent);

    if (text.isEmpty()) {
        m_txtFindAll->setFocus();
    } else {
        m_lstPlaces->setFocus();
        // The first slice runs inside the constructor. A short search can be over before the
        // caller is able to connect to completed(), so ask isComplete() after construction as
        // well.
        findAll(text);
    }
}

frmFindAll::~frmFindAll() = default;

void frmFindAll::findAll(const QString& text)
{
    // The old search is stopped and its scan dropped before anything new starts, so no slice of it
    // can add rows to the cleared list.
    m_next.stop();
    m_model->clear();
    m_lblPlaces->clear();
    m_scan.reset();
    // No scan exists after an empty text, so isComplete() stays false and completed() is not
    // emitted.
    if (text.isEmpty()) {
        setWindowTitle(CaptionStart);
        return;
    }
    setWindowTitle(CaptionStart + QStringLiteral(" - ") + text);
    // The rows are passed without being moved out of m_rows, because the next search from the text
    // box goes over the same ones.
    m_scan = std::make_unique<PlaceScan>(m_database, m_rows.ids, m_rows.wholeTable, text);
    // Places an interrupted search had found but not yet listed would otherwise turn up under the
    // new text.
    m_waiting.clear();
    m_sinceListUpdate.start();
    scanSome();
}

bool frmFindAll::isComplete() const
{
    return m_scan && m_scan->atEnd();
}

void frmFindAll::scanSome()
{
    if (!m_scan)
        return;
    QElapsedTimer slice;
    slice.start();
    // The time is checked between runs of 32 rows, so the 8 ms are a mark to stop after, not a
    // hard limit.
    while (!m_scan->atEnd() && slice.nsecsElapsed() < SliceNanoseconds)
        m_scan->scan(RowsPerRun, m_waiting);
    const bool first = m_model->rowCount() == 0;
    // The first places are listed at once, later ones in batches: if a hit is listed after 8 ms,
    // those of the following slices wait until 100 ms have passed since then. The end of the scan
    // lists whatever is left. While nothing is found, the summary is still renewed every 100 ms.
    if (m_scan->atEnd() || (first && !m_waiting.isEmpty()) ||
        m_sinceListUpdate.elapsed() >= ListUpdateMilliseconds) {
        m_model->append(m_waiting);
        m_waiting.clear();
        m_sinceListUpdate.restart();
        // Only the batch that fills an empty list sets the current row; doing it for later ones
        // would take the reader's own choice away.
        if (first && m_model->rowCount() > 0)
            m_lstPlaces->setCurrentIndex(m_model->index(0));
        showSummary();
    }
    if (!m_scan->atEnd()) {
        m_next.start();
        return;
    }
    Q_EMIT completed();
}

void frmFindAll::showSummary()
{
    QString summary = PlaceSummary(m_scan->placeCount(), m_scan->sectionCount());
    // A scan that ended with an error still shows its counts, with the error text in brackets
    // behind them.
    if (!m_scan->error().isEmpty())
        summary += QStringLiteral(" (") + m_scan->error() + QLatin1Char(')');
    m_lblPlaces->setText(summary);
    m_lstPlaces->setAccessibleDescription(summary);
}

void frmFindAll::goToCurrent()
{
    const QModelIndex current = m_lstPlaces->currentIndex();
    // There is no current row while the list is empty, and calling an empty std::function would
    // throw.
    if (current.isValid() && m_goThere)
        m_goThere(m_model->place(current.row()));
}

void frmFindAll::keyPressEvent(QKeyEvent* event)
{
    // Keys get here when the focused control has not accepted them. Esc with a modifier is passed
    // on and does not close the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool frmFindAll::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_lstPlaces)
                goToCurrent();
            else if (watched == m_txtFindAll)
                findAll(m_txtFindAll->text());
            // Enter counts as handled in both controls, so neither acts on it a second time in its
            // own way.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orisande
