// The pattern every image fixture stores, so that each decoded variant can be compared pixel
// by pixel with the colours it must give. Shared by the fixture generator and the tests.
#pragma once

#include <QImage>
#include <QtGlobal>

namespace FixturePattern {

// Odd sizes exercise row padding and partial bytes of packed formats.
constexpr int kWidth = 13;
constexpr int kHeight = 7;

inline int Red(int x, int y) {
    return (x * 19 + 10 + y) & 0xFF;
}
inline int Green(int /*x*/, int y) {
    return (y * 36 + 15) & 0xFF;
}
inline int Blue(int x, int y) {
    return (230 - x * 9 - y * 17) & 0xFF;
}
inline quint32 Rgb(int x, int y) {
    return 0xFF000000u | (quint32(Red(x, y)) << 16) | (quint32(Green(x, y)) << 8) | Blue(x, y);
}
inline int Grey(int x, int y) {
    return x * 17 + y * 6;
}
inline int Index16(int x, int y) {
    return (x + 3 * y) % 16;
}
inline quint32 Palette16(int i) {
    return 0xFF000000u | (quint32(i * 16) << 16) | (quint32(255 - i * 16) << 8) |
           quint32((i * 53) & 0xFF);
}
inline bool Black(int x, int y) {
    return (x + y) % 3 == 0 || x == 0;
}

enum class Kind { Rgb, Grey, Palette16, Bilevel };

inline quint32 Expected(Kind kind, int x, int y) {
    switch (kind) {
        case Kind::Rgb:
            return Rgb(x, y);
        case Kind::Grey:
            return 0xFF000000u | quint32(Grey(x, y)) * 0x010101u;
        case Kind::Palette16:
            return Palette16(Index16(x, y));
        case Kind::Bilevel:
            return Black(x, y) ? 0xFF000000u : 0xFFFFFFFFu;
    }
    return 0;
}

inline QImage Image(Kind kind) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            image.setPixel(x, y, Expected(kind, x, y));
    return image;
}

}  // namespace FixturePattern
