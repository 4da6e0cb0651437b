// A tolerant RTF reader: the first pass turns the file into paragraphs of formatted runs
// (and may fail), the second pass builds them into the document (and cannot fail).
#include "RtfReader.h"

#include "CodePageDecoder.h"
#include "ParagraphDefaults.h"
#include "RtfFormat.h"

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QHash>
#include <QImageReader>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

#include <algorithm>
#include <deque>
#include <vector>

namespace {

// Reads RTF in two steps. Parse walks the bytes once with a stack of group states, whose top entry
// says where the bytes go: text, a table, picture data or nowhere. Text bytes wait in
// m_pendingBytes until they are decoded, then become runs of the last paragraph. The font, colour,
// style and list tables are looked up during this walk, so they must stand before the text that
// uses them. Build then replaces the document's content with the collected paragraphs and
// pictures; Read calls it after a successful Parse, so a rejected file leaves the document as it
// was.
constexpr int kMaxDepth = 1000;
// A longer run of letters is cut here, and the letters after the cut are read as text.
constexpr int kMaxWordLength = 32;

// Where the content of a group goes. Nested groups inherit the value, so a destination covers the
// groups inside it until one of them sets another. Skip cannot be left from inside, because
// controlWord returns early for it.
enum class Dest {
    Text,
    Skip,
    FontTable,
    ColorTable,
    StyleSheet,
    Pict,
    ListTable,
    ListOverrideTable,
    Pn,
};

struct Tab {
    int Position = 0;  // twips
    QTextOption::TabType Type = QTextOption::LeftTab;
    int Leader = RtfFormat::tlNone;
    bool Bar = false;
};

// Part of the group state, so paragraph words inside a group are undone at its closing brace. The
// values count for a paragraph when it ends, not when the words are read.
struct ParaState {
    Qt::Alignment Align = Qt::AlignLeft;
    int Left = 0, Right = 0, First = 0, Before = 0, After = 0;
    int LineSpacing = 0;
    bool LineMultiple = false;
    std::vector<Tab> Tabs;
    // Alignment and leader words come before the position they qualify: \tqr\tldot\tx1440 collects
    // a right tab with dots here, then \tx takes both over and resets this.
    Tab PendingTab;
    // 0 for body text, otherwise a heading level from 1 to 9.
    int Heading = 0;
    int ListOverride = 0;  // \ls
    int ListLevel = 0;     // \ilvl
    int PnStyle = 0;       // old-style numbering: a QTextListFormat::Style, 0 for none
};

// What a closing brace restores: pushGroup copies the top entry and popGroup drops it. A setting
// that must outlive its group has to be a member of Parser or be written into an outer entry.
struct GroupState {
    Dest Destination = Dest::Text;
    QTextCharFormat Char;
    // Decides the code page of text bytes. It is -1 until \f or \plain sets it; a number without a
    // table entry falls back to the document's code page.
    int Font = -1;
    int UnicodeSkip = 1;
    bool Hidden = false;
    int Raise = 0;      // \up (positive) or \dn (negative), half-points
    int UpDnProp = -1;  // {\*\updnprop}: the raised text's size in hundredths of a percent
    ParaState Para;
};

struct FontEntry {
    QString Name;
    int CodePage = 0;  // 0: the document's code page
};

struct Run {
    QString Text;
    QTextCharFormat Format;
    int Image = -1;  // index into images, or -1 for text
};

struct Paragraph {
    QTextBlockFormat Format;
    // Becomes the block's character format, which is the one formatting an empty paragraph has.
    QTextCharFormat CharFormat;
    int ListStyle = 0;  // 0: none, else a QTextListFormat::Style
    // 0 for old-style \pn lists, so neighbouring \pn paragraphs of the same style join into one
    // list.
    int ListKey = 0;    // paragraphs of one list share the key (\ls number)
    std::vector<Run> Runs;
};

struct Picture {
    QByteArray Data;
    double Width = 0, Height = 0;  // layout pixels
};

// Raised or lowered text: a size below 100 % marks superscript or subscript, the way
// LibreOffice writes them; otherwise the text keeps its size and moves off the baseline.
QTextCharFormat withRaise(const GroupState& group) {
    QTextCharFormat format = group.Char;
    if (group.Raise == 0)
        return format;
    if (group.UpDnProp >= 0 && group.UpDnProp < 10000) {
        // An explicit \super or \sub wins over the direction of the raise.
        if (format.verticalAlignment() == QTextCharFormat::AlignNormal)
            format.setVerticalAlignment(group.Raise > 0 ? QTextCharFormat::AlignSuperScript
                                                        : QTextCharFormat::AlignSubScript);
        return format;
    }
    const double points = format.fontPointSize() > 0 ? format.fontPointSize() : 12;
    format.setBaselineOffset(std::clamp(group.Raise * 100.0 / (points * 2), -1000.0, 1000.0));
    return format;
}

// UTF-16 that a document can hold: a surrogate without its partner becomes U+FFFD.
void repairSurrogates(QString& text) {
    // A complete pair is stepped over as a whole; otherwise its second half would be taken for a
    // lone surrogate on the next turn.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
}

QString tr(const char* text) {
    return QCoreApplication::translate("RtfReader", text);
}

// Characters that are not text: control characters (the tab aside), the object mark the
// document uses for pictures, and the document's own frame marks.
bool isText(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x20 || u == '\t') && u != 0xFFFC && u != 0xFDD0 && u != 0xFDD1;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Numbering kinds without a case here become decimal, so the paragraph stays a list item. 255
// means no number; Build treats the undefined style as no list.
QTextListFormat::Style styleOfLevelNfc(int nfc) {
    switch (nfc) {
        case 1:
            return QTextListFormat::ListUpperRoman;
        case 2:
            return QTextListFormat::ListLowerRoman;
        case 3:
            return QTextListFormat::ListUpperAlpha;
        case 4:
            return QTextListFormat::ListLowerAlpha;
        case 23:
            return QTextListFormat::ListDisc;
        case 255:
            return QTextListFormat::ListStyleUndefined;
        default:
            return QTextListFormat::ListDecimal;
    }
}

// One parser serves one file: the position and the tables are not reset, so Parse runs once, and
// Build after it.
class Parser {
public:
    explicit Parser(const QByteArray& data) : m_data(data) {}

