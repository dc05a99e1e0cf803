#pragma once

#include "common/TextSpan.h"

#include <QColor>
#include <QPlainTextEdit>
#include <QVector>

namespace orisande {

// A multi-line text box that speaks in the program's terms: its text has CR LF
// line breaks, and the selection start and length count characters of that
// text (a line break counts two), whatever the widget holds inside.
//
// A read-only box can still be scrolled, selected and copied from; in it the
// window's menu shortcuts act (Ctrl+C runs the menu's Copy). In an editable
// box the standard editing keys act on the text (Ctrl+C, Ctrl+X, Ctrl+V,
// Ctrl+A, Ctrl+Z), except Ctrl+Y, which is left to the menu. In either box
// Tab and Shift+Tab move the focus to the next or previous control (Ctrl+Tab
// as well): a tab character is never typed into the text. Ctrl+Page Down and
// Ctrl+Page Up are left to the window.
class TextBox final : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TextBox(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TextBox)

    QString text() const;
    // Replaces the whole text; does not count as an edit by the reader.
    void setText(const QString& text);

    int SelStart() const;
    int SelLength() const;
    QString SelText() const;
    // Puts the caret at start (clamped to the text) with nothing selected.
    void setSelStart(int start);
    // Selects length characters from the selection start (clamped to the text).
    void setSelLength(int length);
    // Replaces the selection (editable or not: the program may write it).
    void setSelText(const QString& text);

    void setReadOnly(bool readOnly);

    // Lays a soft background under these runs of the text (offsets as for
    // the selection, sorted, not overlapping), replacing the runs given
    // before; setText drops them. The text, the selection and the undo
    // history are left as they are; the selection is drawn above the runs.
    void setHighlights(const TextSpans& spans, const QColor& background);
    // The runs given, in the text's offsets.
    const TextSpans& highlights() const { return m_highlights; }

Q_SIGNALS:
    // The reader changed the text (not emitted by setText or setSelText).
    void textEdited();

protected:
    QMimeData* createMimeDataFromSelection() const override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // How a CR that is no part of a CR LF stands in the widget's text.
    static constexpr QChar LoneCarriageReturn{0x200B};
    static QString widgetTextOf(const QString& text, QVector<int>* pairBreaks);
    void rebuildMap() const;
    int toWidget(int offset) const;
    int fromWidget(int position) const;
    void setWidgetSelection(int anchor, int position);
    void showVisibleHighlights();

    mutable QString m_text;
    // Widget positions of the breaks that are CR LF in m_text.
    mutable QVector<int> m_pairBreaks;
    mutable bool m_textCurrent = true;
    bool m_programChange = false;
    TextSpans m_highlights;
    QColor m_highlightBackground;
};

} // namespace orisande
