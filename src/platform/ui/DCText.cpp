// The text of a DC.

#include "platform/ui/DC.h"

#include "platform/ui/DrawnArea.h"
#include "platform/ui/QtBridge.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace
{
// The default font of a DC: a plain sans face, 13 pixels.
constexpr int kDefaultFontPixels = 13;

// Maps the selected font to a QFont, starting from a 13-pixel sans default that a null or not yet
// created font keeps. A negative lfHeight is used as the pixel size as it stands, and a positive
// one is scaled by 4/5: lfHeight 20 gives 16 pixels, and lfHeight 1 gives 0, which std::max raises
// to 1. Any weight of 600 or more turns bold. The named face is listed first, with DejaVu Sans
// behind it for when the face is not installed.
QFont FontOf(const CFont* font)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(kDefaultFontPixels);
    if (font && font->IsCreated())
    {
        const LOGFONT& lf = font->GetLogFont();
        if (lf.lfFaceName[0])
            f.setFamilies({ToQString(lf.lfFaceName), QStringLiteral("DejaVu Sans")});
        if (lf.lfHeight < 0)
            f.setPixelSize(std::max(1, static_cast<int>(-lf.lfHeight)));
        else if (lf.lfHeight > 0)
            f.setPixelSize(std::max(1, static_cast<int>(lf.lfHeight * 4 / 5)));
        f.setWeight(lf.lfWeight >= 600 ? QFont::Bold : QFont::Normal);
        f.setItalic(lf.lfItalic != 0);
        f.setUnderline(lf.lfUnderline != 0);
        f.setStrikeOut(lf.lfStrikeOut != 0);
    }
    // Pixels in the text colour only: no smoothing, as the program's
    // drawing (and its colour keys) expect.
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}
}  // namespace

BOOL CDC::TextOut(int x, int y, const char* text, int length)
{
    if (!m_pImage || !text)
        return FALSE;
    // A negative length is treated as empty. Nothing is drawn, but the box is still marked and
    // TRUE is returned.
    if (length < 0)
        length = 0;
    const CString bytes(text, length);
    const QString s = ToQString(bytes);
    const QFont font = FontOf(m_pFont);
    const QFontMetrics fm(font);
    const int width = fm.horizontalAdvance(s);
    int left = x;
    // TA_CENTER shares its bits with TA_RIGHT, so it must be tested as a whole and before
    // TA_RIGHT. Centred text at x=100 that is 40 pixels wide starts at 80.
    if ((m_nTextAlign & TA_CENTER) == TA_CENTER)
        left = x - width / 2;
    else if (m_nTextAlign & TA_RIGHT)
        left = x - width;
    int top = y;
    // TA_BASELINE likewise contains the TA_BOTTOM bit, so it is tested first. With it, y is the
    // baseline and the top sits one ascent above.
    if ((m_nTextAlign & TA_BASELINE) == TA_BASELINE)
        top = y - fm.ascent();
    else if (m_nTextAlign & TA_BOTTOM)
        top = y - fm.height();
    // lfEscapement is in tenths of a degree, so 900 turns the text a quarter turn.
    const LONG escapement = m_pFont && m_pFont->IsCreated() ? m_pFont->GetLogFont().lfEscapement : 0;
    // Glyphs may reach past their advance (slanted faces, overhangs): a
    // line height each way covers them. Turned text reaches anywhere.
    if (escapement && m_pDrawn != nullptr)
        m_pDrawn->AddWhole();
    else
        MarkBox(static_cast<long long>(left) - fm.height(), top, static_cast<long long>(left) + width + fm.height(),
                static_cast<long long>(top) + fm.height(), fm.height() / 2 + 1);
    QPainter p;
    Begin(p);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (escapement)
    {
        // Translating to (x, y) and back makes the rotation pivot on the reference point instead
        // of the image origin. The angle is negated because the y axis points down.
        p.translate(x, y);
        p.rotate(-escapement / 10.0);
        p.translate(-x, -y);
    }
    // The opaque background is filled after the transform, so it turns with the text.
    if (m_nBkMode == OPAQUE)
        p.fillRect(QRect(left, top, width, fm.height()), ToQColor(m_bkColor));
    p.setFont(font);
    p.setPen(ToQColor(m_textColor));
    p.setBackgroundMode(Qt::TransparentMode);
    // drawText at a point takes the baseline, so the top is moved down by the ascent.
    p.drawText(QPoint(left, top + fm.ascent()), s);
    return TRUE;
}