    RtfReadResult Parse();
    void Build(QTextDocument* doc) const;

private:
    // The reference is good until the next push or pop, which can move or destroy the entry. The
    // stack is not empty while Parse's loop runs: the loop starts at an opening brace and ends
    // when the outermost group is popped.
    GroupState& state() { return m_stack.back(); }
    void pushGroup();
    bool popGroup();
    void controlWord(const QByteArray& word, bool hasParam, int param);
    void controlSymbol(char c);
    void textByte(char c);
    void appendText(const QString& text);
    void flushBytes();
    void flushSurrogate();
    void appendUnicode(int value);
    void endParagraph();
    void setDestination(Dest dest) { state().Destination = dest; }
    ParaState& pnOwnerPara();
    void finishFontName();
    void finishPicture();
    QTextBlockFormat blockFormatOf(const ParaState& para) const;
    int listStyleOf(const ParaState& para) const;
    void applyStyleHeading(int style);
    QTextCharFormat plainFormat() const;
    int codePageOf(const GroupState& group) const;
    void readBinary(int count);

    // A reference, not a copy: the caller's bytes must stay alive and unchanged while Parse runs.
    const QByteArray& m_data;
    qsizetype m_pos = 0;
    std::vector<GroupState> m_stack;
    // Set by \* and used up by the next control word. A new group clears it, so the star applies
    // within its own group.
    bool m_starPending = false;
    int m_skipChars = 0;

    int m_codePage = 1252;
    int m_defaultFont = 0;
    QHash<int, FontEntry> m_fonts;
    // -1 until the font table names its first font; until then charset and name words have no
    // entry to go to.
    int m_fontTableFont = -1;
    QByteArray m_fontName;
    QString m_fontNameDecoded;     // the part of the name before a \u character
    bool m_fontNameDone = true;    // the entry's ";" was seen (or no entry has begun)
    std::vector<QColor> m_colors;  // invalid colour: automatic
    int m_red = -1, m_green = -1, m_blue = -1;
    // Style number to heading level. Character, section and table styles are numbered -1 - n, so
    // \cs1 becomes -2 and cannot overwrite paragraph style 1.
    QHash<int, int> m_styleHeadings;
    int m_styleNumber = 0;
    QByteArray m_styleName;
    int m_styleOutline = -1;

    // list table: list id -> level formats; \ls override -> list id
    QHash<int, std::vector<int>> m_listLevels;
    // The list being collected. Its level formats gather in the vector until \listid tells under
    // which id to file them.
    int m_currentListId = 0;
    std::vector<int> m_currentListNfc;
    QHash<int, int> m_overrides;
    int m_overrideListId = 0;
    int m_overrideLs = 0;

    QByteArray m_pictData;
    int m_pictNibble = -1;
    bool m_pictSupported = false;
    int m_picW = 0, m_picH = 0, m_picWGoal = 0, m_picHGoal = 0, m_scaleX = 100, m_scaleY = 100;

    char16_t m_highSurrogate = 0;  // the first half of a pair, waiting for its second
    // Raw text bytes not yet decoded. They are collected because in a multi-byte code page one
    // character spans several bytes, so decoding byte by byte would destroy it.
    QByteArray m_pendingBytes;
    int m_pendingCodePage = 1252;
    CodePageDecoder m_decoder;

    std::deque<Paragraph> m_paragraphs;  // a deque: paragraphs are never moved as it grows
    // Set when a paragraph ends: the next one is owed but not yet made. It is made when content or
    // another paragraph end arrives, so a final \par does not leave an empty paragraph at the end.
    bool m_paragraphPending = false;
    std::vector<Picture> m_pictures;
};

// For the outermost group this runs before the font table has been read, so the family is missing
// there until \plain or \f supplies it.
QTextCharFormat Parser::plainFormat() const {
    QTextCharFormat format;
    auto it = m_fonts.constFind(m_defaultFont);
    if (it != m_fonts.constEnd() && !it->Name.isEmpty())
        format.setFontFamilies({it->Name});
    format.setFontPointSize(12);
    return format;
}

// A font's code page of 0 means that it has none of its own and follows \ansicpg.
int Parser::codePageOf(const GroupState& group) const {
    auto it = m_fonts.constFind(group.Font);
    if (it != m_fonts.constEnd() && it->CodePage != 0)
        return it->CodePage;
    return m_codePage;
}

// Decodes first, because flushBytes gives the bytes the format of the top state, and they belong
// to the group that is being left.
void Parser::pushGroup() {
    flushBytes();
    GroupState copy = m_stack.back();
    m_stack.push_back(std::move(copy));
}

bool Parser::popGroup() {
    flushBytes();
    const Dest dest = state().Destination;
    // The parent tells whether this brace ends a whole destination or just a group nested in it. A
    // group inside a picture inherits Pict, and finishing there would cut the picture's data in
    // two.
    const Dest parentDest = m_stack.size() > 1 ? m_stack[m_stack.size() - 2].Destination : dest;
    if (dest == Dest::Pict && parentDest != Dest::Pict)
        finishPicture();
    // Ends a name that had no ";". If the ";" was seen, the call just clears the buffers.
    if (dest == Dest::FontTable)
        finishFontName();
    // This closes one entry inside the style sheet. The number goes back to 0 because an entry
    // without \s describes style 0.
    if (dest == Dest::StyleSheet && parentDest == Dest::StyleSheet) {
        m_styleNumber = 0;
        m_styleName.clear();
        m_styleOutline = -1;
    }
    // One override entry ends here, with both its \listid and its \ls known in whichever order
    // they came. \ls0 means no list and is not stored.
    if (dest == Dest::ListOverrideTable && parentDest == Dest::ListOverrideTable) {
        if (m_overrideLs != 0)
            m_overrides.insert(m_overrideLs, m_overrideListId);
        m_overrideLs = 0;
        m_overrideListId = 0;
    }
    m_stack.pop_back();
    // Fallback characters do not reach past the end of their group; otherwise a short fallback
    // would swallow text after the brace.
    m_skipChars = 0;
    return !m_stack.empty();
}

// The \pn group closes before the paragraph's text, so a style stored in its own state would be
// lost with it. The nearest enclosing state that is not a \pn group receives it instead.
ParaState& Parser::pnOwnerPara() {
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
        if (it->Destination != Dest::Pn)
            return it->Para;
    }
    return m_stack.front().Para;
}

// Uses the code page noted when the bytes arrived but the current state's format, so it has to run
// before a format or group change.
void Parser::flushBytes() {
    if (m_pendingBytes.isEmpty())
        return;
    const QString text = m_decoder.Decode(m_pendingCodePage, m_pendingBytes);
    m_pendingBytes.clear();
    appendText(text);
}

