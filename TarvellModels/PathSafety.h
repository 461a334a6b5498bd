#pragma once

#include <QString>

// Checks on names and paths that come from outside the instrument (work orders uploaded
// over the REST API, paths a client asks for) before they become files on the data
// partition. Nothing here touches the disk beyond resolving links.
class PathSafety
{
public:
    // The identifiers of a target, each with the rule of its entry field on the device.
    enum class IdentifierKind
    {
        Site,    // up to 24 characters, "#" allowed
        Sector,  // up to 24 characters, "#" allowed
        Antenna, // up to 64 characters, "#" allowed
        Path     // up to 24 characters, no "#"
    };

    // Whether the path lies in the folder root or is root itself. The root is taken
    // canonically; the path is cleaned ("." and ".." segments resolved as text), then its
    // deepest existing ancestor is resolved through its links. *resolvedPath receives the
    // path so resolved: callers go on with it, never with the path as given, so that a
    // path such as "root/link/../x" cannot lead out through a link. A dangling link, a
    // relative path or a root that does not exist is never inside.
    static bool IsInside(const QString& root, const QString& path, QString* resolvedPath = nullptr);

    // Whether the text may be stored as that kind of identifier: the rule the technician's
    // own entry field applies (never empty, no ",", "/", "..", leading "." and the like),
    // and no NUL. Such an identifier may become part of a file or folder name.
    static bool IsUsableIdentifier(IdentifierKind kind, const QString& text);

    // Whether the text can be one component of a file name: not empty, not "." or "..",
    // and without "/", "\\" or any control character. Work-order identifiers must be.
    static bool IsSafeNameComponent(const QString& text);
};
