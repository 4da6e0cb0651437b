// RTF output: the body is written first while fonts and colours are collected, then the
// header with the font and colour tables is put in front of it.
#include "RtfWriter.h"

#include "ParagraphDefaults.h"
#include "RtfFormat.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

#include <cmath>

namespace {

// The font of text that names none, where the document has no default font either.
const QString kFallbackFont = QStringLiteral("Times New Roman");

// Holds the state of one save. The body helpers append to m_out and, as a side effect, register
// each font, colour and list they meet; the numbers they hand out go straight into the body.
// Registered entries must therefore keep their position until Write() turns them into tables.
class Writer {
public:
    explicit Writer(const QTextDocument* doc) : m_doc(doc) {}
    QByteArray Write();

private:
    int fontIndex(const QString& family);
    int colorIndex(const QColor& color);
    void writeParagraphFormat(const QTextBlock& block);
    void writeListTables();
    void writeCharFormat(const QTextCharFormat& format);
    void writeText(const QString& text);
    void writeFontName(const QString& name);
    void writePicture(const QTextImageFormat& format);
    void number(const char* word, long long value);

    // Borrowed, not owned; it must outlive the writer, which also looks up image resources and the
    // default font through it.
    const QTextDocument* m_doc;
    // Target of every helper. Write() swaps it out to capture a run's formatting on its own and to
    // build the header apart from the body.
    QByteArray m_out;
    // The position in the list is the \f number, so entries are only appended.
    QStringList m_fonts;
    // Position i is colour number i + 1 in the file.
    QList<QColor> m_colors;
    // Compared by pointer: two lists with the same format remain two lists. Position i is written
    // as \ls and \listid i + 1.
    QList<const QTextList*> m_lists;
    // Runs parallel to m_lists; both must grow in the same step.
    QList<QTextListFormat::Style> m_listStyles;
};

// Appends a control word with its value, such as \fs24 or \fi-360, and no delimiter. The caller
// must follow it with something that cannot extend the number: a backslash, brace, blank, newline
// or '?'.
void Writer::number(const char* word, long long value) {
    m_out += '\\';
    m_out += word;
    m_out += QByteArray::number(value);
}

// Returns the number of an already known family or appends a new one. The match is exact, so names
// that differ in case get separate entries.
int Writer::fontIndex(const QString& family) {
    qsizetype index = m_fonts.indexOf(family);
    if (index < 0) {
        m_fonts.append(family);
        index = m_fonts.size() - 1;
    }
    return static_cast<int>(index);
}

// Finds or appends a colour and returns its table number, 1 for the first one. rgb() leaves out
// transparency, so colours that differ only in alpha share an entry.
int Writer::colorIndex(const QColor& color) {
    const QColor rgb = color.toRgb();
    for (qsizetype i = 0; i < m_colors.size(); ++i) {
        if (m_colors[i].rgb() == rgb.rgb())
            return static_cast<int>(i) + 1;  // entry 0 is "automatic"
    }
    m_colors.append(rgb);
    return static_cast<int>(m_colors.size());
}

// Works on single UTF-16 units. Control words such as \tab carry a trailing blank that the reader
// swallows as delimiter; control symbols such as \~ need none, and a blank there would show up as
// text. Control characters without a case of their own are dropped.
void Writer::writeText(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
            case '\\':
                m_out += "\\\\";
                break;
            case '{':
                m_out += "\\{";
                break;
            case '}':
                m_out += "\\}";
                break;
            case '\t':
                m_out += "\\tab ";
                break;
            case 0x2028:
                m_out += "\\line ";
                break;
            case 0x00A0:
                m_out += "\\~";
                break;
            case 0x00AD:
                m_out += "\\-";
                break;
            case 0x2011:
                m_out += "\\_";
                break;
            case 0xFFFC:
                break;  // an object without an image format: nothing to write
            default:
                if (c >= 0x20 && c < 0x80) {
                    m_out += static_cast<char>(c);
                } else if (c >= 0x80) {
                    // \uc1 with '?' as the fallback; surrogates stay two units.
                    number("u", c > 32767 ? static_cast<int>(c) - 65536 : c);
                    m_out += '?';
                }
                break;
        }
    }
}

// The font table ends a name at ";" and reads no control symbols but escapes, so a name is
// written with hex and Unicode escapes only: it reads back as it was.
void Writer::writeFontName(const QString& name) {
    for (const QChar qc : name) {
        const char16_t c = qc.unicode();
        if (c == '\\' || c == '{' || c == '}') {
            m_out += '\\';
            m_out += static_cast<char>(c);
        } else if (c == ';') {
            m_out += "\\'3b";
        } else if (c >= 0x20 && c < 0x80) {
            m_out += static_cast<char>(c);
        } else if (c >= 0x80) {
            // Same signed form as in writeText. Characters below 0x20 match no branch and are left
            // out of the name.
            number("u", c > 32767 ? static_cast<int>(c) - 65536 : c);
            m_out += '?';
        }
    }
}