void Parser::appendText(const QString& input) {
    QString text = input;
    // A waiting first half goes in front of the new text. Followed by its partner it forms one
    // character; followed by anything else, or by an empty input, it becomes U+FFFD in
    // repairSurrogates.
    if (m_highSurrogate != 0) {
        text.prepend(QChar(m_highSurrogate));
        m_highSurrogate = 0;
    }
    if (!std::all_of(text.cbegin(), text.cend(), isText))
        text.removeIf([](QChar c) { return !isText(c); });
    repairSurrogates(text);
    if (text.isEmpty())
        return;
    // The paragraph owed since the last \par begins with this text. Text that was filtered down to
    // nothing has already returned and does not start one.
    if (m_paragraphPending) {
        m_paragraphPending = false;
        m_paragraphs.emplace_back();
    }
    if (m_paragraphs.empty())
        m_paragraphs.emplace_back();
    auto& runs = m_paragraphs.back().Runs;
    const QTextCharFormat format = withRaise(state());
    // Text of equal format extends the last run, so braces and code page changes do not split it.
    // An image run is not extended.
    if (!runs.empty() && runs.back().Image < 0 && runs.back().Format == format)
        runs.back().Text += text;
    else
        runs.push_back(Run{text, format, -1});
}

void Parser::textByte(char c) {
    GroupState& group = state();
    switch (group.Destination) {
        case Dest::Text:
            if (m_skipChars > 0) {
                --m_skipChars;
                return;
            }
            if (group.Hidden)
                return;
            {
                const int codePage = codePageOf(group);
                // One decoder call handles one code page, so a change of font with another code
                // page closes the batch.
                if (!m_pendingBytes.isEmpty() && codePage != m_pendingCodePage)
                    flushBytes();
                m_pendingCodePage = codePage;
                m_pendingBytes.append(c);
            }
            return;
        case Dest::FontTable:
            if (m_skipChars > 0)
                --m_skipChars;
            else if (c == ';')
                finishFontName();
            else if (!m_fontNameDone)
                m_fontName.append(c);
            return;
        case Dest::ColorTable:
            if (c == ';') {
                // An entry without components is the automatic colour. It is stored as an invalid
                // colour to keep its index: in \colortbl;\red255; the red is number 1.
                if (m_red < 0 && m_green < 0 && m_blue < 0)
                    m_colors.emplace_back();
                else
                    m_colors.emplace_back(std::clamp(m_red, 0, 255), std::clamp(m_green, 0, 255),
                                          std::clamp(m_blue, 0, 255));
                m_red = m_green = m_blue = -1;
            }
            return;
        case Dest::StyleSheet:
            if (c == ';') {
                const QString name = QString::fromLatin1(m_styleName).trimmed().toLower();
                // \outlinelevel counts from 0 and headings from 1, so \outlinelevel1 gives heading
                // 2. Without a usable outline level the style's name decides, and "Heading 2"
                // gives 2 as well.
                int level = m_styleOutline >= 0 && m_styleOutline < 9 ? m_styleOutline + 1 : 0;
                if (level == 0 && name.startsWith(QLatin1String("heading "))) {
                    bool ok = false;
                    // The rest of the name must be a number by itself: "heading 1 char" fails the
                    // conversion and is no heading.
                    const int n = name.mid(8).toInt(&ok);
                    if (ok && n >= 1 && n <= 9)
                        level = n;
                }
                if (level > 0)
                    m_styleHeadings.insert(m_styleNumber, level);
            } else {
                m_styleName.append(c);
            }
            return;
        case Dest::Pict: {
            const int v = hexValue(c);
            // Characters that are not hex digits, such as spaces, are passed over and a waiting
            // first digit is kept.
            if (v < 0)
                return;
            // Two digits make a byte, the first being the high half: "8" then "9" gives 0x89.
            if (m_pictNibble < 0) {
                m_pictNibble = v;
            } else {
                m_pictData.append(static_cast<char>((m_pictNibble << 4) | v));
                m_pictNibble = -1;
            }
            return;
        }
        default:
            return;
    }
}

void Parser::finishFontName() {
    // Either no entry has begun or its name was already stored. Going on would replace the stored
    // name with an empty or wrong one.
    if (m_fontNameDone) {
        m_fontName.clear();
        m_fontNameDecoded.clear();
        return;
    }
    // Whatever follows the name's ";" up to the next font is not part of the name.
    m_fontNameDone = true;
    // An entry without any name keeps its code page, and \f then leaves the family of the text
    // alone.
    if (m_fontTableFont >= 0 && (!m_fontName.isEmpty() || !m_fontNameDecoded.isEmpty())) {
        FontEntry& font = m_fonts[m_fontTableFont];
        QString name =
            m_fontNameDecoded + m_decoder.Decode(font.CodePage ? font.CodePage : m_codePage, m_fontName);
        name.removeIf([](QChar c) { return !isText(c) || c == QLatin1Char('\t'); });
        // Trimmed after the control characters go: one before a space would keep the space,
        // which the next reading drops as the delimiter of the control word before it.
        font.Name = name.trimmed();
    }
    m_fontName.clear();
    m_fontNameDecoded.clear();
}

