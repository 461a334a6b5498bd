#pragma once

#include <QByteArray>
#include <QString>

// The camera's device node as "v4l2-ctl --list-devices" lists it: the first line that,
// with every blank, tab and line-end character removed, starts with "/dev/video". The
// listing ends at its first NUL byte. Empty when no line names a video node, so that
// nothing else (a camera's name, a media node, an error message) is ever taken for the
// camera.
QString VideoNodeFromListing(const QByteArray& listing);