// Writes the complete character state, without opening a group. Write() also compares this output
// byte by byte to decide whether two runs are the same, so it must depend on nothing but the
// format and the document's default font.
void Writer::writeCharFormat(const QTextCharFormat& format) {
    using namespace RtfFormat;
    // Resets what earlier text set, so a property that is not written below counts as off.
    m_out += "\\plain";
    // Text without a font or size of its own is in the document's default font. Both are
    // written out: a reader gives \plain text the table's first font at 12 points, which
    // would make a second save differ from the first.
    const QFont fallback = m_doc->defaultFont();
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        number("f", fontIndex(families.first()));
    else
        number("f", fontIndex(fallback.family().isEmpty() ? kFallbackFont : fallback.family()));
    // The size comes from the first source that has one: the format's points, its pixels, the
    // default font's points, its pixels, then 12. Pixels count as 96 per inch, so 16 pixels give
    // 16 * 72 / 96 = 12 points.
    double points = format.fontPointSize();
    if (points <= 0 && format.hasProperty(QTextFormat::FontPixelSize))
        points = format.intProperty(QTextFormat::FontPixelSize) * 72.0 / 96.0;
    if (points <= 0 && fallback.pointSizeF() > 0)
        points = fallback.pointSizeF();
    else if (points <= 0 && fallback.pixelSize() > 0)
        points = fallback.pixelSize() * 72.0 / 96.0;
    if (points <= 0)
        points = 12;
    // \fs counts half-points, so 10.5 points are written as \fs21.
    number("fs", std::lround(points * 2));
    // RTF bold is on or off; weights from DemiBold up become bold, lighter ones are written as
    // normal.
    if (format.fontWeight() >= QFont::DemiBold)
        m_out += "\\b";
    if (format.fontItalic())
        m_out += "\\i";
    if (format.fontUnderline())
        m_out += format.boolProperty(DoubleUnderline) ? "\\uldb" : "\\ul";
    if (format.fontStrikeOut())
        m_out += "\\strike";
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        m_out += "\\super";
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        m_out += "\\sub";
    // Raised or lowered text of its own size: \up and \dn count half-points.
    if (const double offset = format.baselineOffset(); offset != 0) {
        const long halfPoints =
            std::lround(std::abs(offset) * (points > 0 ? points : 12) * 2 / 100);
        if (halfPoints > 0)
            number(offset > 0 ? "up" : "dn", halfPoints);
    }
    if (format.hasProperty(QTextFormat::ForegroundBrush) &&
        format.foreground().style() != Qt::NoBrush)
        number("cf", colorIndex(format.foreground().color()));
    if (format.hasProperty(QTextFormat::BackgroundBrush) &&
        format.background().style() != Qt::NoBrush) {
        // The same colour goes out under both background words, for readers that know only one of
        // them.
        const int index = colorIndex(format.background().color());
        number("chcbpat", index);
        number("cb", index);
    }
    // Ends the last control word. Without it, text starting with a digit would run into the number
    // before it.
    m_out += ' ';
}