void Parser::finishPicture() {
    // Only data that is what it claims to be: the writer must be able to write it back.
    const bool valid =
        m_pictData.startsWith("\x89PNG\r\n\x1a\n") || m_pictData.startsWith("\xFF\xD8");
    // The format word must name PNG or JPEG and the data must start with one of the two
    // signatures. Anything else is dropped, and the text goes on without the picture.
    if (m_pictSupported && valid) {
        Picture picture;
        picture.Data = m_pictData;
        double w = m_picWGoal > 0 ? RtfFormat::TwipsToPixels(m_picWGoal) : 0;
        double h = m_picHGoal > 0 ? RtfFormat::TwipsToPixels(m_picHGoal) : 0;
        // If either goal size is missing, both are replaced by the image's own pixel size, or by
        // \picw and \pich where the image reader gives none, so the proportions do not mix two
        // sources.
        if (w <= 0 || h <= 0) {
            QBuffer buffer(&picture.Data);
            QImageReader reader(&buffer);
            const QSize size = reader.size();
            w = size.width() > 0 ? size.width() : m_picW;
            h = size.height() > 0 ? size.height() : m_picH;
        }
        // The scales are percentages: a goal of 1440 twips is 96 pixels and at \picscalex50
        // becomes 48.
        picture.Width = w * std::clamp(m_scaleX, 1, 1000) / 100.0;
        picture.Height = h * std::clamp(m_scaleY, 1, 1000) / 100.0;
        if (picture.Width > 0 && picture.Height > 0) {
            // A waiting surrogate half has to come out before the picture, or it would pair up
            // with text after it.
            flushSurrogate();
            m_pictures.push_back(std::move(picture));
            // As in appendText, an owed paragraph starts with this content, so a picture can be
            // the first thing in it.
            if (m_paragraphPending) {
                m_paragraphPending = false;
                m_paragraphs.emplace_back();
            }
            if (m_paragraphs.empty())
                m_paragraphs.emplace_back();
            Run run;
            run.Image = static_cast<int>(m_pictures.size()) - 1;
            // The picture's own group is still on the stack here, so the format of the text around
            // it is one entry below the top.
            run.Format = m_stack.size() > 1 ? m_stack[m_stack.size() - 2].Char : state().Char;
            m_paragraphs.back().Runs.push_back(std::move(run));
        }
    }
    // Cleared for a rejected picture too, so that its size and scale do not carry over to the next
    // one.
    m_pictData.clear();
    m_pictNibble = -1;
    m_pictSupported = false;
    m_picW = m_picH = m_picWGoal = m_picHGoal = 0;
    m_scaleX = m_scaleY = 100;
}

// Moves past raw bytes, which may contain braces and backslashes that are not RTF. A negative
// count reads nothing, and one that is too large is cut to what is left; Parse then finds no
// closing brace and reports an incomplete file.
void Parser::readBinary(int count) {
    const qsizetype n = std::min<qsizetype>(std::max(count, 0), m_data.size() - m_pos);
    if (state().Destination == Dest::Pict) {
        m_pictData.append(m_data.constData() + m_pos, n);
    }
    m_pos += n;
}

// Follows \ls to a list id and the id to its level formats. An \ls that leads nowhere still gives
// a decimal list, and \ls wins over an old-style \pn.
int Parser::listStyleOf(const ParaState& para) const {
    if (para.ListOverride > 0) {
        auto ov = m_overrides.constFind(para.ListOverride);
        if (ov != m_overrides.constEnd()) {
            auto levels = m_listLevels.constFind(*ov);
            if (levels != m_listLevels.constEnd() && !levels->empty()) {
                // \ilvl9 in a list with a single level uses that level, index 0.
                const auto level = static_cast<std::size_t>(
                    std::clamp(para.ListLevel, 0, static_cast<int>(levels->size()) - 1));
                return styleOfLevelNfc((*levels)[level]);
            }
        }
        return QTextListFormat::ListDecimal;
    }
    return para.PnStyle;
}

QTextBlockFormat Parser::blockFormatOf(const ParaState& para) const {
    using namespace RtfFormat;
    QTextBlockFormat format;
    format.setAlignment(para.Align);
    // The geometry goes in before the tabs, because SetTabStops computes their positions from the
    // margin and the indent.
    SetParagraphTwips(format, {para.Left, para.Right, para.First, para.Before, para.After,
                               para.LineSpacing, para.LineMultiple});
    if (!para.Tabs.empty()) {
        QList<TabStop> stops;
        for (const Tab& tab : para.Tabs)
            stops.append(TabStop{tab.Position, tab.Type, tab.Leader, tab.Bar});
        SetTabStops(format, stops);
    }
    if (para.Heading > 0)
        format.setHeadingLevel(para.Heading);
    return format;
}

// Needed before anything other than text is placed, and at a paragraph's end, so that a half pair
// does not join text from beyond that point.
void Parser::flushSurrogate() {
    if (m_highSurrogate != 0)
        appendText(QString());  // a high surrogate alone: U+FFFD
}

// \u takes a signed 16-bit number: characters above U+FFFF come as a surrogate pair of two
// \u words, which may even stand in two groups. Some writers give the code point itself.
void Parser::appendUnicode(int value) {
    if (value > 0xFFFF && value <= 0x10FFFF) {
        appendText(QString::fromUcs4(reinterpret_cast<const char32_t*>(&value), 1));
        return;
    }
    const auto unit = static_cast<char16_t>((value < 0 ? value + 65536 : value) & 0xFFFF);
    if (QChar::isHighSurrogate(unit)) {
        // A first half that is still waiting gets no partner now; it goes out as U+FFFD before the
        // new one takes its place.
        flushSurrogate();
        m_highSurrogate = unit;
        return;
    }
    appendText(QString(QChar(unit)));
}

// The format comes from the state at the end, so a paragraph word counts wherever it stands in the
// paragraph. Bytes and a waiting surrogate go out first because they belong to this paragraph.
void Parser::endParagraph() {
    flushBytes();
    flushSurrogate();
    // If a paragraph is still owed, nothing came since the last end, so this one is empty and has
    // to be made. "a\par\par b" gives three paragraphs: a, an empty one, and b.
    if (m_paragraphPending || m_paragraphs.empty())
        m_paragraphs.emplace_back();
    Paragraph& paragraph = m_paragraphs.back();
    paragraph.Format = blockFormatOf(state().Para);
    paragraph.CharFormat = state().Char;
    paragraph.ListStyle = listStyleOf(state().Para);
    paragraph.ListKey = state().Para.ListOverride;
    m_paragraphPending = true;
}

// The heading level is all that is taken from a style. A style without one clears the level, so
// body text after a heading does not stay a heading.
void Parser::applyStyleHeading(int style) {
    state().Para.Heading = m_styleHeadings.value(style, 0);
}

