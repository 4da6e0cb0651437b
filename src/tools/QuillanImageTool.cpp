// quillan-image: "info" and "render" over the format registry and the pixel pipeline; the
// line commands live in LineHarnessTool.
#include "QuillanImageTool.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QImageWriter>
#include <memory>

#include "FileFormatList.h"
#include "GraphicExGraphic.h"
#include "ImageRenderer.h"
#include "LineHarnessTool.h"
#include "PellImageUtils.h"

namespace {
// Runs one command line of the tool: Run picks a handler by the first word, and info and render
// both go through Load, which hands back a TLoadedPage with either a failure or the pixels with
// their reduction and full size. Render checks its options before it opens the image, then turns,
// inverts, scales and writes, in that order. Nothing is kept between calls; results go to the out
// stream, and usage errors and failures to err.
const char* const kFilterNames[] = {"nearest", "draft",   "linear",  "cosine",
                                    "spline",  "lanczos", "mitchell"};
}  // namespace

// Fills the fields after the decode whether or not it succeeded, so a caller must test result
// before it uses the image or the sizes.
TLoadedPage TQuillanImageTool::Load(const QString& file, int page, bool autoRotate,
                                    int maxReduction) {
    // The defaults of TLoadedPage stay in place when no format takes the file: null class, null
    // image, count 0, reduction 1.
    TLoadedPage l;
    TFileFormatList formats;
    formats.RegisterDefaultFormats();
    l.graphicClass = formats.GraphicFromContent(file);
    if (!l.graphicClass) {
        // No registered format took the content, so whether the file exists decides which failure
        // is reported.
        l.result = TLoadResult::Fail(QFileInfo::exists(file) ? TLoadFailure::InvalidGraphic
                                                             : TLoadFailure::ReadError);
        return l;
    }
    // The settings below have to be made before LoadFromFileByIndex, since they steer the decode.
    // The graphic dies at the end of this method, so everything wanted from it is copied or taken
    // out first.
    std::unique_ptr<TGraphicExGraphic> graphic = l.graphicClass->create();
    graphic->SetAutoCorrectOrientation(autoRotate);
    // As the view holds them: grey pages one byte per pixel.
    graphic->SetPreferGrayscale8(true);
    graphic->SetMaxReduction(maxReduction);
    l.result = graphic->LoadFromFileByIndex(file, page);
    l.count = graphic->ImageCount();
    l.orientation = graphic->Orientation();
    l.reduction = graphic->Reduction();
    l.fullSize = graphic->FullSize();
    l.image = graphic->TakeImage();
    return l;
}

QString TQuillanImageTool::FailureText(const QString& file, const TLoadResult& result) {
    QString text = file + QStringLiteral(": ") + TLoadMessages::Text(result);
    // The detail follows in brackets, as in "a.tif: message (detail)", except for JPEG and PNG
    // errors, where only the message is shown.
    if (!result.detail.isEmpty() && result.failure != TLoadFailure::JpegError &&
        result.failure != TLoadFailure::PngError)
        text += QStringLiteral(" (") + result.detail + QLatin1Char(')');
    return text;
}

QString TQuillanImageTool::Usage() {
    return tr("Usage:\n"
              "  quillan-image info FILE\n"
              "  quillan-image render FILE OUT.png [--page N] [--zoom P] [--filter NAME]\n"
              "                [--rotate Q] [--invert] [--grey] [--sharpen] [--autocontrast]\n"
              "                [--brightness B] [--no-autorotate] [--full-decode]\n"
              "Filters: nearest, draft, linear, cosine, spline, lanczos, mitchell.\n") +
           TLineHarnessTool::Usage();
}

int TQuillanImageTool::Run(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    using Command = int (*)(const QStringList&, QTextStream&, QTextStream&);
    static const std::pair<const char*, Command> commands[] = {
        {"info", &Info},
        {"render", &Render},
        {"lines", &TLineHarnessTool::Lines},
        {"track", &TLineHarnessTool::Track},
        {"generate", &TLineHarnessTool::Generate},
        {"truth", &TLineHarnessTool::Truth},
    };
    // value(0) gives an empty string when there are no arguments; that matches no command, so the
    // call ends in the usage text and code 2.
    const QString command = arguments.value(0);
    // Names are compared exactly, case included, and the handler gets the arguments without the
    // command word.
    for (const auto& [name, run] : commands)
        if (command == QLatin1String(name))
            return run(arguments.mid(1), out, err);
    // Help that was asked for goes to out with code 0; the same text after a wrong command goes to
    // err with code 2.
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        out << Usage();
        return 0;
    }
    err << Usage();
    return 2;
}

int TQuillanImageTool::Info(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    if (arguments.size() != 1) {
        err << Usage();
        return 2;
    }
    const QString file = arguments.first();
    // Page 0 is the first page. No reduction is asked for, so the size printed below is that of
    // the page at full resolution.
    const TLoadedPage l = Load(file, 0, true);
    if (!l.result) {
        err << FailureText(file, l.result) << '\n';
        return 1;
    }
    out << "format: " << l.graphicClass->name << '\n'
        << "size: " << l.image.width() << 'x' << l.image.height() << '\n'
        << "pages: " << l.count << '\n'
        << "orientation: " << l.orientation << '\n';
    return 0;
}

