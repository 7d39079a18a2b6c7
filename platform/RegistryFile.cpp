/*
 * Holds the keys of one registry root in memory and reads and writes them as registry-editor text.
 * parse fills a map of keys, indexed by the fold of each normalized path, from a file's bytes, and
 * remembers whether they were UTF-16 so that serialize writes that encoding back. The map is
 * sorted, so a key's sub-keys follow it directly; subKeyNames relies on this. ensureKey creates a
 * key together with all its parents, and removeKeyTree drops a key with everything below it. A
 * ";ReadOnly" line after a key line marks that key, and isReadOnly extends the mark to every key
 * below it.
 */
#include "RegistryFile.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>

namespace platform {

// Must be the first non-blank line of a file, in exactly this case; serialize writes it first.
static const char kHeader[] = "Windows Registry Editor Version 5.00";
// Compared without regard to letter case, and it counts only after a key line.
static const char kReadOnlyMark[] = ";ReadOnly";

RegistryFile::RegistryFile(QString rootName) : m_rootName(std::move(rootName))
{
}

// Drops leading, trailing and doubled backslashes: "\A\\B\" becomes "A\B". The empty path stands
// for the root key itself.
QString RegistryFile::normalizePath(const QString& path)
{
    // Most paths are normal already; a hive's load asks this for every key.
    if (!path.startsWith(QLatin1Char('\\')) && !path.endsWith(QLatin1Char('\\')) &&
        !path.contains(QLatin1String("\\\\")))
        return path;
    const QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('\\'));
}

RegKeyNode* RegistryFile::findKey(const QString& path)
{
    // The node keeps the path as it was spelled when created, while the map looks it up through
    // fold.
    auto it = m_keys.find(fold(normalizePath(path)));
    return it == m_keys.end() ? nullptr : &it.value();
}

const RegKeyNode* RegistryFile::findKey(const QString& path) const
{
    auto it = m_keys.constFind(fold(normalizePath(path)));
    return it == m_keys.cend() ? nullptr : &it.value();
}

// Parents are created first, recursing up to the root key "", so "A\B\C" also creates "", "A" and
// "A\B". Every stored key therefore has all its parents, and a new key keeps the spelling it was
// first given.
RegKeyNode& RegistryFile::ensureKey(const QString& rawPath)
{
    const QString path = normalizePath(rawPath);
    if (RegKeyNode* node = findKey(path))
        return *node;
    const int cut = path.lastIndexOf(QLatin1Char('\\'));
    if (!path.isEmpty())
        ensureKey(cut < 0 ? QString() : path.left(cut));
    RegKeyNode& node = m_keys[fold(path)];
    node.path = path;
    return node;
}

QStringList RegistryFile::subKeyNames(const QString& rawPath) const
{
    // With an empty path the prefix is empty, so every key is scanned and only top-level keys are
    // named. Otherwise, keys under "a" start with "a\", and the sorted map holds them together
    // from lowerBound on.
    const QString prefix = rawPath.isEmpty() ? QString() : fold(normalizePath(rawPath)) + QLatin1Char('\\');
    QStringList names;
    for (auto it = m_keys.lowerBound(prefix); it != m_keys.cend(); ++it) {
        if (!it.key().startsWith(prefix))
            break;
        const QString rest = it.key().mid(prefix.size());
        // Only direct children count: under "a", "a\b" gives "b" and "a\b\c" is skipped. The root
        // key's own empty rest is skipped too.
        if (rest.isEmpty() || rest.contains(QLatin1Char('\\')))
            continue;
        // Cut from the stored path rather than the folded key, so names come back as they were
        // first spelled.
        names.append(it->path.mid(prefix.size()));
    }
    return names;
}

// Walks from the key up to the root key, so a mark on any ancestor, or on the root, covers the
// key. The key itself does not have to exist.
bool RegistryFile::isReadOnly(const QString& rawPath) const
{
    QString path = normalizePath(rawPath);
    while (true) {
        if (const RegKeyNode* node = findKey(path); node && node->readOnly)
            return true;
        if (path.isEmpty())
            return false;
        const int cut = path.lastIndexOf(QLatin1Char('\\'));
        path = cut < 0 ? QString() : path.left(cut);
    }
}

