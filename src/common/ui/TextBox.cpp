#include "common/ui/TextBox.h"

#include "common/LineBreaks.h"
#include "common/ui/BandedScrollBar.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>

namespace orisande {
namespace {

bool isWindowKeyInEditor(const QKeyEvent* event)
{
    // Redo has Ctrl+Shift+Z as well; Ctrl+Y belongs to the menu. Ctrl+Page
    // Down and Up move the window's navigator.
    if (event->modifiers() != Qt::ControlModifier)
        return false;
    return event->key() == Qt::Key_Y || event->key() == Qt::Key_PageDown ||
           event->key() == Qt::Key_PageUp;
}

} // namespace

TextBox::TextBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setVerticalScrollBar(new BandedScrollBar(Qt::Vertical, this));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Connected after the box's own handling, so the new top block is known.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!m_highlights.isEmpty())
            showVisibleHighlights();
    });
    setFocusPolicy(Qt::StrongFocus);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        m_textCurrent = false;
        if (!m_programChange)
            Q_EMIT textEdited();
    });
}

QString TextBox::text() const
{
    rebuildMap();
    return m_text;
}

// The widget breaks a line at a lone CR, or at the CR of CR CR LF together
// with the LF that follows, which would put its positions out of step with the
// text's; a lone CR stands in the widget as a zero-width mark of one position.
QString TextBox::widgetTextOf(const QString& text, QVector<int>* pairBreaks)
{
    QString widgetText;
    widgetText.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
            if (pairBreaks)
                pairBreaks->append(int(widgetText.size()));
            widgetText.append(QLatin1Char('\n'));
            ++i;
        } else if (ch == QLatin1Char('\r')) {
            widgetText.append(LoneCarriageReturn);
        } else {
            widgetText.append(ch);
        }
    }
    return widgetText;
}

void TextBox::setText(const QString& text)
{
    QVector<int> pairBreaks;
    const QString widgetText = widgetTextOf(text, &pairBreaks);
    // The runs belong to the old text; dropped now, while they still lie on
    // screen, they cost nothing to redraw.
    m_highlights.clear();
    if (!extraSelections().isEmpty())
        setExtraSelections({});
    m_programChange = true;
    setPlainText(widgetText);
    m_programChange = false;
    m_text = text;
    m_textCurrent = true;
    m_pairBreaks = std::move(pairBreaks);
}

void TextBox::rebuildMap() const
{
    if (m_textCurrent)
        return;
    const QString raw = document()->toRawText();
    m_text.clear();
    m_text.reserve(raw.size());
    m_pairBreaks.clear();
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar ch = raw.at(i);
        if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator) {
            m_pairBreaks.append(int(i));
            m_text.append(CrLf);
        } else if (ch == LoneCarriageReturn) {
            m_text.append(QLatin1Char('\r'));
        } else {
            m_text.append(ch);
        }
    }
    m_textCurrent = true;
}

int TextBox::toWidget(int offset) const
{
    rebuildMap();
    offset = std::clamp(offset, 0, int(m_text.size()));
    // Pair k sits at CR LF offset m_pairBreaks[k] + k; count the pairs that end
    // at or before the offset.
    int low = 0;
    int high = int(m_pairBreaks.size());
    while (low < high) {
        const int mid = (low + high) / 2;
        if (m_pairBreaks.at(mid) + mid + 2 <= offset)
            low = mid + 1;
        else
            high = mid;
    }
    int position = offset - low;
    if (low < m_pairBreaks.size() && m_pairBreaks.at(low) + low + 1 == offset)
        position = m_pairBreaks.at(low) + 1; // between CR and LF: after the break
    return position;
}

int TextBox::fromWidget(int position) const
{
    rebuildMap();
    const auto before = std::lower_bound(m_pairBreaks.cbegin(), m_pairBreaks.cend(), position);
    return position + int(before - m_pairBreaks.cbegin());
}

int TextBox::SelStart() const
{
    return fromWidget(textCursor().selectionStart());
}

int TextBox::SelLength() const
{
    const QTextCursor cursor = textCursor();
    return fromWidget(cursor.selectionEnd()) - fromWidget(cursor.selectionStart());
}

QString TextBox::SelText() const
{
    const int start = SelStart();
    return text().mid(start, SelLength());
}

void TextBox::setWidgetSelection(int anchor, int position)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void TextBox::setSelStart(int start)
{
    const int position = toWidget(start);
    setWidgetSelection(position, position);
}

void TextBox::setSelLength(int length)
{
    const int start = SelStart();
    const int end = std::clamp(start + std::max(length, 0), 0, int(text().size()));
    setWidgetSelection(toWidget(start), toWidget(end));
}

void TextBox::setSelText(const QString& replacement)
{
    const QString widgetText = widgetTextOf(replacement, nullptr);
    m_programChange = true;
    textCursor().insertText(widgetText);
    m_programChange = false;
}

void TextBox::setReadOnly(bool readOnly)
{
    QPlainTextEdit::setReadOnly(readOnly);
    if (readOnly)
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void TextBox::setHighlights(const TextSpans& spans, const QColor& background)
{
    m_highlights = spans;
    m_highlightBackground = background;
    showVisibleHighlights();
}

// Only the runs in the blocks on screen become extra selections: the widget
// places each one by laying out every block from the first one on screen down
// to it, so a run far below would cost the layout of a whole long page. The
// blocks on screen are laid out for painting anyway.
void TextBox::showVisibleHighlights()
{
    QList<QTextEdit::ExtraSelection> selections;
    QTextBlock block = firstVisibleBlock();
    if (!m_highlights.isEmpty() && block.isValid()) {
        const int first = fromWidget(block.position());
        qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
        int end = block.position();
        for (; block.isValid() && top <= viewport()->height(); block = block.next()) {
            top += blockBoundingRect(block).height();
            end = block.position() + block.length();
        }
        const int last = fromWidget(end);
        QTextCharFormat format;
        format.setBackground(m_highlightBackground);
        const auto from =
            std::lower_bound(m_highlights.cbegin(), m_highlights.cend(), first,
                             [](const TextSpan& span, int offset) { return span.end() <= offset; });
        for (auto span = from; span != m_highlights.cend() && span->start < last; ++span) {
            QTextEdit::ExtraSelection selection{QTextCursor(document()), format};
            selection.cursor.setPosition(toWidget(span->start));
            selection.cursor.setPosition(toWidget(span->end()), QTextCursor::KeepAnchor);
            selections.append(selection);
        }
    }
    if (!selections.isEmpty() || !extraSelections().isEmpty())
        setExtraSelections(selections);
}

// What the box's own Copy and drag put on the clipboard: the selection in
// the text's own characters.
QMimeData* TextBox::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    data->setText(SelText());
    return data;
}

void TextBox::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    showVisibleHighlights();
}

bool TextBox::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isReadOnly() || isWindowKeyInEditor(key)) {
            key->ignore(); // the shortcut, if there is one, acts
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void TextBox::keyPressEvent(QKeyEvent* event)
{
    // Plain Tab and Shift+Tab have moved the focus before they get here; what
    // is left (Ctrl+Tab) moves it too rather than typing a tab.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        const bool back =
            event->key() == Qt::Key_Backtab || event->modifiers().testFlag(Qt::ShiftModifier);
        focusNextPrevChild(!back);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace orisande
