/*
 * Converts text between the program's single-byte code page and Qt's UTF-16 strings, one byte or
 * one character at a time, and makes pixel images whose large buffers are taken from large-page
 * memory when it can be had.
 */
#include "platform/ui/QtBridge.h"

#include "platform/core/CodePage.h"
#include "platform/core/Memory.h"

#include <climits>
#include <cstdlib>

// A null pointer gives an empty string; each byte up to the terminator becomes one character
// through CodePageToUnicode.
QString ToQString(const char* text)
{
    QString out;
    if (!text)
        return out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        out += QChar(CodePageToUnicode(*p));
    return out;
}

CString FromQString(const QString& text)
{
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i)
    {
        const char16_t u = text[i].unicode();
        const int c = UnicodeToCodePage(u);
        // A character UnicodeToCodePage cannot map (a negative result) is written as '?', so the
        // output always has one byte per character read.
        out += c < 0 ? '?' : static_cast<char>(c);
        // A character beyond the first 65536 is one '?', not two.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    return CString(std::move(out));
}

QImage NewPixelImage(int width, int height, QImage::Format format)
{
    constexpr size_t kLargePage = size_t(2) << 20;
    const size_t depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Rows are padded to a multiple of 32 bits: width 3 at 24 bits per pixel gives (72 + 31) / 32
    // * 4 = 12 bytes.
    const size_t bytesPerLine = (static_cast<size_t>(width) * depth + 31) / 32 * 4;
    const size_t bytes = bytesPerLine * static_cast<size_t>(height);
    // Only buffers of at least twice kLargePage go to large pages, for example 1000 x 1049 pixels
    // at 32 bits (4000 x 1049 = 4,196,000 bytes); smaller or empty images take Qt's own
    // allocation.
    if (width > 0 && height > 0 && depth > 0 && bytes >= 2 * kLargePage && bytesPerLine <= size_t(INT_MAX))
    {
        if (void* memory = AllocateOnLargePages(bytes))
        {
            // The image does not own the memory, so the cleanup callback frees it with std::free
            // when the last copy goes.
            QImage image(static_cast<uchar*>(memory), width, height, static_cast<qsizetype>(bytesPerLine), format,
                         [](void* info) { std::free(info); }, memory);
            if (!image.isNull())
                return image;
            // When Qt refuses the buffer, it is released here and the image is made the ordinary
            // way below.
            std::free(memory);
        }
    }
    return QImage(width, height, format);
}
