// The leak check at a sanitized program's exit reads every thread's
// thread-local data. It reads a library's block right only where the block
// lies in the static area laid out at the start; a library loaded later (a
// picture plugin's) gets its block from the allocator, which the check can
// misread and die on, now and then, after every test has passed. The
// sanitized build therefore loads such libraries at the start.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <link.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// The static area sits just below the thread pointer on x86-64; it holds a
// few kilobytes, while the allocator's blocks lie far away.
constexpr std::uintptr_t kStaticAreaReach = 1 << 20;

// Writes and reads a small picture of every kind the plugins offer, so that
// each plugin and the libraries it needs are loaded and have touched their
// thread-local data on this thread.
void DecodeEveryPictureKind()
{
    for (const QByteArray& format : QImageReader::supportedImageFormats())
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, format.constData()))
            continue;
        QImage back;
        back.loadFromData(bytes, format.constData());
    }
}

std::vector<std::string> LibrariesWithDataOutsideTheStaticArea()
{
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* pInfo, size_t, void* pNames)
        {
            if (pInfo->dlpi_tls_modid == 0 || pInfo->dlpi_tls_data == nullptr)
                return 0;
            const auto data = reinterpret_cast<std::uintptr_t>(pInfo->dlpi_tls_data);
            const auto top = reinterpret_cast<std::uintptr_t>(__builtin_thread_pointer());
            if (data >= top || top - data > kStaticAreaReach)
                static_cast<std::vector<std::string>*>(pNames)->push_back(pInfo->dlpi_name);
            return 0;
        },
        &names);
    return names;
}
}  // namespace

TEST(LeakCheck, EveryLibrarysThreadLocalDataLiesWhereTheCheckReadsItRight)
{
#if !defined(__SANITIZE_ADDRESS__) || !defined(__x86_64__)
    GTEST_SKIP() << "only the sanitized x86-64 build runs the leak check at the exit";
#else
    DecodeEveryPictureKind();
    const std::vector<std::string> outside = LibrariesWithDataOutsideTheStaticArea();
    EXPECT_TRUE(outside.empty()) << "thread-local data from the allocator: " << ::testing::PrintToString(outside);
#endif
}
