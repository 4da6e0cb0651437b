/*
 * Reads a compiled gettext catalogue from bytes into a hash from English text to its translated
 * forms, and picks the form that fits a count. LoadData checks the header and tables, collects the
 * raw strings, then takes the character set and plural rule from the header entry, and only then
 * decodes the translations, because both must be known first. Translate finds the message and asks
 * PluralIndex for the form, which evaluates the tree that PluralExpression built during loading. A
 * failed load resets the whole object, so lookups then find nothing.
 */
#include "MoCatalog.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

#include <vector>

// The C subset gettext allows in "plural=": n, unsigned numbers, ! - * / % + - < > <= >=
// == != && || ?: and parentheses. Parsed once into a small tree; evaluation never divides by
// zero and nesting and length are bounded, so a hostile header can neither crash nor hang the
// program.
class PluralExpression {
public:
    // Returns null unless the entire text is one expression: "n != 1" parses, "n != 1 )" stops
    // before the parenthesis and is refused, and so is empty text. Evaluate relies on this, as it
    // uses m_root without checking it.
    static std::unique_ptr<PluralExpression> Parse(const QByteArray& text) {
        auto e = std::make_unique<PluralExpression>();
        e->m_text = text;
        const int root = e->ternary(0);
        e->skipSpace();
        if (root < 0 || e->m_pos != e->m_text.size())
            return nullptr;
        e->m_root = root;
        return e;
    }

    unsigned long Evaluate(unsigned long n) const { return eval(m_root, n); }

private:
    enum class Op {
        Number,
        N,
        Not,
        Neg,
        Mul,
        Div,
        Mod,
        Add,
        Sub,
        Lt,
        Gt,
        Le,
        Ge,
        Eq,
        Ne,
        And,
        Or,
        If
    };
    // Children are indices into m_nodes rather than pointers, because the vector may move its
    // elements as it grows. -1 means no child here and failure in the parsing methods, which pass
    // it up before it can be stored as an operand.
    struct Node {
        Op op;
        unsigned long value = 0;
        int a = -1, b = -1, c = -1;
    };
    // Counts nested parentheses, conditionals and unary operators, which are what makes the parser
    // recurse without a fixed limit. The precedence levels in binary() add only a constant number
    // of calls to each.
    static constexpr int maxDepth = 64;
    static constexpr size_t maxNodes = 512;

    // Arithmetic is that of unsigned long and wraps: "n-1" for n = 0 gives the largest value, not
    // -1. Comparisons and logical operators give 0 or 1, as in C.
    unsigned long eval(int i, unsigned long n) const {
        const Node& x = m_nodes[size_t(i)];
        switch (x.op) {
            case Op::Number:
                return x.value;
            case Op::N:
                return n;
            case Op::Not:
                return !eval(x.a, n);
            case Op::Neg:
                return 0UL - eval(x.a, n);
            // These three must be handled before both operands are computed below, so that, as in
            // C, only the operands needed are evaluated.
            case Op::If:
                return eval(x.a, n) ? eval(x.b, n) : eval(x.c, n);
            case Op::And:
                return eval(x.a, n) && eval(x.b, n);
            case Op::Or:
                return eval(x.a, n) || eval(x.b, n);
            default:
                break;
        }
        const unsigned long l = eval(x.a, n), r = eval(x.b, n);
        switch (x.op) {
            case Op::Mul:
                return l * r;
            case Op::Div:
                // A zero divisor gives 0 instead of undefined behaviour; the same holds for the
                // remainder.
                return r ? l / r : 0;
            case Op::Mod:
                return r ? l % r : 0;
            case Op::Add:
                return l + r;
            case Op::Sub:
                return l - r;
            case Op::Lt:
                return l < r;
            case Op::Gt:
                return l > r;
            case Op::Le:
                return l <= r;
            case Op::Ge:
                return l >= r;
            case Op::Eq:
                return l == r;
            case Op::Ne:
                return l != r;
            default:
                return 0;
        }
    }

