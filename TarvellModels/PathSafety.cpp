#include "PathSafety.h"

#include "StringIdentifier.h"

#include <QDir>
#include <QFileInfo>

namespace
{
// The characters the device's site, sector and antenna fields refuse. Unlike the
// generic identifier rule they allow "#", which site names in the field often carry.
const char* const EntryForbidden = ",~%*:?/+\"";

// The canonical form of an existing entry, following links; empty when it cannot be
// resolved (a dangling or looping link).
QString Canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

// An entry exists for our purpose when anything stands at that name, a dangling link
// included: such a link must be resolved, never written through.
bool Exists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}
}

bool PathSafety::IsInside(const QString& root, const QString& path, QString* resolvedPath)
{
    if (resolvedPath)
        resolvedPath->clear();
    if (root.isEmpty() || path.isEmpty() || root.contains(QChar(0)) || path.contains(QChar(0)))
        return false;
    if (!QDir::isAbsolutePath(path))
        return false;
    const QString canonicalRoot = Canonical(root);
    if (canonicalRoot.isEmpty())
        return false;

    // Walk up to the deepest ancestor that exists and resolve that one; the missing
    // remainder is appended as cleaned text.
    const QString cleaned = QDir::cleanPath(path);
    QString existing = cleaned;
    QString remainder;
    while (!Exists(existing)) {
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            return false;
        const QString component = existing.mid(slash + 1);
        remainder = remainder.isEmpty() ? component : component + QLatin1Char('/') + remainder;
        existing = slash == 0 ? QStringLiteral("/") : existing.left(slash);
    }
    QString resolved = Canonical(existing);
    if (resolved.isEmpty())
        return false;
    if (!remainder.isEmpty())
        resolved = resolved.endsWith(QLatin1Char('/')) ? resolved + remainder : resolved + QLatin1Char('/') + remainder;

    const QString prefix = canonicalRoot.endsWith(QLatin1Char('/')) ? canonicalRoot : canonicalRoot + QLatin1Char('/');
    const bool inside = resolved == canonicalRoot || resolved.startsWith(prefix);
    if (inside && resolvedPath)
        *resolvedPath = resolved;
    return inside;
}

bool PathSafety::IsUsableIdentifier(IdentifierKind kind, const QString& text)
{
    if (text.contains(QChar(0)))
        return false;
    switch (kind) {
    case IdentifierKind::Site:
    case IdentifierKind::Sector: return StringIdentifier::IsCustomValid(text, 24, EntryForbidden);
    case IdentifierKind::Antenna: return StringIdentifier::IsCustomValid(text, 64, EntryForbidden);
    case IdentifierKind::Path: return StringIdentifier::IsValid(text);
    }
    return false;
}

bool PathSafety::IsSafeNameComponent(const QString& text)
{
    if (text.isEmpty() || text == QLatin1String(".") || text == QLatin1String(".."))
        return false;
    for (const QChar c : text) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}