void Parser::controlSymbol(char c) {
    switch (c) {
        case '\\':
        case '{':
        case '}':
            textByte(c);
            return;
        case '~':
            flushBytes();
            if (m_skipChars > 0) {
                --m_skipChars;
                return;
            }
            if (state().Destination == Dest::Text && !state().Hidden)
                appendText(QString(QChar(0x00A0)));
            return;
        case '-':
        case '_':
            flushBytes();
            if (m_skipChars > 0) {
                --m_skipChars;
                return;
            }
            if (state().Destination == Dest::Text && !state().Hidden)
                appendText(QString(QChar(c == '-' ? 0x00AD : 0x2011)));
            return;
        case '*':
            m_starPending = true;
            return;
        // A backslash at the end of a line means the same as \par.
        case '\n':
        case '\r':
            flushBytes();
            if (state().Destination == Dest::Text)
                endParagraph();
            return;
        case '\'': {
            // The file ends inside the escape. Using up the rest makes Parse stop and report an
            // incomplete file.
            if (m_pos + 2 > m_data.size()) {
                m_pos = m_data.size();
                return;
            }
            const int hi = hexValue(m_data[m_pos]);
            const int lo = hexValue(m_data[m_pos + 1]);
            // Both characters are used up even when they are not hex digits, so a bad escape
            // leaves no stray text.
            m_pos += 2;
            if (hi < 0 || lo < 0)
                return;
            const char byte = static_cast<char>((hi << 4) | lo);
            if (state().Destination == Dest::Pict)
                return;
            if (state().Destination == Dest::FontTable) {
                // An escaped byte is part of the name, even an escaped ";".
                if (m_skipChars > 0)
                    --m_skipChars;
                else if (!m_fontNameDone)
                    m_fontName.append(byte);
                return;
            }
            textByte(byte);
            return;
        }
        default:
            return;
    }
}