    int add(Node node) {
        // Evaluation recurses over the tree: a rule longer than any language needs is
        // refused, not evaluated.
        if (m_nodes.size() >= maxNodes)
            return -1;
        m_nodes.push_back(node);
        return int(m_nodes.size()) - 1;
    }
    void skipSpace() {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' ||
                                         m_text[m_pos] == '\n' || m_text[m_pos] == '\r'))
            ++m_pos;
    }
    // Moves past the token only when it matches; a failed try skips white space at most, so
    // callers can test one token after another from the same place.
    bool accept(const char* token) {
        skipSpace();
        const qsizetype len = qsizetype(qstrlen(token));
        if (m_text.mid(m_pos, len) != token)
            return false;
        // "<" must not swallow the first half of "<=", "!" not that of "!=".
        if (len == 1 && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '=' &&
            (token[0] == '<' || token[0] == '>' || token[0] == '!' || token[0] == '='))
            return false;
        m_pos += len;
        return true;
    }

    // Without a "?" the condition is itself the result. Both branches are parsed by ternary()
    // again, so conditionals group to the right: "n==1 ? 0 : n==2 ? 1 : 2" puts the second one in
    // the "no" branch of the first.
    int ternary(int depth) {
        if (depth > maxDepth)
            return -1;
        const int cond = binary(0, depth);
        if (cond < 0 || !accept("?"))
            return cond;
        const int yes = ternary(depth + 1);
        if (yes < 0 || !accept(":"))
            return -1;
        const int no = ternary(depth + 1);
        if (no < 0)
            return -1;
        return add({Op::If, 0, cond, yes, no});
    }

    // Binary operators by precedence level, loosest first.
    int binary(int level, int depth) {
        struct Level {
            const char* tokens[4];
            Op ops[4];
        };
        static const Level levels[] = {
            {{"||"}, {Op::Or}},
            {{"&&"}, {Op::And}},
            {{"==", "!="}, {Op::Eq, Op::Ne}},
            {{"<=", ">=", "<", ">"}, {Op::Le, Op::Ge, Op::Lt, Op::Gt}},
            {{"+", "-"}, {Op::Add, Op::Sub}},
            {{"*", "/", "%"}, {Op::Mul, Op::Div, Op::Mod}},
        };
        if (level == int(std::size(levels)))
            return unary(depth);
        int left = binary(level + 1, depth);
        while (left >= 0) {
            const Level& l = levels[level];
            int found = -1;
            // Unused token slots are null and end the scan.
            for (int i = 0; i < 4 && l.tokens[i]; ++i) {
                if (accept(l.tokens[i])) {
                    found = i;
                    break;
                }
            }
            if (found < 0)
                break;
            const int right = binary(level + 1, depth);
            if (right < 0)
                return -1;
            // The result becomes the left operand of the next round, which groups to the left:
            // "9-3-2" is (9-3)-2 = 4. A failed add() gives -1 and ends the loop.
            left = add({l.ops[found], 0, left, right});
        }
        return left;
    }

    int unary(int depth) {
        if (depth > maxDepth)
            return -1;
        if (accept("!")) {
            const int a = unary(depth + 1);
            return a < 0 ? -1 : add({Op::Not, 0, a});
        }
        if (accept("-")) {
            const int a = unary(depth + 1);
            return a < 0 ? -1 : add({Op::Neg, 0, a});
        }
        if (accept("(")) {
            const int inner = ternary(depth + 1);
            // Parentheses leave no node of their own; the inner index is passed on as it is.
            return inner >= 0 && accept(")") ? inner : -1;
        }
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == 'n') {
            ++m_pos;
            return add({Op::N});
        }
        // At most nine digits are taken, so the value, 999999999 at most, fits even a 32-bit
        // unsigned long. A tenth digit stays unread and makes Parse refuse the text.
        unsigned long value = 0;
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9' &&
               m_pos - start < 9)
            value = value * 10 + unsigned(m_text[m_pos++] - '0');
        return m_pos > start ? add({Op::Number, value}) : -1;
    }

    QByteArray m_text;
    qsizetype m_pos = 0;
    std::vector<Node> m_nodes;
    int m_root = -1;
};

namespace {

// Must equal the context written out in the QT_TRANSLATE_NOOP calls, or the messages marked there
// would not be found when fail() translates them.
const char* const context = "MoCatalog";

// Does not check its bounds: the caller must make sure that four bytes exist at `offset`. Putting
// the word together byte by byte makes it independent of the host's byte order and alignment.
quint32 readWord(const QByteArray& data, quint64 offset, bool bigEndian) {
    const auto* p = reinterpret_cast<const uchar*>(data.constData()) + offset;
    return bigEndian ? (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3]
                     : (quint32(p[3]) << 24) | (quint32(p[2]) << 16) | (quint32(p[1]) << 8) | p[0];
}

}  // namespace