// Empty or null text still reports a full line height, with zero width.
CSize CDC::GetTextExtent(const char* text, int length) const
{
    if (!text || length <= 0)
        return CSize(0, QFontMetrics(FontOf(m_pFont)).height());
    const QFontMetrics fm(FontOf(m_pFont));
    return CSize(fm.horizontalAdvance(ToQString(CString(text, length))), fm.height());
}

// Converts DT_ flags to Qt alignment and draws, or only measures with DT_CALCRECT. Vertical
// alignment is honoured only for DT_SINGLELINE, and multi-line text is always top-aligned.
int CDC::DrawText(const CString& text, CRect* rect, UINT format)
{
    if (!rect)
        return 0;
    const QFont font = FontOf(m_pFont);
    const QFontMetrics fm(font);
    int flags = 0;
    flags |= (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    if (format & DT_SINGLELINE)
        flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : (format & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    else
        flags |= Qt::AlignTop;
    if (format & DT_WORDBREAK)
        flags |= Qt::TextWordWrap;
    if (format & DT_SINGLELINE)
        flags |= Qt::TextSingleLine;
    QString s = ToQString(text);
    // Carriage returns are dropped so that a CR LF pair breaks the line once.
    s.remove(QChar('\r'));
    // Mnemonic prefixes are removed rather than underlined. "&&" is parked as \x01 so that the
    // lone '&' removal spares it, then restored: "Save && &Load" becomes "Save & Load".
    if (!(format & DT_NOPREFIX))
        s.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QChar('&')).replace(QChar(1), QChar('&'));
    const QRect box = ToQRect(*rect);
    const QRect bound = fm.boundingRect(box, flags, s);
    // DT_CALCRECT keeps left and top, grows right and bottom to the measured size, and draws
    // nothing, so it works even without an image.
    if (format & DT_CALCRECT)
    {
        rect->right = rect->left + bound.width();
        rect->bottom = rect->top + bound.height();
        return bound.height();
    }
    if (!m_pImage)
        return 0;
    {
        // The text may spill outside the box (with DT_NOCLIP, or a bound larger than the box), so
        // the union is marked. QRect right() and bottom() are inclusive, hence the +1.
        const QRect reach = box.united(bound);
        MarkBox(static_cast<long long>(reach.left()) - fm.height(), reach.top(),
                static_cast<long long>(reach.right()) + 1 + fm.height(), static_cast<long long>(reach.bottom()) + 1,
                fm.height() / 2 + 1);
    }
    QPainter p;
    Begin(p);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!(format & DT_NOCLIP))
        p.setClipRect(box, Qt::IntersectClip);
    // Only the text's bound is filled, not the whole box.
    if (m_nBkMode == OPAQUE)
        p.fillRect(bound, ToQColor(m_bkColor));
    p.setFont(font);
    p.setPen(ToQColor(m_textColor));
    p.setBackgroundMode(Qt::TransparentMode);
    p.drawText(box, flags, s);
    return bound.height();
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* metrics) const
{
    if (!metrics)
        return FALSE;
    const QFontMetrics fm(FontOf(m_pFont));
    metrics->tmHeight = fm.height();
    metrics->tmAscent = fm.ascent();
    metrics->tmDescent = fm.descent();
    // Qt's leading is reported as external leading, and internal leading is always 0. Fields not
    // set here are left as the caller had them.
    metrics->tmInternalLeading = 0;
    metrics->tmExternalLeading = fm.leading();
    metrics->tmAveCharWidth = fm.averageCharWidth();
    metrics->tmMaxCharWidth = fm.maxWidth();
    return TRUE;
}