void RegistryFile::removeKeyTree(const QString& rawPath)
{
    const QString key = fold(normalizePath(rawPath));
    // The trailing backslash keeps "ab" when "a" is removed. With an empty path only the root node
    // goes, because no stored key begins with a backslash.
    const QString prefix = key + QLatin1Char('\\');
    for (auto it = m_keys.begin(); it != m_keys.end();) {
        if (it.key() == key || it.key().startsWith(prefix))
            it = m_keys.erase(it);
        else
            ++it;
    }
}

// The pointers come in map order, which is sorted by folded path.
QList<const RegKeyNode*> RegistryFile::keys() const
{
    QList<const RegKeyNode*> list;
    for (const RegKeyNode& node : m_keys)
        list.append(&node);
    return list;
}

// --- parsing ---------------------------------------------------------------------------

namespace {

// Takes "01, ab,ff" and skips empty items, so empty text gives no bytes and succeeds. Each item
// must be one or two hex digits once trimmed, so "1ff" fails.
bool parseHexBytes(QStringView text, QByteArray* out)
{
    out->clear();
    out->reserve(text.size() / 3 + 1);
    for (const QStringView part : qTokenize(text, u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const QStringView digits = part.trimmed();
        const uint byte = digits.toUInt(&ok, 16);
        if (!ok || byte > 0xff || digits.size() > 2)
            return false;
        out->append(char(byte));
    }
    return true;
}

// Reads a quoted text starting at pos (on the opening quote); pos ends behind the closing quote.
bool readQuoted(QStringView line, qsizetype* pos, QString* out)
{
    out->clear();
    qsizetype i = *pos + 1;
    while (i < line.size()) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            out->append(line.at(i + 1));
            i += 2;
            continue;
        }
        if (c == QLatin1Char('"')) {
            *pos = i + 1;
            return true;
        }
        out->append(c);
        ++i;
    }
    return false;
}

// The inverse of readQuoted: only a backslash or a quote gets a backslash before it.
QString escapeQuoted(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out.append(QLatin1Char('\\'));
        out.append(c);
    }
    return out;
}

const char16_t kHexDigits[] = u"0123456789abcdef";

// Appends n lower-case hex digits of value.
void appendHexNumber(QString& out, quint32 value, int digits)
{
    // Writes the lowest `digits` nibbles, highest first: 0x1a with 8 digits gives "0000001a".
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out.append(QChar(kHexDigits[(value >> shift) & 0xf]));
}

// The bytes as regedit lists them: "01,ab,ff". Written straight into the text, as a large hive
// holds millions of such bytes.
void appendHexList(QString& out, const QByteArray& bytes)
{
    // An empty array returns here because 3n-1 would be negative. Otherwise n bytes take 3n-1
    // characters (two bytes give "01,ab"), and the text is resized once to that length.
    if (bytes.isEmpty())
        return;
    const qsizetype start = out.size();
    out.resize(start + bytes.size() * 3 - 1);
    QChar* p = out.data() + start;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i)
            *p++ = QLatin1Char(',');
        const uchar byte = uchar(bytes.at(i));
        *p++ = QChar(kHexDigits[byte >> 4]);
        *p++ = QChar(kHexDigits[byte & 0xf]);
    }
}

// A REG_SZ that regedit would write as a quoted string: terminated, no inner NUL, no line breaks.
bool isPlainString(const QByteArray& data, QString* text)
{
    // The data needs an even size of at least 2 and must end in a zero unit. The loop stops before
    // that terminator, so 00 00 gives an empty text.
    if (data.size() < 2 || data.size() % 2 || data.at(data.size() - 1) || data.at(data.size() - 2))
        return false;
    text->clear();
    for (int i = 0; i + 2 < data.size(); i += 2) {
        const char16_t c = qFromLittleEndian<quint16>(data.constData() + i);
        if (c == 0 || c == u'\r' || c == u'\n')
            return false;
        text->append(QChar(c));
    }
    return true;
}

} // namespace