void Parser::controlWord(const QByteArray& word, bool hasParam, int param) {
    using namespace RtfFormat;
    const bool star = m_starPending;
    // The star is used up here, before the early returns, so that it cannot pass on to a later
    // word.
    m_starPending = false;
    GroupState& group = state();
    const Dest dest = group.Destination;
    // A missing number counts as 1 here, which suits switches and indexes. Measurements read param
    // instead, which is then 0.
    const int value = hasParam ? param : 1;
    // \b and \b1 switch on, \b0 switches off.
    const bool on = !hasParam || param != 0;

    // Comes before the Skip test: the raw bytes of a skipped group must be jumped over too, or a
    // brace among them would upset the group count.
    if (word == "bin") {
        readBinary(hasParam ? param : 0);
        return;
    }
    if (dest == Dest::Skip)
        return;

    // Destinations
    static const QSet<QByteArray> skipped = {
        "info",    "header",   "headerl",    "headerr",      "headerf",    "footer",
        "footerl", "footerr",  "footerf",    "footnote",     "annotation", "fldinst",
        "pntext",  "listtext", "nonshppict", "object",       "objdata",    "xe",
        "tc",      "txe",      "rxe",        "atnid",        "atnauthor",  "revtbl",
        "filetbl", "private",  "pgdsctbl",   "template",     "comment",    "docvar",
        "pntxta",  "pntxtb",   "leveltext",  "levelnumbers", "listname",   "bkmkstart",
        "bkmkend"};
    // The group is dropped up to its closing brace. \listtext and \pntext hold the number or
    // bullet as plain text, which would show twice beside the one QTextList draws; \nonshppict
    // repeats the picture of \shppict.
    if (skipped.contains(word)) {
        setDestination(Dest::Skip);
        return;
    }
    if (word == "fonttbl") {
        setDestination(Dest::FontTable);
        return;
    }
    if (word == "colortbl") {
        setDestination(Dest::ColorTable);
        return;
    }
    if (word == "stylesheet") {
        setDestination(Dest::StyleSheet);
        return;
    }
    if (word == "listtable") {
        setDestination(Dest::ListTable);
        return;
    }
    if (word == "listoverridetable") {
        setDestination(Dest::ListOverrideTable);
        return;
    }
    if (word == "pict") {
        // Pictures count in running text. Inside a table or another picture they are skipped, so
        // they cannot disturb the data being collected.
        if (dest == Dest::Text) {
            setDestination(Dest::Pict);
            m_pictData.clear();
            m_pictNibble = -1;
            m_pictSupported = false;
        } else {
            setDestination(Dest::Skip);
        }
        return;
    }
    if (word == "pn") {
        if (dest == Dest::Text) {
            // The destination is set first because pnOwnerPara looks for a state that is not Pn;
            // in the other order it would stop at this very group.
            setDestination(Dest::Pn);
            pnOwnerPara().PnStyle = QTextListFormat::ListDecimal;
        } else {
            setDestination(Dest::Skip);
        }
        return;
    }
    // Returning here also drops the star, so {\*\shppict is read and not skipped below as an
    // unknown destination.
    if (word == "shppict" || word == "fldrslt" || word == "field" || word == "upr" ||
        word == "ud") {
        return;  // their content is ordinary text (or the pictures we read)
    }
    switch (dest) {
        case Dest::FontTable:
            if (word == "f") {
                // A new \f ends an entry whose name had no ";", before the current font number
                // changes.
                finishFontName();
                m_fontTableFont = value;
                m_fonts[m_fontTableFont] = FontEntry{};
                m_fontNameDone = false;
            } else if (word == "fcharset") {
                // Charset 0 is stored as 0, which leaves the font on the document's code page.
                if (m_fontTableFont >= 0)
                    m_fonts[m_fontTableFont].CodePage =
                        value == 0 ? 0 : CodePageDecoder::CodePageOfCharset(value);
            } else if (word == "cpg") {
                if (m_fontTableFont >= 0)
                    m_fonts[m_fontTableFont].CodePage = value;
            } else if (word == "u" && hasParam && m_fontTableFont >= 0) {
                // Set even when the name is complete, so that the fallback characters are still
                // counted off.
                m_skipChars = state().UnicodeSkip;
                if (m_fontNameDone)
                    return;
                const int codePage = m_fonts[m_fontTableFont].CodePage;
                m_fontNameDecoded += m_decoder.Decode(codePage ? codePage : m_codePage, m_fontName);
                m_fontName.clear();
                m_fontNameDecoded +=
                    QChar(static_cast<char16_t>(param < 0 ? param + 65536 : param));
            } else if (star) {
                setDestination(Dest::Skip);
            }
            return;
        case Dest::ColorTable:
            if (word == "red")
                m_red = value;
            else if (word == "green")
                m_green = value;
            else if (word == "blue")
                m_blue = value;
            else if (star)
                setDestination(Dest::Skip);
            return;
        case Dest::StyleSheet:
            if (word == "s")
                m_styleNumber = value;
            else if (word == "cs" || word == "ds" || word == "ts")
                m_styleNumber = -1 - value;  // not a paragraph style
            else if (word == "outlinelevel")
                m_styleOutline = value;
            else if (star)
                setDestination(Dest::Skip);
            return;
        case Dest::ListTable:
            if (word == "list") {
                m_currentListId = 0;
                m_currentListNfc.clear();
            } else if (word == "listlevel") {
                // Each level starts as 0, which is decimal, until its \levelnfc arrives and
                // changes the last entry.
                m_currentListNfc.push_back(0);
            } else if (word == "levelnfc" || word == "levelnfcn") {
                if (!m_currentListNfc.empty())
                    m_currentListNfc.back() = value;
            } else if (word == "listid") {
                // The id comes after the levels in a list entry, so the formats gathered so far
                // are filed under it now.
                m_currentListId = value;
                m_listLevels.insert(m_currentListId, m_currentListNfc);
            } else if (star) {
                setDestination(Dest::Skip);
            }
            return;
        case Dest::ListOverrideTable:
            if (word == "listid")
                m_overrideListId = value;
            else if (word == "ls")
                m_overrideLs = value;
            else if (star)
                setDestination(Dest::Skip);
            return;
        case Dest::Pict:
            // Other picture formats leave the flag false, and finishPicture then drops their data.
            if (word == "pngblip" || word == "jpegblip")
                m_pictSupported = true;
            else if (word == "wmetafile" || word == "emfblip" || word == "macpict" ||
                     word == "dibitmap" || word == "wbitmap" || word == "pmmetafile")
                m_pictSupported = false;
            else if (word == "picw")
                m_picW = value;
            else if (word == "pich")
                m_picH = value;
            else if (word == "picwgoal")
                m_picWGoal = value;
            else if (word == "pichgoal")
                m_picHGoal = value;
            else if (word == "picscalex")
                m_scaleX = value;
            else if (word == "picscaley")
                m_scaleY = value;
            else if (star)
                setDestination(Dest::Skip);
            return;
        case Dest::Pn: {
            // The kind of level wins over the number style: after \pnlvlblt or \pnlvlcont, words
            // such as \pndec no longer change anything in this group.
            ParaState& para = pnOwnerPara();
            if (word == "pnlvlblt")
                para.PnStyle = QTextListFormat::ListDisc;
            else if (word == "pnlvlcont")
                para.PnStyle = 0;
            else if (para.PnStyle != QTextListFormat::ListDisc && para.PnStyle != 0) {
                if (word == "pndec")
                    para.PnStyle = QTextListFormat::ListDecimal;
                else if (word == "pnucltr")
                    para.PnStyle = QTextListFormat::ListUpperAlpha;
                else if (word == "pnlcltr")
                    para.PnStyle = QTextListFormat::ListLowerAlpha;
                else if (word == "pnucrm")
                    para.PnStyle = QTextListFormat::ListUpperRoman;
                else if (word == "pnlcrm")
                    para.PnStyle = QTextListFormat::ListLowerRoman;
            }
            if (star)
                setDestination(Dest::Skip);
            return;
        }
        case Dest::Skip:
            return;
        case Dest::Text:
            break;
    }

    // The starred destinations we know have returned above, so what arrives here is a starred word
    // in running text.
    if (star) {
        // {\*\updnprop N} belongs to the group around it, where \up or \dn follows.
        if (word == "updnprop" && m_stack.size() > 1)
            m_stack[m_stack.size() - 2].UpDnProp = value;
        // An optional destination we do not know.
        setDestination(Dest::Skip);
        return;
    }

    QTextCharFormat& chr = group.Char;
    ParaState& para = group.Para;

    // Document
    if (word == "ansicpg") {
        m_codePage = value;
    } else if (word == "deff") {
        m_defaultFont = value;
    } else if (word == "uc") {
        group.UnicodeSkip = std::clamp(value, 0, 16);
    } else if (word == "u" && hasParam) {
        if (!group.Hidden)
            appendUnicode(param);
        m_skipChars = group.UnicodeSkip;
    }
    // Characters
    else if (word == "par") {
        endParagraph();
    } else if (word == "line") {
        appendText(QString(QChar::LineSeparator));
    } else if (word == "tab" || word == "cell" || word == "nestcell") {
        // Tables are flattened: a cell ends in a tab, and a row ends in a paragraph.
        appendText(QStringLiteral("\t"));
    } else if (word == "row" || word == "page") {
        endParagraph();
    } else if (word == "emdash") {
        appendText(QString(QChar(0x2014)));
    } else if (word == "endash") {
        appendText(QString(QChar(0x2013)));
    } else if (word == "bullet") {
        appendText(QString(QChar(0x2022)));
    } else if (word == "lquote") {
        appendText(QString(QChar(0x2018)));
    } else if (word == "rquote") {
        appendText(QString(QChar(0x2019)));
    } else if (word == "ldblquote") {
        appendText(QString(QChar(0x201C)));
    } else if (word == "rdblquote") {
        appendText(QString(QChar(0x201D)));
    } else if (word == "emspace" || word == "enspace" || word == "qmspace") {
        appendText(QStringLiteral(" "));
    }
    // Character formatting
    else if (word == "plain") {
        chr = plainFormat();
        group.Font = m_defaultFont;
        group.Hidden = false;
        group.Raise = 0;
        group.UpDnProp = -1;
    } else if (word == "f") {
        // The number is kept even when the font is unknown or has no name; the text then keeps its
        // former family.
        group.Font = value;
        auto it = m_fonts.constFind(value);
        if (it != m_fonts.constEnd() && !it->Name.isEmpty())
            chr.setFontFamilies({it->Name});
    } else if (word == "fs") {
        // The size is in half-points: \fs24 is 12 points. The clamp gives 1 to 1638 points, and a
        // size of 0 or less is ignored.
        if (value > 0)
            chr.setFontPointSize(std::clamp(value, 2, 3276) / 2.0);
    } else if (word == "b") {
        chr.setFontWeight(on ? QFont::Bold : QFont::Normal);
    } else if (word == "i") {
        chr.setFontItalic(on);
    } else if (word == "strike" || word == "striked") {
        chr.setFontStrikeOut(on);
    } else if (word == "ul" || word == "ulw" || word == "uld" || word == "uldash" ||
               word == "uldashd" || word == "uldashdd" || word == "ulth" || word == "ulwave" ||
               word == "ulhwave" || word == "ulldash" || word == "ulthd" || word == "ulthdash") {
        chr.setFontUnderline(on);
        chr.clearProperty(DoubleUnderline);
    } else if (word == "uldb" || word == "ululdbwave") {
        chr.setFontUnderline(on);
        if (on)
            chr.setProperty(DoubleUnderline, true);
        else
            chr.clearProperty(DoubleUnderline);
    } else if (word == "ulnone") {
        chr.setFontUnderline(false);
        chr.clearProperty(DoubleUnderline);
    } else if (word == "super") {
        chr.setVerticalAlignment(on ? QTextCharFormat::AlignSuperScript
                                    : QTextCharFormat::AlignNormal);
    } else if (word == "sub") {
        chr.setVerticalAlignment(on ? QTextCharFormat::AlignSubScript
                                    : QTextCharFormat::AlignNormal);
    } else if (word == "nosupersub") {
        chr.setVerticalAlignment(QTextCharFormat::AlignNormal);
        group.Raise = 0;
    } else if (word == "up") {
        group.Raise = hasParam ? std::clamp(param, 0, 32767) : 6;
    } else if (word == "dn") {
        group.Raise = -(hasParam ? std::clamp(param, 0, 32767) : 6);
    } else if (word == "cf") {
        // An entry outside the table or the automatic colour removes the text colour, so the
        // document's default shows.
        const auto index = static_cast<std::size_t>(std::max(value, 0));
        if (index < m_colors.size() && m_colors[index].isValid())
            chr.setForeground(m_colors[index]);
        else
            chr.clearForeground();
    } else if (word == "cb" || word == "highlight" || word == "chcbpat") {
        const auto index = static_cast<std::size_t>(std::max(value, 0));
        // Index 0 means no background here, even if the table gives entry 0 a colour; for \cf such
        // an entry 0 would be used.
        if (index > 0 && index < m_colors.size() && m_colors[index].isValid())
            chr.setBackground(m_colors[index]);
        else
            chr.clearBackground();
    } else if (word == "v") {
        group.Hidden = on;
    }
    // Paragraph formatting
    else if (word == "pard") {
        // Drops tabs, heading, list and a half-collected tab along with the indents, so nothing of
        // the former paragraph carries over.
        para = ParaState{};
    } else if (word == "ql") {
        para.Align = Qt::AlignLeft;
    } else if (word == "qr") {
        para.Align = Qt::AlignRight;
    } else if (word == "qc") {
        para.Align = Qt::AlignHCenter;
    } else if (word == "qj") {
        para.Align = Qt::AlignJustify;
    } else if (word == "li") {
        // Uses param and not value: an \li without a number means 0, where value would give an
        // indent of 1 twip. The other measurements below do the same.
        para.Left = param;
    } else if (word == "ri") {
        para.Right = param;
    } else if (word == "fi") {
        para.First = param;
    } else if (word == "sb") {
        para.Before = param;
    } else if (word == "sa") {
        para.After = param;
    } else if (word == "sl") {
        // The sign is kept, because it separates an exact height from a minimum. The value is
        // interpreted at the paragraph's end, so \slmult may come before or after it.
        para.LineSpacing = param;
    } else if (word == "slmult") {
        para.LineMultiple = on;
    } else if (word == "tqr") {
        para.PendingTab.Type = QTextOption::RightTab;
    } else if (word == "tqc") {
        para.PendingTab.Type = QTextOption::CenterTab;
    } else if (word == "tqdec") {
        para.PendingTab.Type = QTextOption::DelimiterTab;
    } else if (word == "tldot") {
        para.PendingTab.Leader = tlDots;
    } else if (word == "tlhyph") {
        para.PendingTab.Leader = tlHyphens;
    } else if (word == "tlul") {
        para.PendingTab.Leader = tlUnderline;
    } else if (word == "tlth") {
        para.PendingTab.Leader = tlThick;
    } else if (word == "tleq") {
        para.PendingTab.Leader = tlEqual;
    } else if (word == "tx" || word == "tb") {
        // Takes over the alignment and leader collected so far. They are reset below even when the
        // stop is dropped by the limit of 64, so they cannot reach a later stop.
        Tab tab = para.PendingTab;
        tab.Position = std::max(param, 0);
        tab.Bar = word == "tb";
        if (para.Tabs.size() < 64)
            para.Tabs.push_back(tab);
        para.PendingTab = Tab{};
    } else if (word == "s") {
        // Replaces the heading level, so an \outlinelevel of the paragraph itself takes effect if
        // it follows \s.
        applyStyleHeading(value);
    } else if (word == "outlinelevel") {
        // Levels 0 to 8 are headings 1 to 9; 9 is body text.
        para.Heading = value >= 0 && value < 9 ? value + 1 : 0;
    } else if (word == "ls") {
        para.ListOverride = value;
    } else if (word == "ilvl") {
        para.ListLevel = value;
    }
}