// Defined here and not in the header because destroying the unique_ptr needs the complete
// PluralExpression, which the header only declares.
MoCatalog::MoCatalog() = default;
MoCatalog::~MoCatalog() = default;
MoCatalog::MoCatalog(MoCatalog&&) noexcept = default;
MoCatalog& MoCatalog::operator=(MoCatalog&&) noexcept = default;

bool MoCatalog::Load(const QString& fileName, QString* error) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *this = MoCatalog();
        if (error)
            *error = QCoreApplication::translate(context, "The file cannot be read: %1")
                         .arg(file.errorString());
        return false;
    }
    return LoadData(file.readAll(), error);
}

bool MoCatalog::LoadData(const QByteArray& data, QString* error) {
    *this = MoCatalog();
    // Every refusal below goes through here, so a header or messages already taken in are dropped
    // again.
    const auto fail = [&](const char* text) {
        *this = MoCatalog();
        if (error)
            *error = QCoreApplication::translate(context, text);
        return false;
    };
    // Sizes and offsets are kept in 64 bits so that sums of 32-bit words from the file cannot wrap
    // round and pass the range checks. The minimum size also covers the fixed header words read
    // below.
    const quint64 size = quint64(data.size());
    if (size < 28)
        return fail(QT_TRANSLATE_NOOP("MoCatalog", "It is not a message catalogue."));
    // The magic number settles the byte order: whichever way of reading gives the expected value
    // is used for all later words.
    bool bigEndian;
    if (readWord(data, 0, false) == 0x950412deU)
        bigEndian = false;
    else if (readWord(data, 0, true) == 0x950412deU)
        bigEndian = true;
    else
        return fail(QT_TRANSLATE_NOOP("MoCatalog", "It is not a message catalogue."));
    const auto word = [&](quint64 offset) { return readWord(data, offset, bigEndian); };
    // Major revisions 0 and 1 share the tables read here.
    if ((word(4) >> 16) > 1)
        return fail(QT_TRANSLATE_NOOP("MoCatalog", "Its format revision is not supported."));
    // The two tables hold eight bytes per message. Checking them against the file size also bounds
    // `count`, and with it the memory reserved below.
    const quint64 count = word(8), originals = word(12), translations = word(16);
    if (originals + count * 8 > size || translations + count * 8 > size)
        return fail(QT_TRANSLATE_NOOP("MoCatalog", "It is damaged: its tables lie outside it."));

    // A string is (length, offset) and must end in a NUL inside the file.
    const auto string = [&](quint64 table, quint64 i, QByteArray* out) {
        // The comparison is strict in effect because the closing NUL needs a byte too: in a
        // 100-byte file a string of length 10 may start at 89 at the latest, with its NUL at 99.
        const quint64 length = word(table + i * 8), offset = word(table + i * 8 + 4);
        if (offset + length >= size || data[qsizetype(offset + length)] != '\0')
            return false;
        *out = data.mid(qsizetype(offset), qsizetype(length));
        return true;
    };

    // The strings are held undecoded, since the character set is known only once the entry with
    // the empty id, the header, has been found, wherever it stands in the table.
    std::vector<std::pair<QByteArray, QByteArray>> raw;
    raw.reserve(size_t(count));
    QByteArray header;
    for (quint64 i = 0; i < count; ++i) {
        QByteArray id, str;
        if (!string(originals, i, &id) || !string(translations, i, &str))
            return fail(
                QT_TRANSLATE_NOOP("MoCatalog", "It is damaged: a message lies outside it."));
        if (id.isEmpty())
            header = str;
        else
            raw.emplace_back(std::move(id), std::move(str));
    }

    QStringDecoder headerDecoder(QStringDecoder::Utf8);
    parseHeader(headerDecoder.decode(header));
    // "text/plain; charset=UTF-8" gives "UTF-8"; a missing field or one without "charset=" gives
    // an empty name, which is taken as UTF-8.
    const QString charset = HeaderField(QStringLiteral("Content-Type"))
                                .section(QStringLiteral("charset="), 1)
                                .section(QLatin1Char(';'), 0, 0)
                                .trimmed();
    // Qt's decoders know UTF-8 and Latin-1 for certain; ASCII is a subset of both.
    std::optional<QStringConverter::Encoding> encoding =
        charset.isEmpty() || charset.compare(QLatin1String("ASCII"), Qt::CaseInsensitive) == 0 ||
                charset.compare(QLatin1String("CHARSET"), Qt::CaseInsensitive) == 0
            ? QStringConverter::Utf8
            : QStringConverter::encodingForName(charset.toLatin1().constData());
    if (!encoding)
        return fail(QT_TRANSLATE_NOOP("MoCatalog", "Its character set is not supported."));

    const QByteArray plural = HeaderField(QStringLiteral("Plural-Forms")).toLatin1();
    if (!plural.isEmpty()) {
        const QByteArray nplurals = plural.mid(plural.indexOf("nplurals=") + 9).split(';').value(0);
        bool ok = false;
        m_pluralCount = nplurals.trimmed().toInt(&ok);
        // The search starts at the first semicolon because "nplurals=" contains "plural=" as well
        // and would be found first.
        const int at = plural.indexOf("plural=", plural.indexOf(';'));
        QByteArray expression = at < 0 ? QByteArray() : plural.mid(at + 7);
        if (expression.endsWith(';'))
            expression.chop(1);
        m_plural = PluralExpression::Parse(expression.trimmed());
        // A rule that is present but unreadable refuses the whole catalogue instead of falling
        // back to the English one, which could pick wrong forms.
        if (!ok || m_pluralCount < 1 || m_pluralCount > 16 || !m_plural)
            return fail(QT_TRANSLATE_NOOP("MoCatalog", "Its plural rule cannot be read."));
    }

    for (auto& [id, str] : raw) {
        // A new stateless decoder for each string reports a character cut off at the end as an
        // error and carries nothing over to the next string.
        QStringDecoder decoder(*encoding, QStringConverter::Flag::Stateless);
        const QString text = decoder.decode(str);
        if (decoder.hasError())
            return fail(
                QT_TRANSLATE_NOOP("MoCatalog", "It is damaged: a translation is not valid text."));
        // The key is the singular without any context: the program looks texts up by their
        // English words alone.
        QByteArray key = id.left(id.indexOf('\0') < 0 ? id.size() : id.indexOf('\0'));
        const bool hasContext = key.contains('\x04');
        if (hasContext)
            key = key.mid(key.indexOf('\x04') + 1);
        // An entry without context wins whatever the order: it overwrites what is there, while one
        // with a context only fills a gap. Among entries with different contexts the first one
        // stays.
        if (hasContext && m_messages.contains(key))
            continue;
        // The plural forms are separated by NULs, so their position in the list is the index
        // PluralIndex returns.
        m_messages.insert(key, text.split(QChar(0)));
    }
    return true;
}

