// SPDX-License-Identifier: GPL-3.0-or-later
// The icon and the logo: compiled into the program, and in the formats the
// desktop and the about window expect.
#include "row_name.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Checks the images in two forms: as Qt decodes them from the resources compiled into the program,
// and as raw bytes of the files in the source tree. The raw checks read a file whole and pick
// big-endian fields at the offsets the PNG and JPEG formats fix, so they see the stored bit depth,
// colour type and coding, which a decoded QImage no longer shows. An unreadable file is reported
// as a failure and gives empty bytes.
QByteArray committedFile(const char* path) {
    QFile file(QStringLiteral(TRAMELO_SOURCE_DIR "/resources/") + QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    return file.readAll();
}

int byteAt(const QByteArray& bytes, qsizetype i) {
    // char may be signed, and then 0xFF would come out as -1. The cast keeps the value within 0 to
    // 255.
    return static_cast<std::uint8_t>(bytes.at(i));
}
int bigEndian16(const QByteArray& bytes, qsizetype i) {
    // The high byte comes first: FF D8 gives 0xFF << 8 | 0xD8 = 0xFFD8.
    return byteAt(bytes, i) << 8 | byteAt(bytes, i + 1);
}
int bigEndian32(const QByteArray& bytes, qsizetype i) {
    return bigEndian16(bytes, i) << 16 | bigEndian16(bytes, i + 2);
}

// A PNG's header: width, height, bit depth, colour type.
struct PngHeader {
    int width, height, bitDepth, colourType;
};
PngHeader pngHeader(const QByteArray& png) {
    // The signature takes 8 bytes and the chunk length 4, so the IHDR name starts at 12 and its
    // data at 16: width, height, then one byte each for depth and colour type.
    EXPECT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(png.mid(12, 4), QByteArray("IHDR"));
    return {bigEndian32(png, 16), bigEndian32(png, 20), byteAt(png, 24), byteAt(png, 25)};
}

TEST(Images, TheIconIsCompiledInAsA60By60ImageWithoutTransparency) {
    QImageReader reader(QStringLiteral(":/icons/tramelo.png"));
    EXPECT_EQ(reader.format(), QByteArray("png"));
    const QImage icon = reader.read();
    ASSERT_FALSE(icon.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(icon.size(), QSize(60, 60));
    EXPECT_FALSE(icon.hasAlphaChannel());
    EXPECT_EQ(icon.format(), QImage::Format_RGB32);
    // Black lettering on white.
    EXPECT_EQ(QColor(icon.pixel(0, 0)), QColor(Qt::white));
    EXPECT_EQ(QColor(icon.pixel(59, 59)), QColor(Qt::white));
    // Counts pure black pixels alone; smoothed edges in grey don't add to it. More than 60 of the
    // 3600 must be black, so a blank icon fails.
    int black = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            black += QColor(icon.pixel(x, y)) == QColor(Qt::black) ? 1 : 0;
        }
    }
    EXPECT_GT(black, 60);
}

struct IconCase {
    const char* name;
    const char* path;
    int size;
};

class IconFiles : public testing::TestWithParam<IconCase> {};

TEST_P(IconFiles, Are24BitRgbPngsOfTheirSizes) {
    const IconCase& c = GetParam();
    const PngHeader header = pngHeader(committedFile(c.path));
    EXPECT_EQ(header.width, c.size);
    EXPECT_EQ(header.height, c.size);
    EXPECT_EQ(header.bitDepth, 8);
    EXPECT_EQ(header.colourType, 2); // RGB, no alpha, no palette
}

INSTANTIATE_TEST_SUITE_P(Icons, IconFiles,
                         testing::Values(IconCase{"program", "icons/tramelo.png", 60},
                                         IconCase{"program_2x", "icons/tramelo@2x.png", 120},
                                         IconCase{"theme_64", "icons/tramelo-64.png", 64},
                                         IconCase{"theme_256", "icons/tramelo-256.png", 256}),
                         RowName());

TEST(Images, TheScalableIconIsAnSvgFile) {
    EXPECT_TRUE(committedFile("icons/tramelo.svg").contains("<svg"));
}

// Reading the logo needs Qt's JPEG plugin at run time.
TEST(Images, TheLogoIsCompiledInAndReadsAsA50By27Image) {
    QImageReader reader(QStringLiteral(":/images/logo.jpg"));
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage logo = reader.read();
    ASSERT_FALSE(logo.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(logo.size(), QSize(50, 27));
    EXPECT_EQ(logo.format(), QImage::Format_RGB32);
    EXPECT_FALSE(logo.isGrayscale());
}

TEST(Images, TheLogoFileIsABaselineJfifJpegOf24BitColour) {
    const QByteArray jpeg = committedFile("images/logo.jpg");
    // Keeps the fixed offsets read below inside the data.
    ASSERT_GT(jpeg.size(), 20);
    EXPECT_EQ(bigEndian16(jpeg, 0), 0xFFD8); // start of image
    EXPECT_EQ(bigEndian16(jpeg, 2), 0xFFE0); // APP0 ...
    // The length is given because the identifier includes its closing NUL, which a plain C string
    // would drop.
    EXPECT_EQ(jpeg.mid(6, 5), QByteArray("JFIF\0", 5));

    // Walk the segments up to the frame header.
    qsizetype at = 2;
    // Stays 0 if the walk ends without a frame header, and the assertion after the loop then
    // fails.
    int frameMarker = 0;
    while (at + 4 <= jpeg.size()) {
        ASSERT_EQ(byteAt(jpeg, at), 0xFF) << "at " << at;
        const int marker = byteAt(jpeg, at + 1);
        // C0 to CF are frame headers except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
        // coding conditions).
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            frameMarker = marker;
            break;
        }
        // The stored length counts its own two bytes but not the marker's two. A segment at 2 with
        // length 16 is followed by one at 2 + 2 + 16 = 20.
        at += 2 + bigEndian16(jpeg, at + 2);
    }
    ASSERT_EQ(frameMarker, 0xC0) << "baseline DCT (SOF0)";
    EXPECT_EQ(byteAt(jpeg, at + 4), 8);       // 8 bits a sample
    EXPECT_EQ(bigEndian16(jpeg, at + 5), 27); // height
    EXPECT_EQ(bigEndian16(jpeg, at + 7), 50); // width
    EXPECT_EQ(byteAt(jpeg, at + 9), 3);       // three components: colour
    EXPECT_FALSE(jpeg.contains("\xFF\xC2"));  // never progressive
}

} // namespace