RtfReadResult Parser::Parse() {
    const qsizetype size = m_data.size();
    if (!RtfReader::LooksLikeRtf(m_data))
        return {false, tr("This is not an RTF file.")};
    // LooksLikeRtf accepts a byte order mark and white space in front, which are passed over here.
    while (m_pos < size && m_data[m_pos] != '{')
        ++m_pos;

    bool closed = false;
    while (m_pos < size && !closed) {
        const char c = m_data[m_pos++];
        switch (c) {
            case '{':
                if (m_stack.empty()) {
                    m_stack.emplace_back();
                    m_stack.back().Char = plainFormat();
                } else {
                    // Each level holds a full copy of the group state, so this bounds the memory
                    // that a run of opening braces can take.
                    if (m_stack.size() >= static_cast<std::size_t>(kMaxDepth))
                        return {false,
                                tr("The file is damaged: its groups are nested too deeply.")};
                    pushGroup();
                }
                m_starPending = false;
                break;
            case '}':
                // The outermost group is about to close. The last text has to be completed while
                // its state is still on the stack.
                if (m_stack.size() == 1) {
                    flushBytes();
                    flushSurrogate();
                    // If a paragraph is owed, the last one ended with \par and already has its
                    // format from that moment.
                    if (!m_paragraphPending && !m_paragraphs.empty()) {
                        // The last paragraph has no \par of its own.
                        m_paragraphs.back().Format = blockFormatOf(state().Para);
                        m_paragraphs.back().CharFormat = state().Char;
                        m_paragraphs.back().ListStyle = listStyleOf(state().Para);
                        m_paragraphs.back().ListKey = state().Para.ListOverride;
                    }
                }
                // Ends the loop with the outermost group; whatever follows its brace is ignored.
                if (m_stack.empty() || !popGroup())
                    closed = true;
                break;
            case '\\': {
                if (m_pos >= size)
                    break;
                const char next = m_data[m_pos];
                // Control words are lowercase; an uppercase letter ends the word and is text
                // (writers that leave out the delimiter before a capital exist).
                const bool letter = next >= 'a' && next <= 'z';
                if (!letter) {
                    ++m_pos;
                    // \' is the one symbol that does not flush: under code page 932, \'82\'a0 is a
                    // single character whose two bytes must reach the decoder together.
                    if (next != '\'')
                        flushBytes();
                    controlSymbol(next);
                    break;
                }
                const qsizetype start = m_pos;
                while (m_pos < size && m_pos - start < kMaxWordLength &&
                       m_data[m_pos] >= 'a' && m_data[m_pos] <= 'z')
                    ++m_pos;
                const QByteArray word = m_data.mid(start, m_pos - start);
                bool hasParam = false;
                bool negative = false;
                long long param = 0;
                if (m_pos < size && m_data[m_pos] == '-') {
                    negative = true;
                    ++m_pos;
                }
                int digits = 0;
                while (m_pos < size && m_data[m_pos] >= '0' && m_data[m_pos] <= '9') {
                    // Ten digits are enough to pass the int range and still fit a long long.
                    // Further digits are used up without being added, so they neither overflow nor
                    // appear as text.
                    if (digits < 10)
                        param = param * 10 + (m_data[m_pos] - '0');
                    ++digits;
                    ++m_pos;
                    hasParam = true;
                }
                // One space belongs to the control word as its delimiter; a second one is text.
                if (m_pos < size && m_data[m_pos] == ' ')
                    ++m_pos;
                // The lower bound is one above the smallest int, so that a later change of sign,
                // as for an exact line height, cannot overflow.
                param =
                    std::clamp<long long>(negative ? -param : param, -2147483647LL, 2147483647LL);
                if (m_skipChars > 0 && state().Destination == Dest::Text &&
                    (word == "tab" || word == "par" || word == "line" || word == "emdash" ||
                     word == "endash" || word == "bullet" || word == "lquote" || word == "rquote" ||
                     word == "ldblquote" || word == "rdblquote")) {
                    --m_skipChars;  // a fallback character written as a control word
                    break;
                }
                // The waiting bytes take the format in force before this word changes it.
                flushBytes();
                controlWord(word, hasParam, static_cast<int>(param));
                break;
            }
            case '\r':
            case '\n':
                break;
            case '\t':
                flushBytes();
                if (state().Destination == Dest::Text)
                    appendText(QStringLiteral("\t"));
                break;
            default:
                // Bytes from 0x80 up are negative where char is signed; without the cast they
                // would be dropped as control characters.
                if (static_cast<unsigned char>(c) < 0x20)
                    break;
                textByte(c);
                break;
        }
    }
    // Reached when the data runs out inside a group. The paragraphs read so far are not used,
    // because Read does not call Build after a failure.
    if (!closed)
        return {false, tr("The file is incomplete: it ends before its last group is closed.")};
    return {true, {}};
}