bool RegistryFile::parse(const QByteArray& bytes, QString* error)
{
    auto fail = [&](qsizetype line, const QString& what) {
        if (error)
            *error = line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(what) : what;
        return false;
    };
    // Cleared first, so after a failure the keys read before the faulty line remain.
    m_keys.clear();
    QString text;
    // An FF FE mark means UTF-16LE, and m_utf16 makes serialize write UTF-16 again. Anything else
    // is UTF-8, with an optional EF BB BF mark that is skipped.
    if (bytes.startsWith("\xff\xfe")) {
        m_utf16 = true;
        if (bytes.size() % 2)
            return fail(0, QStringLiteral("the UTF-16 text has an odd number of bytes"));
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        text = decoder(bytes.mid(2));
        if (decoder.hasError())
            return fail(0, QStringLiteral("the file holds invalid UTF-16"));
    } else {
        m_utf16 = false;
        QStringDecoder decoder(QStringDecoder::Utf8);
        text = decoder(bytes.startsWith("\xef\xbb\xbf") ? bytes.mid(3) : bytes);
        if (decoder.hasError())
            return fail(0, QStringLiteral("the file holds invalid UTF-8"));
    }
    // The lines are looked at in place, without a copy each: a large hive has millions. CR LF
    // ends a line as LF does (a CR is taken off every line but the last, which has no LF).
    QList<QStringView> rawLines;
    rawLines.reserve(text.count(QLatin1Char('\n')) + 1);
    for (qsizetype start = 0;;) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0) {
            rawLines.append(QStringView(text).mid(start));
            break;
        }
        QStringView line = QStringView(text).mid(start, end - start);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        rawLines.append(line);
        start = end + 1;
    }

    // Blank lines before the header are skipped. The header is compared after trimming, and the
    // line reported is 1-based.
    qsizetype lineNo = 0;
    qsizetype first = 0;
    while (first < rawLines.size() && rawLines.at(first).trimmed().isEmpty())
        ++first;
    if (first >= rawLines.size() || rawLines.at(first).trimmed() != QLatin1String(kHeader))
        return fail(first + 1, QStringLiteral("the first line must be \"%1\"").arg(QLatin1String(kHeader)));

    // The key that receives values. It is null before the first key line and after a removal line,
    // so a value there fails.
    RegKeyNode* current = nullptr;
    for (qsizetype i = first + 1; i < rawLines.size(); ++i) {
        lineNo = i + 1;
        QStringView line = rawLines.at(i);
        // A trailing backslash continues hex data on the next line.
        QString joined;
        // Only hex values are joined. Each following line is trimmed and added after its backslash
        // is dropped: `"a"=hex:01,\` followed by `  02` becomes `"a"=hex:01,02`. The index moves
        // past the joined lines, while lineNo still names the first one. `joined` is declared
        // inside the loop so that `line` keeps viewing valid text.
        if (line.endsWith(QLatin1Char('\\')) && line.contains(QLatin1String("=hex")) &&
            i + 1 < rawLines.size()) {
            joined = line.toString();
            while (joined.endsWith(QLatin1Char('\\')) && i + 1 < rawLines.size()) {
                joined.chop(1);
                joined += rawLines.at(++i).trimmed();
            }
            line = joined;
        }
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (trimmed.startsWith(QLatin1Char(';'))) {
            // A read-only mark before any key, and every other comment, is ignored.
            if (trimmed.compare(QLatin1String(kReadOnlyMark), Qt::CaseInsensitive) == 0 && current)
                current->readOnly = true;
            continue;
        }
        if (trimmed.startsWith(QLatin1Char('['))) {
            if (!trimmed.endsWith(QLatin1Char(']')))
                return fail(lineNo, QStringLiteral("a key line must end with \"]\""));
            QStringView path = trimmed.mid(1, trimmed.size() - 2);
            // "[-HKEY_X\A]" removes the key A with all its sub-keys.
            const bool removal = path.startsWith(QLatin1Char('-'));
            if (removal)
                path = path.mid(1);
            const qsizetype cut = path.indexOf(QLatin1Char('\\'));
            const QStringView root = cut < 0 ? path : path.left(cut);
            // The root part must match the given root name, ignoring case. With no name given, the
            // first key line sets it, upper-cased.
            if (!m_rootName.isEmpty() && root.compare(m_rootName, Qt::CaseInsensitive) != 0)
                return fail(lineNo,
                            QStringLiteral("the key \"%1\" does not belong to %2").arg(path, m_rootName));
            if (m_rootName.isEmpty())
                m_rootName = root.toString().toUpper();
            // An empty sub-path means the root key itself.
            const QString sub = cut < 0 ? QString() : path.mid(cut + 1).toString();
            if (removal) {
                removeKeyTree(sub);
                current = nullptr;
            } else {
                current = &ensureKey(sub);
            }
            continue;
        }
        if (!current)
            return fail(lineNo, QStringLiteral("a value stands before any key"));
        QString name;
        qsizetype pos = 0;
        // "@" is the default value, whose name is empty.
        if (trimmed.startsWith(QLatin1Char('@'))) {
            pos = 1;
        } else if (trimmed.startsWith(QLatin1Char('"'))) {
            if (!readQuoted(trimmed, &pos, &name))
                return fail(lineNo, QStringLiteral("the value name has no closing quote"));
        } else {
            return fail(lineNo, QStringLiteral("a line must be a key, a value or a comment"));
        }
        while (pos < trimmed.size() && trimmed.at(pos).isSpace())
            ++pos;
        if (pos >= trimmed.size() || trimmed.at(pos) != QLatin1Char('='))
            return fail(lineNo, QStringLiteral("the value \"%1\" has no \"=\"").arg(name));
        const QStringView data = trimmed.mid(pos + 1).trimmed();
        RegValue value;
        // "-" removes the named value, ignoring letter case, and adds nothing.
        if (data == QLatin1String("-")) {
            current->values.removeIf(
                [&](const auto& v) { return v.first.compare(name, Qt::CaseInsensitive) == 0; });
            continue;
        }
        if (data.startsWith(QLatin1Char('"'))) {
            qsizetype q = 0;
            QString str;
            // The closing quote must end the data, so text after it is refused.
            if (!readQuoted(data, &q, &str) || q != data.size())
                return fail(lineNo, QStringLiteral("the text of \"%1\" is not closed properly").arg(name));
            value = RegValue::fromString(str);
        } else if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
            bool ok = false;
            const QStringView digits = data.mid(6);
            // Empty digits fail in toUInt, and more than 8 digits are refused.
            const uint number = digits.toUInt(&ok, 16);
            if (!ok || digits.size() > 8)
                return fail(lineNo, QStringLiteral("\"%1\" is not a valid dword").arg(data));
            value = RegValue::fromDword(number);
        } else if (data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) {
            const qsizetype colon = data.indexOf(QLatin1Char(':'));
            if (colon < 0)
                return fail(lineNo, QStringLiteral("hex data without \":\""));
            const QStringView kind = data.left(colon);
            // A plain "hex:" means type 3 (Binary). "hex(2):" means ExpandSz, and any hex number
            // is accepted as the type, such as hex(b).
            quint32 type = 3;
            if (kind.size() > 3) {
                if (!kind.startsWith(QLatin1String("hex("), Qt::CaseInsensitive) ||
                    !kind.endsWith(QLatin1Char(')')))
                    return fail(lineNo, QStringLiteral("\"%1\" is not a value type").arg(kind));
                bool ok = false;
                type = kind.mid(4, kind.size() - 5).toUInt(&ok, 16);
                if (!ok)
                    return fail(lineNo, QStringLiteral("\"%1\" is not a value type").arg(kind));
            }
            QByteArray bytes;
            if (!parseHexBytes(data.mid(colon + 1), &bytes))
                return fail(lineNo, QStringLiteral("the hex data of \"%1\" is not valid").arg(name));
            value = RegValue{RegType(type), bytes};
        } else {
            return fail(lineNo, QStringLiteral("the data of \"%1\" has no known type").arg(name));
        }
        bool replaced = false;
        // A name already present, in any letter case, is updated in place and keeps its position.
        // A new name is appended.
        for (auto& existing : current->values) {
            if (existing.first.compare(name, Qt::CaseInsensitive) == 0) {
                existing.second = value;
                replaced = true;
            }
        }
        if (!replaced)
            current->values.append({name, value});
    }
    return true;
}

