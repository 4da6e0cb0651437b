// Bitmaps for decoded pages: the same row layout as Qt's own images (the resampler and the
// view index rows by bytesPerLine), whole rows writable, and memory that outlives every copy.
#include <QtTest>

#include "ImageMemory.h"

class tst_ImageMemory : public QObject {
    Q_OBJECT
private slots:
    void layoutMatchesQt_data();
    void layoutMatchesQt();
    void sharedCopiesKeepTheMemory();
    void droppedWhileMappingIsFreedOnce();
};

void tst_ImageMemory::layoutMatchesQt_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QImage::Format>("format");
    // Small ones stay on the decoder's thread; large ones are mapped in ahead of it.
    for (QImage::Format f : {QImage::Format_RGB32, QImage::Format_Grayscale8}) {
        const char* name = f == QImage::Format_RGB32 ? "RGB32" : "grey";
        QTest::addRow("1x1 %s", name) << 1 << 1 << f;
        QTest::addRow("odd width %s", name) << 37 << 5 << f;
        QTest::addRow("large %s", name) << 3001 << 2003 << f;
    }
}

void tst_ImageMemory::layoutMatchesQt() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QImage::Format, format);
    QImage image = ImageMemory::NewBitmap(width, height, format);
    const QImage qt(width, height, format);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), qt.size());
    QCOMPARE(image.format(), format);
    QCOMPARE(image.bytesPerLine(), qt.bytesPerLine());
    const uchar* before = image.constBits();
    for (int y = 0; y < height; ++y)
        std::memset(image.scanLine(y), y & 0xFF, size_t(image.bytesPerLine()));
    // Writing did not silently detach into a copy.
    QCOMPARE(image.constBits(), before);
    QCOMPARE(image.constScanLine(height - 1)[image.bytesPerLine() - 1], uchar((height - 1) & 0xFF));
}

void tst_ImageMemory::sharedCopiesKeepTheMemory() {
    QImage copy;
    {
        QImage image = ImageMemory::NewBitmap(2500, 2000, QImage::Format_RGB32);
        image.fill(0xFF123456u);
        copy = image;
    }
    QCOMPARE(copy.pixel(2499, 1999), 0xFF123456u);
    QCOMPARE(ImageMemory::NewBitmap(0, 10, QImage::Format_RGB32).isNull(), true);
    QCOMPARE(ImageMemory::NewBitmap(10, 10, QImage::Format_Invalid).isNull(), true);
}

void tst_ImageMemory::droppedWhileMappingIsFreedOnce() {
    // A decode that fails at once drops its bitmap while the pages are still being mapped in;
    // the last of the two to let go frees it, exactly once, and dropping does not wait.
    for (int i = 0; i < 50; ++i) {
        QImage image = ImageMemory::NewBitmap(4000, 3000, QImage::Format_RGB32);
        QVERIFY(!image.isNull());
        if (i % 2)
            image.scanLine(0)[0] = 1;
    }
}

QTEST_GUILESS_MAIN(tst_ImageMemory)
#include "tst_ImageMemory.moc"