void Parser::Build(QTextDocument* doc) const {
    // Loading is no step to undo, so undo is off while the content is built, and the caller's
    // setting comes back at the end.
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    doc->clear();
    QTextCursor cursor(doc);
    cursor.beginEditBlock();

    std::vector<QString> names;
    names.reserve(m_pictures.size());
    for (std::size_t i = 0; i < m_pictures.size(); ++i) {
        // Image runs refer to pictures by this name, and the numbering starts at 1: picture index
        // 0 is "rtf-picture-1".
        const QString name = QStringLiteral("rtf-picture-%1").arg(i + 1);
        doc->addResource(QTextDocument::ImageResource, QUrl(name), m_pictures[i].Data);
        names.push_back(name);
    }

    QTextList* list = nullptr;
    int listStyle = 0;
    int listKey = 0;
    bool first = true;
    for (const Paragraph& paragraph : m_paragraphs) {
        // A cleared document already has one empty block. The first paragraph takes that block;
        // inserting one would leave a blank line at the top.
        if (first) {
            cursor.setBlockFormat(paragraph.Format);
            cursor.setBlockCharFormat(paragraph.CharFormat);
            first = false;
        } else {
            cursor.insertBlock(paragraph.Format, paragraph.CharFormat);
        }
        if (paragraph.ListStyle != 0 &&
            paragraph.ListStyle != QTextListFormat::ListStyleUndefined) {
            // A list goes on while style and key stay the same. A paragraph without a list,
            // another style or another \ls starts a new list, and its numbering begins again.
            if (list && listStyle == paragraph.ListStyle && listKey == paragraph.ListKey) {
                list->add(cursor.block());
            } else {
                QTextListFormat format;
                format.setStyle(static_cast<QTextListFormat::Style>(paragraph.ListStyle));
                format.setIndent(1);
                list = cursor.createList(format);
                listStyle = paragraph.ListStyle;
                listKey = paragraph.ListKey;
            }
        } else {
            // Forgetting the list here makes a later list paragraph start a new one.
            list = nullptr;
            listStyle = 0;
        }
        for (const Run& run : paragraph.Runs) {
            if (run.Image >= 0) {
                const Picture& picture = m_pictures[static_cast<std::size_t>(run.Image)];
                QTextImageFormat image;
                // The run's character format is merged before the name and size, so those set
                // afterwards prevail.
                image.merge(run.Format);
                image.setName(names[static_cast<std::size_t>(run.Image)]);
                image.setWidth(picture.Width);
                image.setHeight(picture.Height);
                cursor.insertImage(image);
            } else {
                cursor.insertText(run.Text, run.Format);
            }
        }
    }
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(undo);
    // Comes last, because the edits above mark the document as modified although it matches the
    // file.
    doc->setModified(false);
}

}  // namespace

// Tests the start of the data and nothing more: after an optional three-byte mark and white space
// the next five characters must be {\rtf. A file that passes can still fail in Parse.
bool RtfReader::LooksLikeRtf(const QByteArray& data) {
    qsizetype i = 0;
    if (data.startsWith("\xEF\xBB\xBF"))
        i = 3;
    while (i < data.size() &&
           (data[i] == ' ' || data[i] == '\r' || data[i] == '\n' || data[i] == '\t'))
        ++i;
    return data.mid(i, 5) == "{\\rtf";
}

RtfReadResult RtfReader::Read(const QByteArray& data, QTextDocument* doc) {
    Parser parser(data);
    RtfReadResult result = parser.Parse();
    if (result.Ok)
        parser.Build(doc);
    return result;
}