void MoCatalog::parseHeader(const QString& header) {
    for (const QString& line : header.split(QLatin1Char('\n'))) {
        // Only the first colon separates, so a time in the value keeps its own. Lines without a
        // name before the colon are skipped, and a repeated name keeps its last value.
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            m_header.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
}

QString MoCatalog::HeaderField(const QString& name) const {
    return m_header.value(name.toLower());
}

int MoCatalog::PluralIndex(int n) const {
    // A negative count is treated as 1. Without a rule, 1 gives form 0 and every other count, 0
    // included, form 1.
    const unsigned long un = n < 0 ? 1UL : unsigned(n);
    const unsigned long index = m_plural ? m_plural->Evaluate(un) : (un != 1 ? 1 : 0);
    // The range is checked before the cast to int, so a huge wrapped result falls back to form 0
    // too.
    return index < unsigned(m_pluralCount) ? int(index) : 0;
}

QString MoCatalog::Translate(const QByteArray& msgid, int n) const {
    const auto it = m_messages.constFind(msgid);
    if (it == m_messages.constEnd())
        return {};
    // A negative `n` takes the first form without asking the rule. If the message has fewer forms
    // than the index calls for, value() gives a null string, so the text counts as untranslated.
    const QString form = it->value(n < 0 ? 0 : PluralIndex(n));
    return form.isEmpty() ? QString() : form;
}