// Starts from \pard, which restores the paragraph defaults, and writes only what differs from
// them. Left alignment and zero distances therefore produce no output.
void Writer::writeParagraphFormat(const QTextBlock& block) {
    using namespace RtfFormat;
    const QTextBlockFormat format = block.blockFormat();
    m_out += "\\pard";
    const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter)
        m_out += "\\qc";
    else if (align & Qt::AlignJustify)
        m_out += "\\qj";
    else if (align & Qt::AlignRight)
        m_out += "\\qr";
    const ParagraphTwips geometry = ParagraphTwipsOf(format);
    if (geometry.Left != 0)
        number("li", geometry.Left);
    if (geometry.Right != 0)
        number("ri", geometry.Right);
    if (geometry.First != 0)
        number("fi", geometry.First);
    if (geometry.Before != 0)
        number("sb", geometry.Before);
    if (geometry.After != 0)
        number("sa", geometry.After);
    if (geometry.LineSpacing != 0) {
        // \slmult tells the reader whether \sl is a multiple of single spacing or a fixed
        // distance, so the two are written together.
        number("sl", geometry.LineSpacing);
        number("slmult", geometry.LineMultiple ? 1 : 0);
    }

    // The words for kind and leader apply to the next \tx, so they must come before the position.
    // A bar is a stop of its own with \tb and takes neither; a plain left tab without leader is
    // just \tx.
    for (const TabStop& stop : TabStopsOf(format)) {
        if (stop.Bar) {
            number("tb", stop.Twips);
            continue;
        }
        switch (stop.Type) {
            case QTextOption::RightTab:
                m_out += "\\tqr";
                break;
            case QTextOption::CenterTab:
                m_out += "\\tqc";
                break;
            case QTextOption::DelimiterTab:
                m_out += "\\tqdec";
                break;
            default:
                break;
        }
        switch (stop.Leader) {
            case tlDots:
                m_out += "\\tldot";
                break;
            case tlHyphens:
                m_out += "\\tlhyph";
                break;
            case tlUnderline:
                m_out += "\\tlul";
                break;
            case tlThick:
                m_out += "\\tlth";
                break;
            case tlEqual:
                m_out += "\\tleq";
                break;
            default:
                break;
        }
        number("tx", stop.Twips);
    }

    const int heading = format.headingLevel();
    // \s refers to the heading styles that Write() declares for 1 to 9, while \outlinelevel counts
    // from zero: heading 2 is \s2\outlinelevel1.
    if (heading >= 1 && heading <= 9) {
        number("s", heading);
        number("outlinelevel", heading - 1);
    }

    // The first paragraph of a list registers it, later ones find it again and get the same \ls
    // number. The level is 0 throughout because writeListTables gives each list a single level.
    if (const QTextList* list = block.textList()) {
        qsizetype index = m_lists.indexOf(list);
        if (index < 0) {
            m_lists.append(list);
            m_listStyles.append(list->format().style());
            index = m_lists.size() - 1;
        }
        number("ls", index + 1);
        m_out += "\\ilvl0";
    }
    m_out += ' ';
}

