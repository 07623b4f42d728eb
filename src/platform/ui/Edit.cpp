/*
 * Puts CEdit on a Qt widget: a QPlainTextEdit for ES_MULTILINE, otherwise a QLineEdit. Each method
 * tells them apart with qobject_cast on m_pWidget and does nothing, or answers a default, when
 * there is no widget. Text changes go to the parent as EN_CHANGE unless the widget's "kdrSilent"
 * property is set. A line edit also reports EN_KILLFOCUS when editing finishes. The multiline
 * length limit is kept in the "kdrLimit" property and enforced by cutting the text in the change
 * handler. m_dwStyle follows the read-only state.
 */
#include "platform/ui/Edit.h"

#include "platform/ui/ControlPrivate.h"
#include "platform/ui/QtBridge.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace
{
CString FromMultiline(const QString& text)
{
    // Each "\n" becomes "\r\n", so "a\nb" is answered as "a\r\nb".
    QString s = text;
    s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return FromQString(s);
}
}  // namespace

// ---------------------------------------------------------------------------
// Edits

BOOL CEdit::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id)
{
    // A second Create, or a parent without a widget, is refused.
    if (m_pWidget || !parent || !parent->GetWidget())
        return FALSE;
    QWidget* pw = parent->GetWidget();
    m_dwStyle = style;
    QWidget* w = nullptr;
    if (style & ES_MULTILINE)
    {
        auto* edit = new QPlainTextEdit(pw);
        edit->setReadOnly(style & ES_READONLY);
        // Either horizontal scrolling style turns wrapping off; without them lines wrap at the
        // widget's width.
        edit->setLineWrapMode((style & WS_HSCROLL) || (style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap
                                                                               : QPlainTextEdit::WidgetWidth);
        // Tab moves the focus instead of inserting a tab character.
        edit->setTabChangesFocus(true);
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit,
                         [edit]
                         {
                             // An unset property reads as 0, which means no limit. With a limit of
                             // 5, pasting "abcdefg" leaves "abcde" with the cursor at 5.
                             const int limit = edit->property("kdrLimit").toInt();
                             if (limit > 0 && edit->toPlainText().size() > limit)
                             {
                                 // The blocker keeps setPlainText from running this handler again,
                                 // so one EN_CHANGE is sent below.
                                 const QSignalBlocker block(edit);
                                 QTextCursor cursor = edit->textCursor();
                                 edit->setPlainText(edit->toPlainText().left(limit));
                                 cursor.setPosition(limit);
                                 edit->setTextCursor(cursor);
                             }
                             if (!edit->property("kdrSilent").toBool())
                                 NotifyParent(edit, EN_CHANGE);
                         });
        w = edit;
    }
    else
    {
        auto* edit = new QLineEdit(pw);
        edit->setReadOnly(style & ES_READONLY);
        if (style & ES_PASSWORD)
            edit->setEchoMode(QLineEdit::Password);
        // Only digits pass; an empty field is accepted.
        if (style & ES_NUMBER)
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        if (style & ES_CENTER)
            edit->setAlignment(Qt::AlignHCenter);
        else if (style & ES_RIGHT)
            edit->setAlignment(Qt::AlignRight);
        QObject::connect(edit, &QLineEdit::textChanged, edit,
                         [edit]
                         {
                             if (!edit->property("kdrSilent").toBool())
                                 NotifyParent(edit, EN_CHANGE);
                         });
        // editingFinished comes on Return or when the focus leaves, and it is reported as
        // EN_KILLFOCUS.
        QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit] { NotifyParent(edit, EN_KILLFOCUS); });
        w = edit;
    }
    w->setGeometry(ToQRect(rect));
    AttachControl(w, parent, id);
    ShowControl(style);
    return TRUE;
}

void CEdit::SetWindowText(const char* text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(m_pWidget))
    {
        edit->setText(ToMultiline(text));
    }
    else if (auto* edit2 = qobject_cast<QPlainTextEdit*>(m_pWidget))
    {
        edit2->setPlainText(ToMultiline(text));
    }
}

CString CEdit::GetWindowText() const
{
    if (auto* edit = qobject_cast<QLineEdit*>(m_pWidget))
        return FromQString(edit->text());
    if (auto* edit2 = qobject_cast<QPlainTextEdit*>(m_pWidget))
        return FromMultiline(edit2->toPlainText());
    return CString();
}

std::string CEdit::GetTextUtf8() const
{
    if (auto* edit = qobject_cast<QLineEdit*>(m_pWidget))
        return edit->text().toStdString();
    if (auto* edit2 = qobject_cast<QPlainTextEdit*>(m_pWidget))
        return edit2->toPlainText().toStdString();
    return std::string();
}

void CEdit::LimitText(int maxChars)
{
    if (auto* edit = qobject_cast<QLineEdit*>(m_pWidget))
        edit->setMaxLength(maxChars > 0 ? maxChars : 32767);
    else if (m_pWidget)
        m_pWidget->setProperty("kdrLimit", maxChars > 0 ? maxChars : 0);
}

int CEdit::GetLimitText() const
{
    if (auto* edit = qobject_cast<QLineEdit*>(m_pWidget))
        return edit->maxLength();
    if (m_pWidget)
    {
        // A multiline edit keeps 0 for no limit and reports 32767 then, as a line edit would.
        const int limit = m_pWidget->property("kdrLimit").toInt();
        return limit > 0 ? limit : 32767;
    }
    return 0;
}