int TQuillanImageTool::Render(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QCommandLineParser parser;
    const QCommandLineOption page(QStringLiteral("page"), QString(), QStringLiteral("N"),
                                  QStringLiteral("1"));
    const QCommandLineOption zoom(QStringLiteral("zoom"), QString(), QStringLiteral("P"),
                                  QStringLiteral("100"));
    const QCommandLineOption filter(QStringLiteral("filter"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption rotate(QStringLiteral("rotate"), QString(), QStringLiteral("Q"),
                                    QStringLiteral("0"));
    const QCommandLineOption brightness(QStringLiteral("brightness"), QString(),
                                        QStringLiteral("B"), QStringLiteral("100"));
    const QCommandLineOption invert(QStringLiteral("invert"));
    const QCommandLineOption grey(QStringLiteral("grey"));
    const QCommandLineOption sharpen(QStringLiteral("sharpen"));
    const QCommandLineOption autoContrast(QStringLiteral("autocontrast"));
    const QCommandLineOption noAutoRotate(QStringLiteral("no-autorotate"));
    const QCommandLineOption fullDecode(QStringLiteral("full-decode"));
    parser.addOptions({page, zoom, filter, rotate, brightness, invert, grey, sharpen, autoContrast,
                       noAutoRotate, fullDecode});
    parser.addPositionalArgument(QStringLiteral("file"), QString());
    parser.addPositionalArgument(QStringLiteral("out"), QString());
    // The parser takes the first entry for the program name and skips it, hence the one put in
    // front. parse() reports an error back, where process() would end the program itself.
    if (!parser.parse(QStringList{QStringLiteral("quillan-image")} + arguments) ||
        parser.positionalArguments().size() != 2) {
        // The error text is empty when the options were fine and only the number of file names was
        // wrong.
        if (!parser.errorText().isEmpty())
            err << parser.errorText() << '\n';
        err << Usage();
        return 2;
    }
    // Reads a whole number and checks it against lo and hi, both allowed. Text such as "50.5"
    // fails in toInt and gets the same message as a number out of range.
    auto number = [&](const QCommandLineOption& option, int lo, int hi, int& value) {
        bool ok = false;
        value = parser.value(option).toInt(&ok);
        if (ok && value >= lo && value <= hi)
            return true;
        err << tr("--%1 must be a whole number from %2 to %3.")
                   .arg(option.names().first())
                   .arg(lo)
                   .arg(hi)
            << '\n';
        return false;
    };
    int pageNumber = 1, zoomPercent = 100, quarterTurns = 0, brightnessPercent = 100;
    // The chain stops at the first bad option, so one message is printed. Pages count from 1 here
    // and from 0 in Load: --page 3 loads index 2.
    if (!number(page, 1, 1000000, pageNumber) ||
        !number(zoom, ImageRenderer::kMinZoom, ImageRenderer::kMaxZoom, zoomPercent) ||
        !number(rotate, 0, 3, quarterTurns) || !number(brightness, 50, 150, brightnessPercent)) {
        err << Usage();
        return 2;
    }
    // The view's defaults: Lanczos below 100 %, Mitchell from 100 % up.
    TStretchFilter stretch = ImageRenderer::FilterForZoom(zoomPercent, sfMitchell, sfLanczos);
    if (parser.isSet(filter)) {
        const QString name = parser.value(filter).toLower();
        int found = -1;
        // The position found is cast to TStretchFilter below, so "lanczos" gives the value 5. The
        // names must keep the order of that enum, and the bound 7 the length of the table.
        for (int i = 0; i < 7; ++i)
            if (name == QLatin1String(kFilterNames[i]))
                found = i;
        if (found < 0) {
            err << tr("Unknown filter \"%1\".").arg(parser.value(filter)) << '\n' << Usage();
            return 2;
        }
        stretch = TStretchFilter(found);
    }

    const QString file = parser.positionalArguments().at(0);
    const QString target = parser.positionalArguments().at(1);
    // As the view does: a page shown at 50 % or less is decoded no larger than it needs.
    TLoadedPage l =
        Load(file, pageNumber - 1, !parser.isSet(noAutoRotate),
             parser.isSet(fullDecode) ? 1 : ImageRenderer::ReductionForZoom(zoomPercent));
    if (!l.result) {
        err << FailureText(file, l.result) << '\n';
        return 1;
    }
    // The range check above limits quarterTurns to 0 to 3 before this cast.
    PellImageUtils::ChangeRotation(l.image, rot0, TPellRotation(quarterTurns));
    // The full size is kept apart from the pixels and has to follow an odd turn: 3000x2000 becomes
    // 2000x3000. Otherwise the zoomed size would have the shape of the unturned page.
    if (quarterTurns % 2 == 1)
        l.fullSize.transpose();
    if (parser.isSet(invert))
        PellImageUtils::InvertBitmap(l.image);
    TDrawAdjustments adjustments;
    adjustments.Brightness = brightnessPercent;
    adjustments.GrayScale = parser.isSet(grey);
    adjustments.Sharpen = parser.isSet(sharpen);
    adjustments.AutoContrast = parser.isSet(autoContrast);
    // The output size comes from the full size, not from the decoded pixels, so a reduced decode
    // and --full-decode give a picture of the same size.
    const QRect whole(QPoint(0, 0), ImageRenderer::ZoomedSize(l.fullSize, zoomPercent));
    const QImage shown = ImageRenderer::RenderReduced(l.image, l.reduction, whole, zoomPercent,
                                                      stretch, adjustments);
    // The format is named outright, so the data is PNG whatever the ending of the target's name.
    QImageWriter writer(target, "png");
    // A fast zlib level (Qt maps quality 80 to level 1): at the default level compressing
    // took half of the whole render of a page; the file comes out about 6 % larger.
    writer.setQuality(80);
    // A null picture is never passed to the writer; either failure ends with code 1.
    if (shown.isNull() || !writer.write(shown)) {
        err << target << ": " << writer.errorString() << '\n';
        return 1;
    }
    out << target << ": " << shown.width() << 'x' << shown.height() << '\n';
    return 0;
}