QByteArray RegistryFile::serialize() const
{
    // Sized once up front: growing a text of a large hive step by step copies it again and again.
    qsizetype estimate = 64;
    // Each byte of binary data is estimated at three characters, matching its "xx," form.
    for (const RegKeyNode& node : m_keys) {
        estimate += m_rootName.size() + node.path.size() + 32;
        for (const auto& [name, value] : node.values)
            estimate += name.size() * 2 + value.data.size() * 3 + 32;
    }
    QString out;
    out.reserve(estimate);
    out += QLatin1String(kHeader) + QLatin1String("\r\n\r\n");
    for (const RegKeyNode& node : m_keys) {
        // Only the root key is skipped when it has nothing to say; every other key is written,
        // even when empty, so empty keys survive a round trip.
        if (node.path.isEmpty() && node.values.isEmpty() && !node.readOnly)
            continue;
        out += QLatin1Char('[');
        out += m_rootName;
        if (!node.path.isEmpty()) {
            out += QLatin1Char('\\');
            out += node.path;
        }
        out += QLatin1String("]\r\n");
        if (node.readOnly) {
            out += QLatin1String(kReadOnlyMark);
            out += QLatin1String("\r\n");
        }
        for (const auto& [name, value] : node.values) {
            if (name.isEmpty()) {
                out += QLatin1Char('@');
            } else {
                out += QLatin1Char('"');
                out += escapeQuoted(name);
                out += QLatin1Char('"');
            }
            out += QLatin1Char('=');
            QString str;
            // A REG_SZ that cannot be written as plain quoted text, and a dword that is not 4
            // bytes long, fall through to the hex(N) form. Binary values always use "hex:".
            if (value.type == RegType::Sz && isPlainString(value.data, &str)) {
                out += QLatin1Char('"');
                out += escapeQuoted(str);
                out += QLatin1Char('"');
            } else if (value.type == RegType::Dword && value.data.size() == 4) {
                out += QLatin1String("dword:");
                appendHexNumber(out, qFromLittleEndian<quint32>(value.data.constData()), 8);
            } else if (value.type == RegType::Binary) {
                out += QLatin1String("hex:");
                appendHexList(out, value.data);
            } else {
                out += QLatin1String("hex(");
                const quint32 type = quint32(value.type);
                // Uses as few digits as the type needs: 7 gives "hex(7):", 0x20 gives "hex(20):",
                // and 0 gives "hex(0):".
                int digits = 1;
                while (digits < 8 && (type >> (digits * 4)) != 0)
                    ++digits;
                appendHexNumber(out, type, digits);
                out += QLatin1String("):");
                appendHexList(out, value.data);
            }
            out += QLatin1String("\r\n");
        }
        out += QLatin1String("\r\n");
    }
    // UTF-8 is written without a byte-order mark, even when the file read had one.
    if (!m_utf16)
        return out.toUtf8();
    QStringEncoder encoder(QStringEncoder::Utf16LE);
    // The buffer is sized for the encoder's worst case plus the FF FE mark, then cut back to what
    // was actually written.
    QByteArray bytes(2 + encoder.requiredSpace(out.size()), Qt::Uninitialized);
    bytes[0] = '\xff';
    bytes[1] = '\xfe';
    char* end = encoder.appendToBuffer(bytes.data() + 2, out);
    bytes.truncate(end - bytes.constData());
    return bytes;
}

} // namespace platform