BOOL CEdit::SetReadOnly(BOOL readOnly)
{
    if (auto* edit = qobject_cast<QLineEdit*>(m_pWidget))
        edit->setReadOnly(readOnly != FALSE);
    else if (auto* edit2 = qobject_cast<QPlainTextEdit*>(m_pWidget))
        edit2->setReadOnly(readOnly != FALSE);
    else
        return FALSE;
    // The style flag is changed only when a widget took the new state.
    if (readOnly)
        m_dwStyle |= ES_READONLY;
    else
        m_dwStyle &= ~ES_READONLY;
    return TRUE;
}

BOOL CEdit::IsReadOnly() const
{
    if (auto* edit = qobject_cast<QLineEdit*>(m_pWidget))
        return edit->isReadOnly();
    if (auto* edit2 = qobject_cast<QPlainTextEdit*>(m_pWidget))
        return edit2->isReadOnly();
    return FALSE;
}

void CEdit::SetSel(int start, int end, BOOL)
{
    if (auto* edit = qobject_cast<QLineEdit*>(m_pWidget))
    {
        const int len = static_cast<int>(edit->text().size());
        // A start of -1 removes the selection whatever end is; the multiline branch clamps it to 0
        // instead.
        if (start == -1)
        {
            edit->deselect();
            return;
        }
        // A negative end, or one past the text, selects to the end: SetSel(1, -1) on "hello"
        // selects "ello".
        if (end < 0 || end > len)
            end = len;
        start = std::clamp(start, 0, len);
        edit->setSelection(start, end - start);
    }
    else if (auto* edit2 = qobject_cast<QPlainTextEdit*>(m_pWidget))
    {
        QTextCursor c = edit2->textCursor();
        const int len = static_cast<int>(edit2->toPlainText().size());
        if (end < 0 || end > len)
            end = len;
        c.setPosition(std::clamp(start, 0, len));
        // The anchor goes at start and the position at end, so an end before start selects
        // backwards; GetSel still answers the lower one first.
        c.setPosition(end, QTextCursor::KeepAnchor);
        edit2->setTextCursor(c);
    }
}

void CEdit::GetSel(int& start, int& end) const
{
    start = end = 0;
    if (auto* edit = qobject_cast<QLineEdit*>(m_pWidget))
    {
        if (edit->hasSelectedText())
        {
            start = edit->selectionStart();
            // The end is found from the selected text's length: a selection of 3 characters from 2
            // gives 2 and 5.
            end = start + static_cast<int>(edit->selectedText().size());
        }
        else
        {
            // With no selection, both ends are the caret position.
            start = end = edit->cursorPosition();
        }
    }
    else if (auto* edit2 = qobject_cast<QPlainTextEdit*>(m_pWidget))
    {
        const QTextCursor c = edit2->textCursor();
        start = c.selectionStart();
        end = c.selectionEnd();
    }
}

void CEdit::ReplaceSel(const char* text, BOOL)
{
    if (auto* edit = qobject_cast<QLineEdit*>(m_pWidget))
        edit->insert(ToMultiline(text));
    else if (auto* edit2 = qobject_cast<QPlainTextEdit*>(m_pWidget))
        edit2->insertPlainText(ToMultiline(text));
}

void CEdit::AppendText(const char* text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(m_pWidget))
    {
        // The whole text is set again, so the change handler sends a single EN_CHANGE.
        edit->setText(edit->text() + ToMultiline(text));
    }
    else if (auto* edit2 = qobject_cast<QPlainTextEdit*>(m_pWidget))
    {
        // A separate cursor on the document leaves the user's caret and selection where they are;
        // the scroll afterwards shows the new text.
        QTextCursor c(edit2->document());
        c.movePosition(QTextCursor::End);
        c.insertText(ToMultiline(text));
        QScrollBar* bar = edit2->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
}

int CEdit::GetLineCount() const
{
    if (auto* edit2 = qobject_cast<QPlainTextEdit*>(m_pWidget))
        return edit2->document()->blockCount();
    // A line edit, or no widget, counts as one line.
    return 1;
}

void CEdit::LineScroll(int lines, int)
{
    if (auto* edit2 = qobject_cast<QPlainTextEdit*>(m_pWidget))
    {
        QScrollBar* bar = edit2->verticalScrollBar();
        // The vertical bar of a QPlainTextEdit moves in lines, so lines scrolls that many; the
        // horizontal argument is not used.
        bar->setValue(bar->value() + lines);
    }
}

void CEdit::TypeText(const char* text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(m_pWidget))
    {
        // Typed characters pass the length limit and the validator as keys would.
        for (QChar ch : ToMultiline(text))
        {
            // One press event per character with no key code; the widget inserts the event's text.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(edit, &press);
        }
    }
    else if (auto* edit2 = qobject_cast<QPlainTextEdit*>(m_pWidget))
    {
        // A multiline edit has no validator, so the text is inserted at the cursor and the change
        // handler cuts it to the limit.
        edit2->insertPlainText(ToMultiline(text));
    }
}

void CEdit::TakeOverFrom(CWnd& old)
{
    // Only the style is taken over, and only from another edit.
    if (auto* o = dynamic_cast<CEdit*>(&old))
        m_dwStyle = o->m_dwStyle;
}
