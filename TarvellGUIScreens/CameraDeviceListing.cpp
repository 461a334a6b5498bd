/*
 * Finds the camera's video node in raw listing bytes, line by line, using a test for the six
 * classic C-locale blank characters.
 */
#include "CameraDeviceListing.h"

#include <QList>

namespace
{
bool IsClassicSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
}

QString VideoNodeFromListing(const QByteArray& listing)
{
    const int nul = listing.indexOf('\0');
    const QByteArray text = nul >= 0 ? listing.left(nul) : listing;
    for (const QByteArray& line : text.split('\n')) {
        if (!line.contains("/dev/video"))
            continue;
        QByteArray node;
        // Blanks are dropped anywhere in the line, so "\t/dev/video0 " becomes /dev/video0.
        for (char c : line) {
            if (!IsClassicSpace(c))
                node.append(c);
        }
        // A message that names a node ("Cannot open device /dev/video0") is no node.
        if (!node.startsWith("/dev/video"))
            continue;
        return QString::fromLocal8Bit(node);
    }
    return QString();
}