// Embeds PNG and JPEG bytes unchanged and converts other images to PNG. An image that is missing
// or cannot be decoded writes nothing.
void Writer::writePicture(const QTextImageFormat& format) {
    QByteArray data;
    const QVariant resource = m_doc->resource(QTextDocument::ImageResource, QUrl(format.name()));
    QImage image;
    if (resource.typeId() == QMetaType::QByteArray) {
        data = resource.toByteArray();
    } else if (resource.typeId() == QMetaType::QImage) {
        image = resource.value<QImage>();
    } else if (resource.typeId() == QMetaType::QPixmap) {
        image = resource.value<QPixmap>().toImage();
    }
    // The leading bytes decide the type, not the resource name. For a QImage or QPixmap resource
    // data is still empty, so both are false and the image is encoded below.
    const bool png = data.startsWith("\x89PNG");
    const bool jpeg = data.startsWith("\xFF\xD8");
    if (!data.isEmpty() && !png && !jpeg)
        image.loadFromData(data);
    if (!png && !jpeg) {
        if (image.isNull())
            return;
        data.clear();
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    // Bytes that are passed through have not been decoded yet, so image is null here and the size
    // has to come from the data.
    QSize natural = image.size();
    if (natural.isEmpty())
        natural = QImage::fromData(data).size();
    // A size set in the format wins over the natural one, separately for width and height. \picw
    // and \pich keep the natural pixels; the goal words carry the display size in twips.
    const double width = format.width() > 0 ? format.width() : natural.width();
    const double height = format.height() > 0 ? format.height() : natural.height();

    m_out += jpeg ? "{\\pict\\jpegblip" : "{\\pict\\pngblip";
    number("picw", natural.width());
    number("pich", natural.height());
    number("picwgoal", RtfFormat::PixelsToTwips(width));
    number("pichgoal", RtfFormat::PixelsToTwips(height));
    m_out += '\n';
    const QByteArray hex = data.toHex();
    // 128 hex digits, or 64 bytes, per line; readers skip line breaks inside picture data.
    for (qsizetype i = 0; i < hex.size(); i += 128) {
        m_out += hex.mid(i, 128);
        m_out += '\n';
    }
    m_out += '}';
}

// One simple list per QTextList, so that separate lists keep their own numbering.
void Writer::writeListTables() {
    if (m_lists.isEmpty())
        return;
    m_out += "{\\*\\listtable";
    for (qsizetype i = 0; i < m_lists.size(); ++i) {
        int nfc = 0;
        // The default is decimal numbering. \'02 is the length of the label, \'00 the place of the
        // level's number and '.' the text after it; \levelnumbers says that the place is character
        // 1.
        QByteArray text = "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}";
        switch (m_listStyles[i]) {
            case QTextListFormat::ListDisc:
            case QTextListFormat::ListCircle:
            case QTextListFormat::ListSquare:
                // All three bullet shapes become the same one-character label, U+2022, with no
                // number in it; the shape itself is not kept.
                nfc = 23;
                text = "{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}";
                break;
            case QTextListFormat::ListUpperRoman:
                nfc = 1;
                break;
            case QTextListFormat::ListLowerRoman:
                nfc = 2;
                break;
            case QTextListFormat::ListUpperAlpha:
                nfc = 3;
                break;
            case QTextListFormat::ListLowerAlpha:
                nfc = 4;
                break;
            default:
                break;
        }
        m_out += "{\\list\\listsimple{\\listlevel";
        number("levelnfc", nfc);
        number("levelnfcn", nfc);
        m_out += "\\levelstartat1" + text + "\\fi-360\\li720}";
        number("listid", i + 1);
        m_out += "}\n";
    }
    // Paragraphs refer to a list through its override: \ls2 leads to the override with \ls2, which
    // names \listid2. Each list gets one override that changes nothing, hence the count of 0.
    m_out += "}\n{\\*\\listoverridetable";
    for (qsizetype i = 0; i < m_lists.size(); ++i) {
        m_out += "{\\listoverride";
        number("listid", i + 1);
        number("listoverridecount", 0);
        number("ls", i + 1);
        m_out += '}';
    }
    m_out += "}\n";
}

// The body has to be complete before the tables are written, since only then are the fonts,
// colours and lists known. Meant for one call per Writer, as the collected state is not reset.
QByteArray Writer::Write() {
    // Only an estimate to save reallocations; the array grows when formatting or pictures need
    // more.
    m_out.reserve(m_doc->characterCount() * 2 + 1024);
    for (QTextBlock block = m_doc->begin(); block.isValid(); block = block.next()) {
        writeParagraphFormat(block);
        // Neighbouring runs that differ only in what RTF does not keep are one run: read
        // back they would be one, and the next save would differ from this one.
        QByteArray openRun;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            // A picture closes the open text group and gets its own. Clearing openRun makes the
            // next text open a new group even if its formatting equals that before the picture.
            if (format.isImageFormat()) {
                if (!openRun.isEmpty())
                    m_out += '}';
                openRun.clear();
                m_out += '{';
                writeCharFormat(format);
                const QTextImageFormat image = format.toImageFormat();
                // Neighbouring images with the same format share one fragment with one character
                // each, so the same picture twice in a row has a count of 2.
                const int count = static_cast<int>(fragment.text().size());
                for (int i = 0; i < count; ++i)
                    writePicture(image);
                m_out += '}';
                continue;
            }
            QByteArray run;
            // Captures the formatting alone: the first swap parks the body in run and leaves m_out
            // empty, the second puts the body back and leaves the new formatting in run.
            run.swap(m_out);
            writeCharFormat(format);
            run.swap(m_out);
            // openRun is the formatting of the group still open, or empty when there is none. The
            // two cannot be confused, as writeCharFormat writes at least \plain.
            if (run != openRun) {
                if (!openRun.isEmpty())
                    m_out += '}';
                m_out += '{';
                m_out += run;
                openRun = run;
            }
            writeText(fragment.text());
        }
        if (!openRun.isEmpty())
            m_out += '}';
        // Formats the paragraph mark itself, outside the run groups, so that an empty paragraph
        // also keeps its font and size.
        writeCharFormat(block.charFormat());
        m_out += "\\par\n";
    }

    QByteArray header = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    // \deff0 needs a font 0 to refer to, even when no text registered one.
    if (m_fonts.isEmpty())
        m_fonts.append(kFallbackFont);
    QByteArray body;
    // Sets the body aside so that the helpers, which write to m_out, can build the tables.
    body.swap(m_out);
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        m_out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
        writeFontName(m_fonts[i]);
        m_out += ";}";
    }
    // The lone ';' is the empty entry 0, the automatic colour; it is why colorIndex starts at 1.
    m_out += "}\n{\\colortbl;";
    for (const QColor& color : std::as_const(m_colors)) {
        number("red", color.red());
        number("green", color.green());
        number("blue", color.blue());
        m_out += ';';
    }
    m_out += "}\n{\\stylesheet{\\s0 Normal;}";
    // All nine heading styles are declared, used or not, so each \s written for a heading has its
    // entry.
    for (int level = 1; level <= 9; ++level) {
        m_out += "{\\s" + QByteArray::number(level) + "\\outlinelevel" +
                 QByteArray::number(level - 1) + " heading " + QByteArray::number(level) + ";}";
    }
    m_out += "}\n";
    writeListTables();
    header += m_out;
    header += body;
    header += "}\n";
    return header;
}

}  // namespace

// A fresh Writer for each call keeps the tables of one document out of the next.
QByteArray RtfWriter::Write(const QTextDocument* doc) {
    return Writer(doc).Write();
}
